#pragma once

#include "presentation/widgets/KitButton.h"

// The outlined button of the theme: surface fill, 1.5 px line-coloured border.
//     auto* save = new SecondaryButton(tr("Save"), [this] { save(); }, Glyph::Check);
class SecondaryButton : public KitButton {
    Q_OBJECT
public:
    explicit SecondaryButton(const QString& label, std::function<void()> onPressed = {},
                             std::optional<Glyph> icon = std::nullopt, bool expand = false,
                             QWidget* parent = nullptr);
};
