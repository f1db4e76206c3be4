/*
 * A KitButton in its "primary" look, with every argument passed on unchanged.
 */
#include "presentation/widgets/PrimaryButton.h"

PrimaryButton::PrimaryButton(const QString& label, std::function<void()> onPressed, std::optional<Glyph> icon,
                             bool expand, QWidget* parent)
    : KitButton("primary", label, std::move(onPressed), icon, expand, parent) {}
