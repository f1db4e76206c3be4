#pragma once

#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <functional>

class QVariantAnimation;

// Blends a change of theme into the new look over 200 ms: a picture of the window as it looked lies
// over it and fades out while the window draws itself in the new theme below. Clicks go through it;
// a resize of the window ends it at once.
//
//     ThemeCrossFade::over(window, [&] { AppTheme::apply(AppTheme::dark()); });
class ThemeCrossFade : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDuration{200};

    // Runs `change` under a fade over `window` when the window is on screen, else just runs it.
    static void over(QWidget* window, const std::function<void()>& change);

    [[nodiscard]] QVariantAnimation* animation() const { return m_animation; }
    [[nodiscard]] qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ThemeCrossFade(QWidget* window, QPixmap before);
    void end();

    QPixmap m_before;
    qreal m_opacity = 1.0;
    QVariantAnimation* m_animation;
};
