#pragma once

#include <QAbstractButton>
#include <QImage>

class ProgressRing;

// The user's picture in the profile header: a 64 x 64 rounded square with the photo, or the initials
// in white on dark blue while there is none; a round camera badge at its lower right. It is the
// button "Change profile photo". While busy a dark veil with a progress ring covers it, it shows the
// plain cursor and ignores clicks.
class ProfileAvatar : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSide = 64;

    explicit ProfileAvatar(QWidget* parent = nullptr);

    void setInitials(const QString& initials);
    [[nodiscard]] QString initials() const { return m_initials; }
    // A null image shows the initials.
    void setPhoto(const QImage& photo);
    [[nodiscard]] bool showsPhoto() const { return !m_photo.isNull(); }
    void setBusy(bool busy);
    [[nodiscard]] bool isBusy() const { return m_busy; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_initials;
    QImage m_photo;
    bool m_busy = false;
    ProgressRing* m_ring;
};
