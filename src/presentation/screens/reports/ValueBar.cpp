/*
 * Lays out and paints one labelled proportional bar in four bands, top to bottom: a first row with
 * the wrapped label on the left and the value right-aligned, one elided caption line, the rounded
 * track with its bar, and fixed space below. height, trackRect and paint all measure through
 * firstRow, so the reserved height and the painted positions agree for the same width. ValueBar
 * wraps one ValueBarLine as a height-for-width widget. uniformHeight gives a fixed height for rows
 * whose label takes two lines.
 */
#include "presentation/screens/reports/ValueBar.h"

#include "presentation/screens/reports/ReportLines.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Logical pixels. The value gap is horizontal, between label and value; the caption gap lies
// between the first row and the caption; the track gap lies between the caption and the track.
constexpr qreal kBarValueGap = 8;
constexpr qreal kBarCaptionGap = 2;
constexpr qreal kBarTrackGap = 7;
constexpr qreal kBarTrackHeight = 10;
constexpr qreal kBarSpaceBelow = 14;

QFont barLabelFont() {
    return AppTheme::bodyFont(14, 700);
}
QFont barValueFont() {
    return AppTheme::display(AppTheme::ink, 14.5).font;
}
QFont barCaptionFont() {
    return AppTheme::bodyFont(12, 500);
}

// The track's top below a first row of this height.
qreal trackTopBelow(qreal rowHeight) {
    // The caption always takes one line. With a 20 px row and a 16 px caption line, for example,
    // the track starts at 20 + 2 + 16 + 7 = 45.
    return rowHeight + kBarCaptionGap + QFontMetricsF(barCaptionFont()).height() + kBarTrackGap;
}

// The first row as measured: the label wrapped into lines, the value's single-line width, and the
// taller of the two.
struct ValueBarFirstRow {
    ReportLines label;
    qreal valueWidth = 0;
    qreal height = 0;
};

ValueBarFirstRow firstRow(const ValueBarLine& line, qreal width) {
    ValueBarFirstRow row;
    const QFontMetricsF valueMetrics(barValueFont());
    row.valueWidth = valueMetrics.horizontalAdvance(line.value);
    // The label gets the width left by the value and its gap, but never less than 1. For example,
    // width 300 with a 60 px value wraps the label at 232.
    row.label = ReportLines::wrap(line.label, barLabelFont(),
                                  std::max<qreal>(1, width - row.valueWidth - kBarValueGap));
    // One value line against the whole label block, so a two-line label makes the row taller than
    // the value.
    row.height = std::max(row.label.height(), valueMetrics.height());
    return row;
}

} // namespace

// std::clamp passes NaN through because every comparison with NaN is false, so NaN is mapped to 0
// before clamping.
double ValueBarLine::shownFraction(double fraction) {
    if (std::isnan(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

// Uses the same firstRow as paint, so the widget reserves exactly what is drawn at this width.
qreal ValueBarLine::height(qreal width) const {
    return trackTopBelow(firstRow(*this, width).height) + kBarTrackHeight + kBarSpaceBelow;
}

qreal ValueBarLine::uniformHeight() {
    // Takes a first row two label lines high, or one value line if that is taller, whatever the
    // actual label.
    const qreal row =
        std::max(2 * QFontMetricsF(barLabelFont()).height(), QFontMetricsF(barValueFont()).height());
    // Rounded up so that rows cut to int heights never clip the space below.
    return std::ceil(trackTopBelow(row) + kBarTrackHeight + kBarSpaceBelow);
}

QRectF ValueBarLine::trackRect(qreal width) const {
    // x is 0 and the top matches paint, relative to a box whose top-left is the origin.
    return {0, trackTopBelow(firstRow(*this, width).height), width, kBarTrackHeight};
}

QString ValueBarLine::accessibleText() const {
    return label + QStringLiteral(": ") + value + QStringLiteral(", ") + caption;
}

void ValueBarLine::paint(QPainter& painter, const QRectF& box) const {
    // save/restore hands the painter back unchanged, which matters when a delegate paints many
    // rows with one painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on, every coordinate is relative to the box.
    painter.translate(box.topLeft());
    const qreal width = box.width();
    const ValueBarFirstRow row = firstRow(*this, width);
    painter.setPen(AppTheme::text(AppTheme::ink));
    painter.setFont(barLabelFont());
    // The same width firstRow wrapped the label to, so the painted lines match the measured
    // height.
    row.label.paint(painter, {0, 0}, width - row.valueWidth - kBarValueGap);
    painter.setFont(barValueFont());
    // The value is one value line high at the top of the row, not centred against a two-line
    // label.
    painter.drawText(
        QRectF(width - row.valueWidth, 0, row.valueWidth, QFontMetricsF(barValueFont()).height()),
        Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, value);
    painter.setPen(AppTheme::text(AppTheme::muted));
    painter.setFont(barCaptionFont());
    const QFontMetricsF captionMetrics(barCaptionFont());
    // The caption is cut at the full width with an ellipsis; it never wraps.
    painter.drawText(QRectF(0, row.height + kBarCaptionGap, width, captionMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     captionMetrics.elidedText(caption, Qt::ElideRight, width));

    const QRectF track(0, trackTopBelow(row.height), width, kBarTrackHeight);
    const qreal radius = kBarTrackHeight / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::fill(AppTheme::background));
    painter.drawRoundedRect(track, radius, radius);
    const qreal shown = shownFraction(fraction);
    // Skipped at 0 so no sliver of a rounded shape is drawn on an empty track.
    if (shown > 0) {
        const QRectF bar(track.left(), track.top(), track.width() * shown, track.height());
        if (outlined) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(AppTheme::chartMark(), 1.5));
            // Inset by half the 1.5 px pen, so the stroke stays inside the bar's bounds.
            const QRectF inside = bar.adjusted(0.75, 0.75, -0.75, -0.75);
            // The x radius is capped at half the width, so a short bar stays a rounded end rather
            // than an oversized corner.
            painter.drawRoundedRect(inside, std::min(radius, inside.width() / 2), radius - 0.75);
        } else {
            painter.setBrush(AppTheme::chartMark());
            painter.drawRoundedRect(bar, std::min(radius, bar.width() / 2), radius);
        }
    }
    painter.restore();
}

ValueBar::ValueBar(QString label, QString value, double fraction, QString caption, bool outlined,
                   QWidget* parent)
    : QWidget(parent)
    , m_line{std::move(label), std::move(value), fraction, std::move(caption), outlined} {
    // A fixed vertical policy with height-for-width makes layouts ask heightForWidth for the
    // height at the given width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The accessible name is set once here from the fields given.
    setAccessibleName(m_line.accessibleText());
}

QRectF ValueBar::trackRect() const {
    return m_line.trackRect(width());
}

QRectF ValueBar::barRect() const {
    const QRectF track = trackRect();
    // Spans track width × shown fraction from the track's left, so it is empty for a fraction of 0
    // or NaN.
    return {track.left(), track.top(), track.width() * shownFraction(), track.height()};
}

QSize ValueBar::sizeHint() const {
    // The preferred size is 320 wide, at the height the line needs there.
    return {320, heightForWidth(320)};
}

QSize ValueBar::minimumSizeHint() const {
    // The height is computed at the current width, but never narrower than 120, so the minimum
    // height follows the width actually given.
    return {120, heightForWidth(std::max(width(), 120))};
}

int ValueBar::heightForWidth(int width) const {
    // Rounded up so fractional font heights never clip the bottom.
    return int(std::ceil(m_line.height(width)));
}

void ValueBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_line.paint(painter, rect());
}
