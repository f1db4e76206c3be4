/*
 * Measures and paints each import row as a tile inside a list view. linesOf() is the one layout
 * routine. sizeHint() reaches it through tileHeight() and the per-row height cache at the width
 * set by setWidth(), and paintTile() calls it again at the card's own width, so the drawing
 * follows the same line breaks that were measured. The cache in m_heights is cleared on a width
 * change and on a model reset, and rebuilt whenever the row count differs. Indexes may arrive
 * through proxy models, and sourceRow() maps them back to ImportRowModel rows.
 */
#include "presentation/screens/import/ImportRowDelegate.h"

#include "presentation/screens/import/ImportRowModel.h"
#include "presentation/screens/import/WizardPieces.h"
#include "presentation/widgets/StatusPill.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QAbstractProxyModel>
#include <QPainter>

namespace {

// These are tile measures in pixels: the padding inside the card, the corner radius, the gap
// between text blocks, the message icon size and the gap after the icon. After them come the line
// limits for the name, the detail and each message.
constexpr int kRowPad = 14;
constexpr int kRowRadius = 12;
constexpr int kRowLineGap = 4;
constexpr int kRowIcon = 16;
constexpr int kRowIconGap = 6;
constexpr int kNameLines = 2;
constexpr int kDetailLines = 2;
constexpr int kMessageLines = 3;

// A skipped row's edge: the danger red at 30 %, pale on the light theme's white tile.
QColor rowBorder(const ImportRow& row) {
    QColor skipped = AppTheme::danger;
    skipped.setAlphaF(0.3f);
    return row.action == RowAction::skip ? skipped : AppTheme::fill(AppTheme::line);
}

bool rowShowsDetail(const ImportRow& row) {
    // A skipped row never shows its detail, even when it has one; spoken() in the model follows
    // the same rule.
    return row.action != RowAction::skip && row.detail && !row.detail->isEmpty();
}

// The text as lines of `width`: itself when it fits, else wrapped to at most `maxLines`.
QStringList wrapped(const QString& text, const QFont& font, const QFontMetrics& metrics, int width,
                    int maxLines) {
    // shownText is applied before measuring, so the string that is measured is the one that gets
    // drawn.
    const QString shown = shownText(text);
    // One measurement is cheaper than wrapping, so only text wider than `width` goes through
    // elidedLines.
    if (metrics.horizontalAdvance(shown) <= width)
        return {shown};
    return elidedLines(shown, font, width, maxLines);
}

} // namespace

struct ImportRowDelegate::Lines {
    QStringList name;
    QString details;
    QStringList detail;
    QList<QStringList> errors;
    QList<QStringList> warnings;
    int height = 0;
};

ImportRowDelegate::ImportRowDelegate(const ImportRowModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_label(AppTheme::bodyFont(12.5, 700))
    , m_name(AppTheme::bodyFont(15, 700))
    , m_small(AppTheme::bodyFont(13, 500))
    , m_labelMetrics(m_label)
    , m_nameMetrics(m_name)
    , m_smallMetrics(m_small) {
    // Each action's top-line height is the taller of the label line and that action's pill. It is
    // computed once, since it depends only on the fonts and the fixed action texts. Indexing by
    // the action assumes each action value is below 4, the array's size.
    for (const RowAction action :
         {RowAction::newMedicine, RowAction::newBatch, RowAction::addStock, RowAction::skip}) {
        const int pill = StatusPill::pillSize(ImportRowModel::actionText(action)).height();
        m_topHeights[size_t(action)] = std::max(m_labelMetrics.lineSpacing(), pill);
    }
    // A reset may change every row, so every cached height is dropped.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { m_heights.clear(); });
}

void ImportRowDelegate::setWidth(int width) {
    // The same width keeps the cached heights.
    if (width == m_width)
        return;
    m_width = width;
    m_heights.clear();
}

int ImportRowDelegate::sourceRow(const QModelIndex& index) const {
    QModelIndex source = index;
    // Every proxy layer, such as ImportRowFilter, is unwrapped to reach the ImportRowModel row. An
    // invalid index yields -1, which both callers reject.
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model()))
        source = proxy->mapToSource(source);
    return source.row();
}

ImportRowDelegate::Lines ImportRowDelegate::linesOf(const ImportRow& row, int width, bool withTexts) const {
    Lines lines;
    // Text never gets less than 80 px, and messages lose 22 px to the icon and its gap, never
    // going below 40. For a 600 px card, text is 572 and message is 550.
    const int text = std::max(80, width - 2 * kRowPad);
    const int message = std::max(40, text - kRowIcon - kRowIconGap);
    const int small = m_smallMetrics.lineSpacing();
    // Height starts with the top padding, the top line and the gap under it.
    int height = kRowPad + m_topHeights[size_t(row.action)] + kRowLineGap;
    lines.name = wrapped(ImportRowModel::shownName(row), m_name, m_nameMetrics, text, kNameLines);
    height += int(lines.name.size()) * m_nameMetrics.lineSpacing();
    // The grey line is one line, cut to fit: measuring needs only to know there is one.
    if (ImportRowModel::hasDetails(row)) {
        if (withTexts)
            lines.details = ImportRowModel::detailsLine(row);
        // A details line adds one small line and a gap whether or not its text was built.
        height += kRowLineGap + small;
    }
    if (rowShowsDetail(row)) {
        lines.detail = wrapped(*row.detail, m_small, m_smallMetrics, text, kDetailLines);
        height += kRowLineGap + int(lines.detail.size()) * small;
    }
    for (const QString& error : row.errors) {
        lines.errors << wrapped(error, m_small, m_smallMetrics, message, kMessageLines);
        // Each message adds a gap and its wrapped lines. With a small line spacing of 18, an error
        // wrapped to two lines adds 4 + 36 = 40.
        height += kRowLineGap + int(lines.errors.last().size()) * small;
    }
    for (const QString& warning : row.warnings) {
        lines.warnings << wrapped(warning, m_small, m_smallMetrics, message, kMessageLines);
        height += kRowLineGap + int(lines.warnings.last().size()) * small;
    }
    // The bottom padding closes the tile.
    lines.height = height + kRowPad;
    return lines;
}

int ImportRowDelegate::tileHeight(const ImportRow& row) const {
    return linesOf(row, m_width, false).height;
}

int ImportRowDelegate::tileHeight(int row) const {
    // assign() zeroes every entry, and zero means "not measured". A real tile is always at least
    // 28 px of padding tall, so a measured height is never zero.
    if (m_heights.size() != size_t(m_model.rowCount()))
        m_heights.assign(size_t(m_model.rowCount()), 0);
    // `row` must be in range; sizeHint() checks this before calling.
    int& height = m_heights[size_t(row)];
    if (height == 0)
        height = tileHeight(m_model.at(row));
    return height;
}

QSize ImportRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int row = sourceRow(index);
    if (row < 0 || row >= m_model.rowCount())
        return {m_width, 0};
    // The gap is added below each tile here, and paint() takes it off the card again.
    return {m_width, tileHeight(row) + kGap};
}

void ImportRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const int row = sourceRow(index);
    if (row < 0 || row >= m_model.rowCount())
        return;
    painter->save();
    paintTile(*painter, QRect(option.rect.topLeft(), QSize(option.rect.width(), option.rect.height() - kGap)),
              m_model.at(row));
    painter->restore();
}

void ImportRowDelegate::paintTile(QPainter& p, const QRect& card, const ImportRow& row) const {
    // The lines are laid out again at the card's actual width, with texts, because the cache holds
    // heights only.
    const Lines lines = linesOf(row, card.width(), true);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(rowBorder(row), 1));
    p.setBrush(AppTheme::fill(Qt::white));
    // The half-pixel inset puts the 1 px pen on pixel centres inside the card.
    p.drawRoundedRect(
        QRectF(card.left(), card.top(), card.width(), lines.height).adjusted(0.5, 0.5, -0.5, -0.5),
        kRowRadius, kRowRadius);

    const int left = card.left() + kRowPad;
    const int width = card.width() - 2 * kRowPad;
    const int small = m_smallMetrics.lineSpacing();
    int y = card.top() + kRowPad;

    const QString action = ImportRowModel::actionText(row.action);
    const QSize pill = StatusPill::pillSize(action);
    const int top = m_topHeights[size_t(row.action)];
    const StatusPill::Colors colors = StatusPill::toneColors(
        row.action == RowAction::skip ? StatusPill::Tone::Problem : StatusPill::Tone::Good);
    StatusPill::paintPill(p,
                          QRectF(card.right() - kRowPad - pill.width() + 1, y + (top - pill.height()) / 2.0,
                                 pill.width(), pill.height()),
                          action, colors.text, colors.background);
    p.setFont(m_label);
    p.setPen(AppTheme::text(AppTheme::muted));
    // The "Row n" label gets the width left of the pill, less 8 px.
    p.drawText(QRect(left, y, width - pill.width() - 8, top), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Row ") + QString::number(row.row));
    y += top + kRowLineGap;

    p.setFont(m_name);
    // A row with an empty name draws "(no name)" in the muted colour.
    p.setPen(AppTheme::text(row.name.isEmpty() ? AppTheme::muted : AppTheme::ink));
    for (const QString& line : lines.name) {
        p.drawText(QRect(left, y, width, m_nameMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                   line);
        y += m_nameMetrics.lineSpacing();
    }

    p.setFont(m_small);
    // The lambda moves the shared y down by one small line per line it draws, and elides each line
    // again to the width that remains from x.
    const auto text = [&](const QStringList& textLines, int x, const QColor& color) {
        p.setPen(AppTheme::text(color));
        for (const QString& line : textLines) {
            p.drawText(QRect(x, y, left + width - x, small), Qt::AlignLeft | Qt::AlignVCenter,
                       m_smallMetrics.elidedText(shownText(line), Qt::ElideRight, left + width - x));
            y += small;
        }
    };
    // details is filled under the same conditions as hasDetails(), so the blocks painted here
    // match the height that was measured.
    if (!lines.details.isEmpty()) {
        y += kRowLineGap;
        text({lines.details}, left, AppTheme::muted);
    }
    if (!lines.detail.isEmpty()) {
        y += kRowLineGap;
        text(lines.detail, left, AppTheme::ink);
    }
    // Icons are rendered at the device's pixel ratio, or 1.0 when the painter has no device.
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const auto messages = [&](const QList<QStringList>& all, Glyph icon, const QColor& color) {
        for (const QStringList& message : all) {
            y += kRowLineGap;
            // Each icon is centred on the first line of its message.
            p.drawPixmap(left, y + (small - kRowIcon) / 2,
                         AppIcons::pixmap(icon, AppTheme::text(color), kRowIcon, ratio));
            text(message, left + kRowIcon + kRowIconGap, AppTheme::ink);
        }
    };
    // Errors come before warnings, the same order linesOf() measured.
    messages(lines.errors, Glyph::Block, AppTheme::danger);
    messages(lines.warnings, Glyph::Warning, AppTheme::warning);
}
