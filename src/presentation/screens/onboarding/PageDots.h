#pragma once

#include <QWidget>

class QVariantAnimation;

// One pill per page in a centred row: the current page's pill is wide and in the brand colour, the others
// short and muted. Width and colour move with a short animation when the current page changes.
class PageDots : public QWidget {
    Q_OBJECT
public:
    PageDots(int count, QColor inactive, QWidget* parent = nullptr);

    void setCurrent(int index);
    [[nodiscard]] int current() const { return m_current; }
    void setInactiveColor(const QColor& color);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    int m_current = 0;
    int m_previous = 0;
    qreal m_progress = 1;
    QColor m_inactive;
    QVariantAnimation* m_animation;
};
