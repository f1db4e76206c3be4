#pragma once

#include <QWidget>

// The deep-navy left half of the desktop introduction card: the brand, the "made for your medicine shop"
// pill, a two-line headline with one line of pitch, and the offline footer.
class DesktopBrandPanel : public QWidget {
    Q_OBJECT
public:
    explicit DesktopBrandPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
