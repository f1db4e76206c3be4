#pragma once

#include "presentation/widgets/KitButton.h"

// The filled brand-green button of the theme: the main action of a screen.
//     auto* save = new PrimaryButton(tr("Save"), [this] { save(); }, Glyph::Check);
class PrimaryButton : public KitButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& label, std::function<void()> onPressed = {},
                           std::optional<Glyph> icon = std::nullopt, bool expand = false,
                           QWidget* parent = nullptr);
};
