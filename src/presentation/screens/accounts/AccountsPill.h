#pragma once

#include "presentation/widgets/PillChoice.h"

// The one-of-several choice of the accounts screens (party filters, ranges, GST months, payment
// directions and modes, party types, refund modes): the kit's pill, rounder (radius 24) and at least
// 48 px high, whose label wraps when space is short. `onTap` empty makes it inert.
class AccountsPill : public PillChoice {
    Q_OBJECT
public:
    AccountsPill(const QString& label, bool selected, std::function<void()> onTap,
                 std::optional<Glyph> icon = std::nullopt, QWidget* parent = nullptr);

    static constexpr PillMetrics kMetrics{24, 48, true};
};
