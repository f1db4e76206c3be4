#include "presentation/screens/import/ImportRowDelegate.h"

#include "presentation/screens/import/ImportRowModel.h"
#include "presentation/screens/import/WizardPieces.h"
#include "presentation/widgets/StatusPill.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QAbstractProxyModel>
#include <QPainter>

namespace {

constexpr int kRowPad = 14;
constexpr int kRowRadius = 12;
constexpr int kRowLineGap = 4;
constexpr int kRowIcon = 16;
constexpr int kRowIconGap = 6;

QColor rowBorder(const ImportRow& row) {
    return row.action == RowAction::skip ? QColor::fromRgba(0xFFF6C9CB) : AppTheme::line;
}

bool rowShowsDetail(const ImportRow& row) {
    return row.action != RowAction::skip && row.detail && !row.detail->isEmpty();
}

} // namespace

ImportRowDelegate::ImportRowDelegate(const ImportRowModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_label(AppTheme::bodyFont(12.5, 700))
    , m_name(AppTheme::bodyFont(15, 700))
    , m_small(AppTheme::bodyFont(13, 500)) {}

int ImportRowDelegate::textWidth() const {
    return std::max(80, m_width - 2 * kRowPad);
}

int ImportRowDelegate::sourceRow(const QModelIndex& index) const {
    QModelIndex source = index;
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model()))
        source = proxy->mapToSource(source);
    return source.row();
}

int ImportRowDelegate::tileHeight(const ImportRow& row) const {
    const QFontMetrics label(m_label);
    const QFontMetrics name(m_name);
    const QFontMetrics small(m_small);
    const int pill = StatusPill::pillSize(ImportRowModel::actionText(row.action)).height();
    int height = kRowPad + std::max(label.lineSpacing(), pill) + kRowLineGap;
    // One line unless the name is wider than the tile; the measure is cheap, the wrap is done in paint.
    const QString shown = ImportRowModel::shownName(row);
    const int nameLines = name.horizontalAdvance(shown) > textWidth() ? 2 : 1;
    height += nameLines * name.lineSpacing();
    const bool details = !row.maker.isEmpty() || !row.batchNo.isEmpty() || row.quantity ||
                         (row.expiry && row.expiry->isValid());
    if (details)
        height += kRowLineGap + small.lineSpacing();
    if (rowShowsDetail(row))
        height += kRowLineGap + small.lineSpacing();
    height += int(row.errors.size() + row.warnings.size()) *
              (kRowLineGap + std::max(small.lineSpacing(), kRowIcon));
    return height + kRowPad;
}

QSize ImportRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int row = sourceRow(index);
    if (row < 0 || row >= m_model.rowCount())
        return {m_width, 0};
    return {m_width, tileHeight(m_model.at(row)) + kGap};
}

void ImportRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const int row = sourceRow(index);
    if (row < 0 || row >= m_model.rowCount())
        return;
    const ImportRow& planned = m_model.at(row);
    const QRect card(option.rect.left(), option.rect.top(), option.rect.width(), tileHeight(planned));
    painter->save();
    paintTile(*painter, card, planned);
    painter->restore();
}

void ImportRowDelegate::paintTile(QPainter& p, const QRect& card, const ImportRow& row) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(rowBorder(row), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), kRowRadius, kRowRadius);

    const QFontMetrics label(m_label);
    const QFontMetrics name(m_name);
    const QFontMetrics small(m_small);
    const int left = card.left() + kRowPad;
    const int width = card.width() - 2 * kRowPad;
    int y = card.top() + kRowPad;

    const QString action = ImportRowModel::actionText(row.action);
    const QSize pill = StatusPill::pillSize(action);
    const int top = std::max(label.lineSpacing(), pill.height());
    const StatusPill::Colors colors = StatusPill::toneColors(
        row.action == RowAction::skip ? StatusPill::Tone::Problem : StatusPill::Tone::Good);
    StatusPill::paintPill(p,
                          QRectF(card.right() - kRowPad - pill.width() + 1, y + (top - pill.height()) / 2.0,
                                 pill.width(), pill.height()),
                          action, colors.text, colors.background);
    p.setFont(m_label);
    p.setPen(AppTheme::muted);
    p.drawText(QRect(left, y, width - pill.width() - 8, top), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Row ") + QString::number(row.row));
    y += top + kRowLineGap;

    const QString shown = ImportRowModel::shownName(row);
    const int nameLines = name.horizontalAdvance(shown) > std::max(80, width) ? 2 : 1;
    const QStringList lines = elidedLines(shown, m_name, width, nameLines);
    p.setFont(m_name);
    p.setPen(row.name.isEmpty() ? AppTheme::muted : AppTheme::ink);
    for (const QString& line : lines) {
        p.drawText(QRect(left, y, width, name.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += name.lineSpacing();
    }
    y += (nameLines - int(lines.size())) * name.lineSpacing();

    p.setFont(m_small);
    const QString details = ImportRowModel::detailsLine(row);
    if (!details.isEmpty()) {
        y += kRowLineGap;
        p.setPen(AppTheme::muted);
        p.drawText(QRect(left, y, width, small.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                   small.elidedText(details, Qt::ElideRight, width));
        y += small.lineSpacing();
    }
    if (rowShowsDetail(row)) {
        y += kRowLineGap;
        p.setPen(AppTheme::ink);
        p.drawText(QRect(left, y, width, small.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                   small.elidedText(*row.detail, Qt::ElideRight, width));
        y += small.lineSpacing();
    }
    const int messageHeight = std::max(small.lineSpacing(), kRowIcon);
    const auto message = [&](Glyph icon, const QColor& color, const QString& text) {
        y += kRowLineGap;
        p.drawPixmap(
            left, y + (small.lineSpacing() - kRowIcon) / 2,
            AppIcons::pixmap(icon, color, kRowIcon, p.device() ? p.device()->devicePixelRatioF() : 1.0));
        p.setPen(AppTheme::ink);
        const int textLeft = left + kRowIcon + kRowIconGap;
        p.drawText(QRect(textLeft, y, width - kRowIcon - kRowIconGap, small.lineSpacing()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   small.elidedText(text, Qt::ElideRight, width - kRowIcon - kRowIconGap));
        y += messageHeight;
    };
    for (const QString& error : row.errors)
        message(Glyph::Block, AppTheme::danger, error);
    for (const QString& warning : row.warnings)
        message(Glyph::Warning, AppTheme::warning, warning);
}
