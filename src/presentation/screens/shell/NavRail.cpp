/*
 * Builds the rail's contents inside a frameless scroll area and rebuilds them from scratch
 * whenever the extended state changes. The selected tab and the alert count are kept in members,
 * so each rebuild puts them back onto the new RailItems, and setSelectedTab and setAlertCount also
 * push them to the current items. Clicks leave through the onSelect and onAdd callbacks. The navy
 * background comes from paintEvent and shows through the transparent scroll area.
 */
#include "presentation/screens/shell/NavRail.h"

#include "presentation/screens/shell/RailItem.h"
#include "presentation/widgets/BrandMark.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

struct Destination {
    Glyph icon;
    const char* label;
};

// Indexed by tabIndex, so the entries must stay in the order of the Tab enum; the static_assert in
// rebuild checks only the count.
const Destination kDestinations[] = {
    {Glyph::Home, "Home"},
    {Glyph::GridView, "Inventory"},
    {Glyph::ReceiptLong, "Bills"},
    {Glyph::PeopleOutline, "Parties"},
    {Glyph::LocalShipping, "Purchases"},
    {Glyph::Insights, "Reports"},
    {Glyph::AccountBalance, "GST returns"},
    {Glyph::Notifications, "Alerts"},
    {Glyph::PersonOutline, "Profile"},
};

// %1 is the fill colour, %2 the corner radius in pixels and %3 the hover fill.
const QString kAddStyle = QStringLiteral(
    "QPushButton { background: %1; color: white; border: none; border-radius: %2px; font-size: 14px; "
    "font-weight: 700; padding: 0px 16px; text-align: left; }"
    "QPushButton:hover { background: %3; }"
    "QPushButton:focus { border: 2px solid white; }");

} // namespace

NavRail::NavRail(bool extended, std::function<void(Tab)> onSelect, std::function<void()> onAdd,
                 QWidget* parent)
    : QWidget(parent)
    , m_extended(extended)
    , m_onSelect(std::move(onSelect))
    , m_onAdd(std::move(onAdd)) {
    setObjectName(QStringLiteral("navRail"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // rebuild finds the scroll area by this name, so the name must be set before rebuild runs.
    scroll->setObjectName(QStringLiteral("navRailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent so that the navy painted by paintEvent shows behind the viewport and its content
    // widget.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    layout->addWidget(scroll);
    rebuild();
}

void NavRail::setExtended(bool extended) {
    if (extended == m_extended)
        return;
    m_extended = extended;
    rebuild();
}

void NavRail::setSelectedTab(Tab tab) {
    m_selected = tab;
    // Selects the item at tabIndex(tab) and clears every other one.
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setSelected(i == tabIndex(tab));
}

void NavRail::setAlertCount(int count) {
    // Stored first so that a later rebuild gives the new Alerts item the same count.
    m_alertCount = count;
    if (RailItem* alerts = item(Tab::Alerts))
        alerts->setBadgeCount(count);
}

RailItem* NavRail::item(Tab tab) const {
    const int i = tabIndex(tab);
    // Guards the index against m_items; after any rebuild the list holds one item per tab.
    return i < m_items.size() ? m_items[i] : nullptr;
}

void NavRail::rebuild() {
    setFixedWidth(m_extended ? kExtendedWidth : kCollapsedWidth);
    auto* scroll = findChild<QScrollArea*>(QStringLiteral("navRailScroll"));
    // The old items are deleted along with the old content in setWidget below; clearing the list
    // first keeps those pointers out of it.
    m_items.clear();
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setSpacing(2);
    const QString hover = AppTheme::brand.lighter(115).name();
    if (m_extended) {
        column->setContentsMargins(0, 20, 0, 16);
        auto* brandRow = new QHBoxLayout;
        brandRow->setContentsMargins(20, 0, 16, 0);
        brandRow->setSpacing(10);
        brandRow->addWidget(new BrandMark(34));
        brandRow->addWidget(new PlainLabel(QStringLiteral("Quillora"), AppTheme::display(Qt::white, 21)), 1);
        column->addLayout(brandRow);
        column->addSpacing(18);
        auto* add =
            new QPushButton(AppIcons::icon(Glyph::Add, Qt::white, 20), QStringLiteral("Add medicine"));
        add->setObjectName(QStringLiteral("railAddButton"));
        add->setCursor(Qt::PointingHandCursor);
        add->setFixedHeight(46);
        add->setIconSize(QSize(20, 20));
        add->setStyleSheet(kAddStyle.arg(AppTheme::brand.name()).arg(14).arg(hover));
        connect(add, &QPushButton::clicked, this, [this] { m_onAdd(); });
        auto* addRow = new QHBoxLayout;
        addRow->setContentsMargins(16, 0, 16, 0);
        addRow->addWidget(add);
        column->addLayout(addRow);
        column->addSpacing(18);
        m_add = add;
    } else {
        column->setContentsMargins(0, 18, 0, 16);
        auto* add = new QPushButton(AppIcons::icon(Glyph::Add, Qt::white, 24), QString());
        add->setObjectName(QStringLiteral("railAddFab"));
        // This button has no text, so the tooltip and accessible name carry its label.
        add->setToolTip(QStringLiteral("Add medicine"));
        add->setAccessibleName(QStringLiteral("Add medicine"));
        add->setCursor(Qt::PointingHandCursor);
        add->setFixedSize(52, 52);
        add->setIconSize(QSize(24, 24));
        // The appended rule comes later in the same sheet, so it overrides the padding and left
        // alignment from kAddStyle for the icon-only button.
        add->setStyleSheet(kAddStyle.arg(AppTheme::brand.name()).arg(16).arg(hover) +
                           QStringLiteral("QPushButton { padding: 0px; text-align: center; }"));
        connect(add, &QPushButton::clicked, this, [this] { m_onAdd(); });
        column->addWidget(add, 0, Qt::AlignHCenter);
        column->addSpacing(16);
        m_add = add;
    }
    static_assert(std::size(kDestinations) == kAllTabs.size());
    for (const Tab tab : kAllTabs) {
        const Destination& d = kDestinations[tabIndex(tab)];
        // Each item is created in the current form; only the Alerts item gets the stored count,
        // and the others keep 0.
        auto* item = new RailItem(d.icon, QString::fromUtf8(d.label), m_extended);
        item->setObjectName(QStringLiteral("railItem%1").arg(tabIndex(tab)));
        item->setSelected(tab == m_selected);
        if (tab == Tab::Alerts)
            item->setBadgeCount(m_alertCount);
        // The tab is captured by value, so each item reports its own destination; the rail never
        // selects the item itself.
        connect(item, &QAbstractButton::clicked, this, [this, tab] { m_onSelect(tab); });
        column->addWidget(item, 0, m_extended ? Qt::Alignment() : Qt::AlignHCenter);
        m_items.append(item);
    }
    // The stretch keeps the items packed at the top when the window is taller than the rail.
    column->addStretch(1);
    scroll->setWidget(m_content); // deletes the previous content
    m_content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // Shown explicitly because a widget set into an already visible scroll area would otherwise
    // stay hidden.
    m_content->show();
}

void NavRail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppTheme::navy);
}
