#pragma once

#include <QWidget>

#include <optional>

class AuthHeader;
class AuthPitch;
class QScrollArea;

// The frame of the sign-in pages. From 900 logical pixels wide (the desktop threshold) it shows the brand
// pane and the form area side by side in the ratio 5 to 6; narrower, the form area alone. The form area
// centres the page's content at most 440 pixels wide and scrolls when it is taller than the window.
// The layout is chosen afresh at every resize; `layoutChanged` tells the page (for its header).
class AuthScaffold : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxContentWidth = 440;

    // `content` is the page's column (header, card, links); the scaffold takes it.
    explicit AuthScaffold(QWidget* content, QWidget* parent = nullptr);

    // Fills `page` with a scaffold around `content` and keeps `header`'s brand row shown exactly while
    // the brand pane is not (the phone layout).
    static AuthScaffold* install(QWidget* page, QWidget* content, AuthHeader* header);

    [[nodiscard]] bool isDesktopLayout() const;
    [[nodiscard]] AuthPitch* pitch() const { return m_pitch; }

Q_SIGNALS:
    void layoutChanged(bool desktop);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateLayout();

    AuthPitch* m_pitch;
    QScrollArea* m_form;
    std::optional<bool> m_desktop;
};
