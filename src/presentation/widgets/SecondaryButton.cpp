/*
 * Builds the theme's outlined button: a KitButton of the "secondary" kind with the caller's label,
 * action, icon and expand flag.
 */
#include "presentation/widgets/SecondaryButton.h"

SecondaryButton::SecondaryButton(const QString& label, std::function<void()> onPressed,
                                 std::optional<Glyph> icon, bool expand, QWidget* parent)
    : KitButton("secondary", label, std::move(onPressed), icon, expand, parent) {}
