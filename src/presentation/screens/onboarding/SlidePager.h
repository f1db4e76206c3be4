#pragma once

#include <QPoint>
#include <QWidget>

#include <chrono>
#include <vector>

class QVariantAnimation;

// Pages side by side, one filling the view, changed by a horizontal swipe (mouse or touch drag) or by
// animateTo(). The current page is the one that covers most of the view, so `currentChanged`
// already fires half-way through a swipe or an animation, as the dots and labels over it expect.
class SlidePager : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPageChange{250};

    explicit SlidePager(QWidget* parent = nullptr);

    // The pager takes the page.
    void addPage(QWidget* page);
    [[nodiscard]] int count() const { return static_cast<int>(m_pages.size()); }
    [[nodiscard]] int currentIndex() const { return m_current; }
    [[nodiscard]] QWidget* page(int index) const;

    // Slides to `index` with an ease-out curve.
    void animateTo(int index, std::chrono::milliseconds duration = kPageChange);
    [[nodiscard]] bool isAnimating() const;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Where the strip of pages stands, as a page position (1.5 = half-way between pages 1 and 2).
    void setPosition(qreal position);
    void placePages();
    void settle(qreal velocityPagesPerSecond);

    std::vector<QWidget*> m_pages;
    QVariantAnimation* m_animation;
    qreal m_position = 0;
    int m_current = 0;

    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    qreal m_pressPosition = 0;
    qint64 m_lastMoveMs = 0;
    qreal m_lastX = 0;
    qreal m_velocity = 0;
};
