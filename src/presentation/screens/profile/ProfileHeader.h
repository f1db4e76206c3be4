#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

class IconButton;
class PlainLabel;
class ProfileAvatar;

// The navy head of the profile page: a back button when the page can be closed, the avatar, and the
// user's title over the e-mail. Full width on the phone; a rounded panel on the desktop.
class ProfileHeader : public QWidget {
    Q_OBJECT
public:
    explicit ProfileHeader(QWidget* parent = nullptr);

    // The name; when it is missing or empty the e-mail; when that is missing too, "Signed in".
    [[nodiscard]] static QString titleFor(const std::optional<QString>& name,
                                          const std::optional<QString>& email);
    // The e-mail, only under a non-empty name.
    [[nodiscard]] static QString subtitleFor(const std::optional<QString>& name,
                                             const std::optional<QString>& email);

    void setIdentity(const std::optional<QString>& name, const std::optional<QString>& email);
    void setRounded(bool rounded);
    void setBackVisible(bool visible);

    [[nodiscard]] ProfileAvatar* avatar() const { return m_avatar; }
    [[nodiscard]] IconButton* backButton() const { return m_back; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool isSubtitleShown() const;

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconButton* m_back;
    ProfileAvatar* m_avatar;
    PlainLabel* m_title;
    PlainLabel* m_subtitle;
    bool m_rounded = false;
};
