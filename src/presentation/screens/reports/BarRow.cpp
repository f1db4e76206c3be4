/*
 * Paints one labelled bar row: the label and the count share a first line of 14 px semibold text,
 * and a rounded track below it is filled from the left by fraction(). sizeHint() and paintEvent()
 * derive the height from the same font height and gap constants, so the fixed-height row fits what
 * is painted.
 */
#include "presentation/screens/reports/BarRow.h"

#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kRowTrackGap = 6;
constexpr qreal kRowTrackHeight = 10;
constexpr qreal kRowSpaceBelow = 12;

QFont rowLabelFont() {
    return AppTheme::bodyFont(14, 600);
}

qreal rowTextHeight() {
    return QFontMetricsF(rowLabelFont()).height();
}

} // namespace

BarRow::BarRow(QString label, qint64 count, qint64 max, QWidget* parent)
    : QWidget(parent)
    , m_label(std::move(label))
    , m_count(count)
    , m_max(max) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(m_label + QStringLiteral(": ") + QString::number(m_count));
}

double BarRow::fraction() const {
    // A max of 0 or below gives 0, and a count above max is clamped to a full bar; e.g. 3 of 12
    // fills 0.25 of the track.
    return m_max <= 0 ? 0.0 : std::clamp(double(m_count) / double(m_max), 0.0, 1.0);
}

QSize BarRow::sizeHint() const {
    return {320, int(std::ceil(rowTextHeight() + kRowTrackGap + kRowTrackHeight + kRowSpaceBelow))};
}

QSize BarRow::minimumSizeHint() const {
    return {120, sizeHint().height()};
}

void BarRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = rowLabelFont();
    const QFontMetricsF metrics(font);
    const QString count = QString::number(m_count);
    const qreal countWidth = metrics.horizontalAdvance(count);
    const qreal textHeight = rowTextHeight();
    painter.setFont(font);
    painter.setPen(AppTheme::text(AppTheme::ink));
    // The label gets the width left of the count less an 8 px gap, never below 0, and is elided to
    // fit it.
    const qreal labelWidth = std::max<qreal>(0, width() - countWidth - 8);
    painter.drawText(QRectF(0, 0, labelWidth, textHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(m_label, Qt::ElideRight, labelWidth));
    painter.drawText(QRectF(width() - countWidth, 0, countWidth, textHeight),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, count);
    const QRectF track(0, textHeight + kRowTrackGap, width(), kRowTrackHeight);
    const qreal radius = kRowTrackHeight / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::fill(AppTheme::background));
    painter.drawRoundedRect(track, radius, radius);
    if (const double share = fraction(); share > 0) {
        const QRectF bar(track.left(), track.top(), track.width() * share, track.height());
        painter.setBrush(AppTheme::brand);
        // The horizontal radius is capped at half the bar's width so a short bar stays a valid
        // rounded shape; e.g. a 6 px bar uses 3 instead of 5.
        painter.drawRoundedRect(bar, std::min(radius, bar.width() / 2), radius);
    }
}
