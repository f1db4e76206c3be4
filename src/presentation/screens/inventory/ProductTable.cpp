#include "presentation/screens/inventory/ProductTable.h"

#include "presentation/screens/inventory/ProductListModel.h"
#include "presentation/widgets/DeskRow.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/InitialsOf.h"
#include "presentation/widgets/StatusPill.h"
#include "presentation/widgets/TilePaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {

void cellText(QPainter& p, const QRect& r, const QString& text, bool strong, const QString& sub,
              Qt::Alignment align) {
    const QFont textFont = AppTheme::bodyFont(14, strong ? 700 : 600);
    const QFontMetrics tm(textFont);
    const QFont subFont = AppTheme::bodyFont(12, 600);
    const QFontMetrics sm(subFont);
    const int height = tm.height() + (sub.isEmpty() ? 0 : 2 + sm.height());
    const int top = r.top() + (r.height() - height) / 2;
    const int flags = int(align | Qt::AlignVCenter | Qt::TextSingleLine);
    p.setFont(textFont);
    p.setPen(strong ? AppTheme::ink : AppTheme::muted);
    p.drawText(QRect(r.left(), top, r.width(), tm.height()), flags,
               tm.elidedText(text, Qt::ElideRight, r.width()));
    if (!sub.isEmpty()) {
        p.setFont(subFont);
        p.setPen(AppTheme::muted);
        p.drawText(QRect(r.left(), top + tm.height() + 2, r.width(), sm.height()), flags,
                   sm.elidedText(sub, Qt::ElideRight, r.width()));
    }
}

} // namespace

namespace ProductTable {

const QList<DeskColumn>& columns() {
    static const QList<DeskColumn> kColumns = {
        {QStringLiteral("Medicine"), 5},
        {QStringLiteral("Category"), 2},
        {QStringLiteral("Stock"), 2},
        {QStringLiteral("Batches"), 1},
        {QStringLiteral("MRP"), 2, Qt::AlignRight},
        {QStringLiteral("Nearest expiry"), 2},
        {QStringLiteral("Status"), 2},
    };
    return kColumns;
}

} // namespace ProductTable

ProductTableHeading::ProductTableHeading(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("productTableHeading"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QStringList labels;
    for (const DeskColumn& c : ProductTable::columns())
        labels << c.label;
    setAccessibleName(labels.join(QStringLiteral(", ")));
}

QSize ProductTableHeading::sizeHint() const {
    return {400, 2 * DeskRow::kPadY + 2 * QFontMetrics(AppTheme::bodyFont(12, 700)).height() + 1};
}

void ProductTableHeading::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0xFFF6F8F8));
    p.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::line);
    const QList<DeskColumn>& cols = ProductTable::columns();
    const QList<DeskTable::Span> spans = DeskTable::columnSpans(cols, width() - 2 * DeskRow::kPadX);
    p.setFont(DeskTable::headingFont());
    p.setPen(AppTheme::muted);
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const QRect area(DeskRow::kPadX + spans[i].x, 0, spans[i].width, height() - 1);
        // Wrapped, never cut: a narrow column still shows its whole heading.
        p.drawText(
            area,
            int((cols[i].isEnd() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextWordWrap),
            cols[i].label.toUpper());
    }
}

void ProductRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const auto* model = qobject_cast<const ProductListModel*>(index.model());
    if (!model)
        return;
    const ProductListModel::DeskCells cells = model->deskCells(index.row());
    const QRect row = option.rect;
    p->save();
    if (option.state & QStyle::State_Sunken)
        p->fillRect(row, AppTheme::soft);
    else if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
        p->fillRect(row, AppTheme::background);
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), AppTheme::soft);

    const QList<DeskColumn>& cols = ProductTable::columns();
    const QList<DeskTable::Span> spans = DeskTable::columnSpans(cols, row.width() - 2 * DeskRow::kPadX);
    const auto area = [&](int i) {
        return QRect(row.left() + DeskRow::kPadX + spans[i].x, row.top() + DeskRow::kPadY, spans[i].width,
                     row.height() - 2 * DeskRow::kPadY - 1);
    };
    const QRect first = area(0);
    const int s = ProductTable::kAvatarSize;
    TilePaint::avatar(*p, QRectF(first.left(), first.top() + (first.height() - s) / 2.0, s, s),
                      initialsOf(cells.name), AppTheme::brand, QColor::fromRgba(0xFFDDF5EE));
    cellText(*p, first.adjusted(s + 12, 0, 0, 0), cells.name, true, cells.brand, Qt::AlignLeft);
    cellText(*p, area(1), cells.category, false, {}, Qt::AlignLeft);
    cellText(*p, area(2), cells.stock, true, {}, Qt::AlignLeft);
    cellText(*p, area(3), cells.batches, false, {}, Qt::AlignLeft);
    cellText(*p, area(4), cells.mrp, true, {}, Qt::AlignRight);
    cellText(*p, area(5), cells.expiry, false, {}, Qt::AlignLeft);
    const QRect status = area(6);
    const QSize pill = StatusPill::pillSize(cells.pill.text);
    StatusPill::paintPill(*p,
                          QRectF(status.left(), status.top() + (status.height() - pill.height()) / 2.0,
                                 qMin(pill.width(), status.width()), pill.height()),
                          cells.pill.text, cells.pill.color, cells.pill.background);
    p->restore();
}

QSize ProductRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {400, ProductTable::kRowHeight};
}
