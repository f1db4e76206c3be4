#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A small spinning arc that says "working"; it turns only while shown.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(int size = 22, QColor color = QColor(), QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    QVariantAnimation* m_spin;
    qreal m_angle = 0;
};
