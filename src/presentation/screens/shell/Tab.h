#pragma once

#include <array>

// The nine destinations of the signed-in shell, in the order the navigation rail lists them.
enum class Tab { Home, Inventory, Bills, Parties, Purchases, Reports, GstReturns, Alerts, Profile };

inline constexpr std::array<Tab, 9> kAllTabs{Tab::Home,       Tab::Inventory, Tab::Bills,
                                             Tab::Parties,    Tab::Purchases, Tab::Reports,
                                             Tab::GstReturns, Tab::Alerts,    Tab::Profile};

// The tab's place in kAllTabs (and in the shell's page stack).
[[nodiscard]] constexpr int tabIndex(Tab tab) {
    return static_cast<int>(tab);
}
