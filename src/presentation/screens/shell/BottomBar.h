#pragma once

#include <QWidget>

#include <functional>

class NavItem;

// The phone's bottom bar: Home, Inventory, the raised add button, Bills and Alerts (with the alert
// count) on a white bar with a thin top border. Tapping a slot selects its tab.
class BottomBar : public QWidget {
    Q_OBJECT
public:
    BottomBar(int selectedTab, int alertCount, std::function<void(int)> onSelect, std::function<void()> onAdd,
              QWidget* parent = nullptr);

    void setSelectedTab(int tab);
    void setAlertCount(int count);

    // The slot for a tab (0, 1, 2 or 7), or nullptr.
    [[nodiscard]] NavItem* item(int tab) const;

    // The transparent strip above the white bar that the add button rises into.
    static constexpr int kRise = 14;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Slot {
        int tab;
        NavItem* item;
    };
    QList<Slot> m_slots;
};
