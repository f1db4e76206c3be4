/*
 * Shows one read supplier bill. setDraft puts the supplier in the heading, the number, date and
 * item count in the summary, and the lines into the model, which a private delegate paints as two
 * text rows each at one fixed height. A bill without lines hides the list and shows a plain notice
 * instead. The delegate's row height also sets the list's height cap in setDraft, so the two stay
 * in step.
 */
#include "presentation/screens/import/ReadLinesView.h"

#include "core/Fmt.h"
#include "presentation/screens/import/ReadLinesModel.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// One line of the bill: its name in bold over the grey details, a rule below.
class ReadLineDelegate : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 58;

    explicit ReadLineDelegate(QObject* parent)
        : QStyledItemDelegate(parent)
        , m_name(AppTheme::bodyFont(14.5, 700))
        , m_detail(AppTheme::bodyFont(13, 500)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        // The row less 14 px at each side and 8 px top and bottom; in a 58 px row that leaves 42
        // px, 21 px for each text line.
        const QRectF r = QRectF(option.rect).adjusted(14, 8, -14, -8);
        const qreal half = r.height() / 2;
        p->setFont(m_name);
        p->setPen(AppTheme::ink);
        p->drawText(QRectF(r.left(), r.top(), r.width(), half), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(m_name).elidedText(index.data().toString(), Qt::ElideRight, r.width()));
        p->setFont(m_detail);
        p->setPen(AppTheme::muted);
        const QString detail = index.data(ReadLinesModel::DetailRole).toString();
        p->drawText(QRectF(r.left(), r.top() + half, r.width(), half), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(m_detail).elidedText(detail, Qt::ElideRight, r.width()));
        // The rule goes under every row but the last, so the last row ends on the list's own
        // border.
        if (index.row() + 1 < index.model()->rowCount()) {
            p->setPen(QPen(AppTheme::line, 1));
            p->drawLine(QPointF(option.rect.left(), option.rect.bottom() + 0.5),
                        QPointF(option.rect.right(), option.rect.bottom() + 0.5));
        }
        p->restore();
    }

    // The height is fixed whatever the text, which matches setUniformItemSizes on the list.
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kRowHeight};
    }

private:
    QFont m_name;
    QFont m_detail;
};

// Example: 1 gives "1 item", 0 gives "0 items", 12 gives "12 items".
QString itemsText(qsizetype count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

} // namespace

ReadLinesView::ReadLinesView(QWidget* parent)
    : QWidget(parent)
    , m_model(new ReadLinesModel(this)) {
    setObjectName(QStringLiteral("readLinesView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(6);
    m_heading = new PlainLabel({}, AppTheme::display(AppTheme::ink, 19));
    m_heading->setObjectName(QStringLiteral("readHeading"));
    m_heading->setWordWrap(true);
    column->addWidget(m_heading);
    m_summary = new PlainLabel({}, AppTheme::body(AppTheme::muted, 13.5, 500));
    m_summary->setObjectName(QStringLiteral("readSummary"));
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);
    column->addSpacing(8);
    // Shown only for a draft without lines; setDraft switches it and the list against each other.
    m_noLines = new PlainLabel(
        QStringLiteral("Typing in the lines of a bill arrives in a later version of Quillora."),
        AppTheme::body(AppTheme::muted, 14, 500));
    m_noLines->setObjectName(QStringLiteral("readNoLines"));
    m_noLines->setWordWrap(true);
    column->addWidget(m_noLines);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("readLines"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ReadLineDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(
        QStringLiteral("QListView { background: white; border: 1px solid %1; border-radius: 14px; }")
            .arg(AppTheme::line.name()));
    // The list takes the spare height, but the cap set in setDraft keeps it no taller than its
    // rows; the trailing stretch takes what is left below.
    column->addWidget(m_list, 1);
    column->addStretch(0);
}

void ReadLinesView::setDraft(const InvoiceDraft& draft) {
    // A bill without a supplier name gets a generic heading.
    m_heading->setText(draft.supplierName.isEmpty() ? QStringLiteral("Supplier bill") : draft.supplierName);
    QStringList summary;
    if (!draft.invoiceNo.isEmpty())
        summary << QStringLiteral("Invoice ") + draft.invoiceNo;
    if (draft.invoiceDate)
        summary << Fmt::date(*draft.invoiceDate);
    summary << itemsText(draft.lines.size());
    m_summary->setText(summary.join(QStringLiteral(" · ")));
    m_model->replace(draft.lines);
    m_list->setVisible(!draft.lines.isEmpty());
    m_noLines->setVisible(draft.lines.isEmpty());
    // As tall as its lines, or as the page allows; a short bill leaves no empty box below it.
    m_list->setMaximumHeight(static_cast<int>(draft.lines.size()) * ReadLineDelegate::kRowHeight + 2);
}

QString ReadLinesView::heading() const {
    return m_heading->text();
}
