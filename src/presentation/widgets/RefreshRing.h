#pragma once

#include <QWidget>

class QTimer;

// The ring of pull-to-refresh: while the list is pulled it shows how far (an arc that grows to its full
// sweep at the distance that reloads), and while the reload runs it turns.
class RefreshRing : public QWidget {
    Q_OBJECT
public:
    explicit RefreshRing(QWidget* parent = nullptr);

    void setSpinning(bool spinning);
    [[nodiscard]] bool isSpinning() const;
    // Shows the ring still, its arc drawn to `progress` (0 to 1) of the full sweep.
    void setProgress(qreal progress);
    [[nodiscard]] qreal progress() const { return m_progress; }

    [[nodiscard]] QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_timer;
    int m_angle = 0;
    qreal m_progress = 1.0;
};
