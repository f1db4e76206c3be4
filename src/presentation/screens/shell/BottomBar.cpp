/*
 * Builds the phone bottom bar as one row of five slots with equal stretch, left to right; the
 * middle slot is the add button. Each other slot is a NavItem kept in m_slots with its tab, and
 * setSelectedTab and setAlertCount update those items later. paintEvent paints only below the top
 * kRise pixels, so the add button, aligned to the top, shows above the white bar.
 */
#include "presentation/screens/shell/BottomBar.h"

#include "presentation/screens/shell/CenterAddButton.h"
#include "presentation/screens/shell/NavItem.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>

#include <optional>

BottomBar::BottomBar(Tab selectedTab, int alertCount, std::function<void(Tab)> onSelect,
                     std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("bottomBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 4);
    row->setSpacing(0);
    struct Entry {
        std::optional<Tab> tab; // none: the add button
        Glyph icon;
        const char* label;
    };
    // The array's order is the left-to-right order on screen.
    const Entry entries[] = {{Tab::Home, Glyph::Home, "Home"},
                             {Tab::Inventory, Glyph::GridView, "Inventory"},
                             {std::nullopt, Glyph::Add, ""},
                             {Tab::Bills, Glyph::ReceiptLong, "Bills"},
                             {Tab::Alerts, Glyph::Notifications, "Alerts"}};
    for (const Entry& e : entries) {
        // The add button is not recorded in m_slots, so item and setSelectedTab never touch it.
        if (!e.tab) {
            auto* add = new CenterAddButton(onAdd, this);
            add->setObjectName(QStringLiteral("centerAddButton"));
            row->addWidget(add, 1, Qt::AlignTop);
            continue;
        }
        const Tab tab = *e.tab;
        auto* item = new NavItem(
            e.icon, QString::fromUtf8(e.label), tab == selectedTab, tab == Tab::Alerts ? alertCount : 0,
            [onSelect, tab] { onSelect(tab); }, this);
        item->setObjectName(QStringLiteral("barItem%1").arg(tabIndex(tab)));
        // Items align to the bottom and the add button to the top, which lets the button reach
        // into the strip above the bar.
        row->addWidget(item, 1, Qt::AlignBottom);
        m_slots.append({tab, item});
    }
    // With kRise at 14, the bar is 76 tall: the 14 px strip plus 62 px of white bar.
    setFixedHeight(kRise + 62);
}

void BottomBar::setSelectedTab(Tab tab) {
    // A tab with no slot here, such as Profile, leaves every item deselected.
    for (const Slot& s : m_slots)
        s.item->setSelected(s.tab == tab);
}

void BottomBar::setAlertCount(int count) {
    // Does nothing if there is no Alerts slot.
    if (NavItem* alerts = item(Tab::Alerts))
        alerts->setBadgeCount(count);
}

NavItem* BottomBar::item(Tab tab) const {
    for (const Slot& s : m_slots) {
        if (s.tab == tab)
            return s.item;
    }
    return nullptr;
}

void BottomBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Leaves the top kRise strip unpainted.
    const QRect bar = rect().adjusted(0, kRise, 0, 0);
    p.fillRect(bar, AppTheme::fill(Qt::white));
    // A 1 px border line along the white bar's top edge.
    p.fillRect(QRect(bar.left(), bar.top(), bar.width(), 1), AppTheme::fill(AppTheme::line));
}
