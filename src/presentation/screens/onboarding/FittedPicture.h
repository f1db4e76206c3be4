#pragma once

#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// A picture drawn as large as its box allows, keeping its proportions, centred; the box follows the
// space its layout gives it. The file is decoded when the picture is first drawn (or asked about),
// so pictures of pages not yet shown cost nothing at start-up; `prefetch` decodes it on a worker
// thread ahead of that.
class FittedPicture : public QWidget {
    Q_OBJECT
public:
    explicit FittedPicture(const QString& path, QWidget* parent = nullptr);

    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] bool isLoaded() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    void prefetch();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] const QPixmap& picture() const;

    QString m_path;
    QFuture<QImage> m_pending;
    mutable QPixmap m_picture;
    mutable bool m_tried = false;
};
