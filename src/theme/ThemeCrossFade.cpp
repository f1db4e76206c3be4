/*
 * Covers a theme change with a picture of the window that fades out. over() grabs the window,
 * drops any fade already over it, runs the change and lays a new overlay child on top. The
 * overlay's animation lowers the painted opacity from 1 to 0, and end() removes the overlay when
 * the animation finishes or the window is resized.
 */
#include "theme/ThemeCrossFade.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

void ThemeCrossFade::over(QWidget* window, const std::function<void()>& change) {
    // A hidden, minimised or zero-sized window has nothing worth grabbing, so the change runs with
    // no fade.
    if (!window || !window->isVisible() || window->window()->isMinimized() || window->size().isEmpty()) {
        change();
        return;
    }
    // A fade still running is part of the picture, so the new one starts from what is on screen.
    QPixmap before = window->grab();
    for (ThemeCrossFade* running : window->findChildren<ThemeCrossFade*>(Qt::FindDirectChildrenOnly))
        delete running;
    change();
    new ThemeCrossFade(window, std::move(before));
}

ThemeCrossFade::ThemeCrossFade(QWidget* window, QPixmap before)
    : QWidget(window)
    , m_before(std::move(before))
    , m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("themeCrossFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    m_animation->setStartValue(1.0);
    m_animation->setEndValue(0.0);
    m_animation->setDuration(int(kDuration.count()));
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toReal();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &ThemeCrossFade::end);
    show();
    // raise() puts the overlay above the window's other children, so the picture covers them.
    raise();
    m_animation->start();
}

void ThemeCrossFade::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_before);
}

bool ThemeCrossFade::eventFilter(QObject* watched, QEvent* event) {
    // The picture no longer fits a window of another size.
    if (watched == parent() && event->type() == QEvent::Resize)
        end();
    // Returning false lets the resize reach the window too.
    return false;
}

void ThemeCrossFade::end() {
    m_animation->stop();
    parent()->removeEventFilter(this);
    hide();
    // deleteLater is used because end runs inside the animation's finished signal or inside this
    // filter.
    deleteLater();
}
