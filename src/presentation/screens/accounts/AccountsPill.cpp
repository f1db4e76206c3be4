/*
 * Only fixes the pill's metrics; every other argument passes straight to PillChoice.
 */
#include "presentation/screens/accounts/AccountsPill.h"

AccountsPill::AccountsPill(const QString& label, bool selected, std::function<void()> onTap,
                           std::optional<Glyph> icon, QWidget* parent)
    : PillChoice(label, selected, std::move(onTap), icon, kMetrics, parent) {}
