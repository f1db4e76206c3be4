#include "presentation/screens/onboarding/SlidePager.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {
// A drag starts after this many pixels, so a plain click on a page stays a click.
constexpr int kDragThreshold = 8;
// A flick faster than this many pages per second turns the page even when short.
constexpr qreal kFlickVelocity = 0.8;
} // namespace

SlidePager::SlidePager(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this)) {
    // No Tab stop: it would show no ring and do nothing on Space or Return. "Next" and "Previous" are
    // the keyboard's way through the slides.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPosition(value.toReal()); });
}

void SlidePager::addPage(QWidget* page) {
    page->setParent(this);
    m_pages.push_back(page);
    // Shown by placing it: only the pages in view are polished and laid out, once the pager has
    // its size. Until then each page waits hidden; showing one earlier would lay it out at the size
    // of a widget not placed yet, only to lay it out again at the size it shows at.
    if (testAttribute(Qt::WA_Resized))
        placePages();
    else
        page->hide();
}

QWidget* SlidePager::page(int index) const {
    return index >= 0 && index < count() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

void SlidePager::animateTo(int index, std::chrono::milliseconds duration) {
    if (m_pages.empty())
        return;
    index = std::clamp(index, 0, count() - 1);
    m_animation->stop();
    m_animation->setDuration(static_cast<int>(duration.count()));
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(static_cast<qreal>(index));
    m_animation->start();
}

bool SlidePager::isAnimating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

void SlidePager::setPosition(qreal position) {
    m_position = position;
    placePages();
    const int current = std::clamp(static_cast<int>(std::lround(position)), 0, std::max(0, count() - 1));
    if (current != m_current) {
        m_current = current;
        Q_EMIT currentChanged(current);
    }
}

void SlidePager::placePages() {
    const int w = width();
    for (int i = 0; i < count(); ++i) {
        QWidget* p = m_pages[static_cast<size_t>(i)];
        const int x = static_cast<int>(std::lround((i - m_position) * w));
        p->setGeometry(x, 0, w, height());
        // Pages out of view are hidden, so focus and assistive technology stay on the one shown.
        p->setVisible(x > -w && x < w);
    }
}

void SlidePager::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePages();
}

void SlidePager::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || width() <= 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_animation->stop();
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position().toPoint();
    m_pressPosition = m_position;
    m_lastX = event->position().x();
    m_lastMoveMs = QDateTime::currentMSecsSinceEpoch();
    m_velocity = 0;
    event->accept();
}

void SlidePager::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed)
        return;
    const qreal x = event->position().x();
    const qreal dx = x - m_pressPos.x();
    if (!m_dragging && std::abs(dx) < kDragThreshold)
        return;
    m_dragging = true;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now > m_lastMoveMs)
        m_velocity = -(x - m_lastX) / width() * 1000.0 / static_cast<qreal>(now - m_lastMoveMs);
    m_lastX = x;
    m_lastMoveMs = now;
    // Past the first and the last page the strip follows the finger at a third of its speed.
    qreal position = m_pressPosition - dx / width();
    const qreal last = count() - 1;
    if (position < 0)
        position /= 3;
    else if (position > last)
        position = last + (position - last) / 3;
    setPosition(position);
    event->accept();
}

void SlidePager::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_dragging)
        settle(m_velocity);
    m_dragging = false;
    event->accept();
}

void SlidePager::settle(qreal velocity) {
    int target = static_cast<int>(std::lround(m_position));
    const qreal moved = m_position - m_pressPosition;
    if (std::abs(velocity) > kFlickVelocity && std::abs(moved) > 0.05)
        target = static_cast<int>(velocity > 0 ? std::ceil(m_position) : std::floor(m_position));
    animateTo(target);
}
