#pragma once

#include "presentation/screens/shell/Tab.h"

#include <QWidget>

#include <functional>

class RailItem;

// The desktop's navigation rail on navy: the brand and an "Add medicine" button at the top when
// extended (a floating add button when collapsed), then the nine destinations. It scrolls when the
// window is too low for it.
class NavRail : public QWidget {
    Q_OBJECT
public:
    NavRail(bool extended, std::function<void(Tab)> onSelect, std::function<void()> onAdd,
            QWidget* parent = nullptr);

    void setExtended(bool extended);
    [[nodiscard]] bool isExtended() const { return m_extended; }
    void setSelectedTab(Tab tab);
    void setAlertCount(int count);

    [[nodiscard]] RailItem* item(Tab tab) const;
    // The add action of the current form: the "Add medicine" button or the floating add button.
    [[nodiscard]] QWidget* addButton() const { return m_add; }

    static constexpr int kExtendedWidth = 232;
    static constexpr int kCollapsedWidth = 92;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    bool m_extended;
    Tab m_selected = Tab::Home;
    int m_alertCount = 0;
    std::function<void(Tab)> m_onSelect;
    std::function<void()> m_onAdd;
    QWidget* m_content = nullptr;
    QWidget* m_add = nullptr;
    QList<RailItem*> m_items;
};
