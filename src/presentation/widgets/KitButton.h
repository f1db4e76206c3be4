#pragma once

#include "theme/Glyph.h"

#include <QPushButton>

#include <functional>
#include <optional>

// What PrimaryButton and SecondaryButton share: a label, an action (none = drawn disabled, ignores taps),
// an optional icon of 20 px before the label, and `expand` (fill the available width) or hug the label.
// The height is at least 54. A busy screen passes a changed label and no action. The label shows as given:
// an "&" in a name is no shortcut mark.
class KitButton : public QPushButton {
    Q_OBJECT
public:
    void setOnPressed(std::function<void()> onPressed);
    void setLabel(const QString& label);
    void setExpand(bool expand);
    [[nodiscard]] bool expands() const { return m_expand; }

protected:
    KitButton(const char* kind, const QString& label, std::function<void()> onPressed,
              std::optional<Glyph> icon, bool expand, QWidget* parent);

    void changeEvent(QEvent* event) override;

private:
    void updateIcon();

    std::function<void()> m_onPressed;
    std::optional<Glyph> m_glyph;
    bool m_expand = false;
};
