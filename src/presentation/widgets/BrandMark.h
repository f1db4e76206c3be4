#pragma once

#include <QFuture>
#include <QImage>
#include <QWidget>

// The product's mark (assets/images/brand_mark.png) at size x size logical pixels; callers use 32 to 40.
class BrandMark : public QWidget {
    Q_OBJECT
public:
    explicit BrandMark(qreal size = 36, QWidget* parent = nullptr);

    static constexpr const char* kAssetPath = ":/assets/images/brand_mark.png";

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFuture<QImage> m_pending;
};
