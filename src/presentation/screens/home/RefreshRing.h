#pragma once

#include <QWidget>

class QTimer;

// The turning ring shown while the phone dashboard reloads after a pull.
class RefreshRing : public QWidget {
    Q_OBJECT
public:
    explicit RefreshRing(QWidget* parent = nullptr);

    void setSpinning(bool spinning);
    [[nodiscard]] bool isSpinning() const;

    [[nodiscard]] QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_timer;
    int m_angle = 0;
};
