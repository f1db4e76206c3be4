#include "presentation/screens/reports/ValueBar.h"

#include "presentation/screens/reports/ReportLines.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kBarValueGap = 8;
constexpr qreal kBarCaptionGap = 2;
constexpr qreal kBarTrackGap = 7;
constexpr qreal kBarTrackHeight = 10;
constexpr qreal kBarSpaceBelow = 14;
const QColor kBarTrackFill(0xF3, 0xF6, 0xF9);

QFont barLabelFont() {
    return AppTheme::bodyFont(14, 700);
}
QFont barValueFont() {
    return AppTheme::display(AppTheme::ink, 14.5).font;
}
QFont barCaptionFont() {
    return AppTheme::bodyFont(12, 500);
}

} // namespace

struct ValueBar::Geometry {
    ReportLines label;
    qreal valueWidth = 0;
    qreal rowHeight = 0;
    qreal captionTop = 0;
    qreal trackTop = 0;
    qreal height = 0;
};

ValueBar::ValueBar(QString label, QString value, double fraction, QString caption, bool outlined,
                   QWidget* parent)
    : QWidget(parent)
    , m_label(std::move(label))
    , m_value(std::move(value))
    , m_fraction(fraction)
    , m_caption(std::move(caption))
    , m_outlined(outlined) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_label + QStringLiteral(": ") + m_value + QStringLiteral(", ") + m_caption);
}

double ValueBar::shownFraction(double fraction) {
    if (std::isnan(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

ValueBar::Geometry ValueBar::geometry(int width) const {
    Geometry g;
    const QFontMetricsF valueMetrics(barValueFont());
    g.valueWidth = valueMetrics.horizontalAdvance(m_value);
    g.label =
        ReportLines::wrap(m_label, barLabelFont(), std::max<qreal>(1, width - g.valueWidth - kBarValueGap));
    g.rowHeight = std::max(g.label.height(), valueMetrics.height());
    g.captionTop = g.rowHeight + kBarCaptionGap;
    g.trackTop = g.captionTop + QFontMetricsF(barCaptionFont()).height() + kBarTrackGap;
    g.height = g.trackTop + kBarTrackHeight + kBarSpaceBelow;
    return g;
}

QRectF ValueBar::trackRect() const {
    return {0, geometry(width()).trackTop, qreal(width()), kBarTrackHeight};
}

QRectF ValueBar::barRect() const {
    const QRectF track = trackRect();
    return {track.left(), track.top(), track.width() * shownFraction(), track.height()};
}

QSize ValueBar::sizeHint() const {
    return {320, heightForWidth(320)};
}

QSize ValueBar::minimumSizeHint() const {
    return {120, heightForWidth(std::max(width(), 120))};
}

int ValueBar::heightForWidth(int width) const {
    return int(std::ceil(geometry(width).height));
}

void ValueBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometry(width());
    painter.setPen(AppTheme::ink);
    painter.setFont(barLabelFont());
    g.label.paint(painter, {0, 0}, width() - g.valueWidth - kBarValueGap);
    painter.setFont(barValueFont());
    painter.drawText(QRectF(width() - g.valueWidth, 0, g.valueWidth, QFontMetricsF(barValueFont()).height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_value);
    painter.setPen(AppTheme::muted);
    painter.setFont(barCaptionFont());
    const QFontMetricsF captionMetrics(barCaptionFont());
    painter.drawText(QRectF(0, g.captionTop, width(), captionMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     captionMetrics.elidedText(m_caption, Qt::ElideRight, width()));

    const QRectF track(0, g.trackTop, width(), kBarTrackHeight);
    const qreal radius = kBarTrackHeight / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBarTrackFill);
    painter.drawRoundedRect(track, radius, radius);
    const qreal shown = shownFraction();
    if (shown <= 0)
        return;
    const QRectF bar(track.left(), track.top(), track.width() * shown, track.height());
    if (m_outlined) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(AppTheme::navy, 1.5));
        const QRectF inside = bar.adjusted(0.75, 0.75, -0.75, -0.75);
        painter.drawRoundedRect(inside, std::min(radius, inside.width() / 2), radius - 0.75);
    } else {
        painter.setBrush(AppTheme::navy);
        painter.drawRoundedRect(bar, std::min(radius, bar.width() / 2), radius);
    }
}
