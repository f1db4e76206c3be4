#pragma once

#include <QPixmap>
#include <QWidget>

// A picture drawn as large as its box allows, keeping its proportions, centred; the box follows the
// space its layout gives it.
class FittedPicture : public QWidget {
    Q_OBJECT
public:
    explicit FittedPicture(const QString& path, QWidget* parent = nullptr);

    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] bool isLoaded() const { return !m_picture.isNull(); }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    QPixmap m_picture;
};
