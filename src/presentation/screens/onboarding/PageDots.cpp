/*
 * Draws one pill per page and animates a change of page. setCurrent records the old and new index
 * and runs a 200 ms ease-out from 0 to 1. Each frame repaints with that progress, so the new pill
 * widens and turns brand-coloured while the old one shrinks back.
 */
#include "presentation/screens/onboarding/PageDots.h"

#include "theme/AppTheme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr qreal kShort = 8;
constexpr qreal kLong = 26;
constexpr qreal kGap = 8;

} // namespace

PageDots::PageDots(int count, QColor inactive, QWidget* parent)
    : QWidget(parent)
    , m_count(count)
    , m_inactive(std::move(inactive))
    , m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("pageDots"));
    // With a fixed policy, layouts keep the widget at sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toReal();
        update();
    });
}

void PageDots::setCurrent(int index) {
    if (index == m_current)
        return;
    m_previous = m_current;
    m_current = index;
    setAccessibleDescription(QStringLiteral("Page %1 of %2").arg(index + 1).arg(m_count));
    // Progress is reset before the restart, so a repaint before the first animation frame shows
    // the new pill still short.
    m_progress = 0;
    m_animation->stop();
    m_animation->start();
}

void PageDots::setInactiveColor(const QColor& color) {
    m_inactive = color;
    update();
}

QSize PageDots::sizeHint() const {
    // For three pages this is 26 + 2 × (8 + 8) + 2 = 60 wide and 8 high.
    return {static_cast<int>(kLong + (m_count - 1) * (kShort + kGap)) + 2, static_cast<int>(kShort)};
}

void PageDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The widths of the old and new pills always add up to one long pill and one short one, so the
    // row's width never changes and this offset stays fixed. Example: a 60-pixel widget with three
    // pages gives x = (60 − 58) / 2 = 1.
    qreal x = (width() - (kLong + (m_count - 1) * (kShort + kGap))) / 2;
    for (int i = 0; i < m_count; ++i) {
        qreal weight = 0; // 1 = fully the current pill
        // At first the current and previous pages are both 0 with progress 1. This branch is
        // checked first, so page 0 draws as the full pill.
        if (i == m_current)
            weight = m_progress;
        else if (i == m_previous)
            weight = 1 - m_progress;
        const qreal w = kShort + (kLong - kShort) * weight;
        p.setBrush(AppTheme::mix(AppTheme::fill(m_inactive), AppTheme::brand, weight));
        p.drawRoundedRect(QRectF(x, (height() - kShort) / 2, w, kShort), kShort / 2, kShort / 2);
        x += w + kGap;
    }
}
