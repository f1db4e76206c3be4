#pragma once

#include "presentation/screens/shell/Tab.h"

#include <QWidget>

#include <functional>

class NavItem;

// The phone's bottom bar: Home, Inventory, the raised add button, Bills and Alerts (with the alert
// count) on a white bar with a thin top border. Tapping a slot selects its tab.
class BottomBar : public QWidget {
    Q_OBJECT
public:
    BottomBar(Tab selectedTab, int alertCount, std::function<void(Tab)> onSelect, std::function<void()> onAdd,
              QWidget* parent = nullptr);

    void setSelectedTab(Tab tab);
    void setAlertCount(int count);

    // The slot for a tab (Home, Inventory, Bills or Alerts), or nullptr.
    [[nodiscard]] NavItem* item(Tab tab) const;

    // The transparent strip above the white bar that the add button rises into.
    static constexpr int kRise = 14;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Slot {
        Tab tab;
        NavItem* item;
    };
    QList<Slot> m_slots;
};
