#pragma once

#include <QPixmap>
#include <QWidget>

// A picture drawn as large as its box allows, keeping its proportions, centred; the box follows the
// space its layout gives it. The file is decoded when the picture is first drawn (or asked about),
// so pictures of pages not yet shown cost nothing at start-up.
class FittedPicture : public QWidget {
    Q_OBJECT
public:
    explicit FittedPicture(const QString& path, QWidget* parent = nullptr);

    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] bool isLoaded() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] const QPixmap& picture() const;

    QString m_path;
    mutable QPixmap m_picture;
    mutable bool m_tried = false;
};
