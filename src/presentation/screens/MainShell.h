#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class BottomBar;
class HomeScreen;
class NavRail;
class QFrame;
class QStackedWidget;
struct AppServices;

// The signed-in frame of the app: nine pages (Home, Inventory, Bills, Parties, Purchases, Reports, GST
// returns, Alerts, Profile) in one stack of which only the selected one shows. From 900 logical pixels
// a navigation rail on the left (extended with labels from 1100) offers all nine and "Add medicine";
// below 900 a bottom bar offers Home, Inventory, the add button, Bills and Alerts. Alerts carries the
// number of expiring and expired batches plus low products.
//
// Home, Inventory, Bills, Alerts and Profile are built once and keep their state; Parties, Purchases,
// Reports and GST returns are built each time they are selected and dropped when left, so they load
// afresh. The bills page learns whether it is the selected tab through its "active" property.
//
// It also asks the two sync questions that need the user, one dialog at a time.
class MainShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabCount = 9;
    static constexpr int kHomeTab = 0;
    static constexpr int kBillsTab = 2;
    static constexpr int kAlertsTab = 7;

    explicit MainShell(AppServices& services, QWidget* parent = nullptr);
    ~MainShell() override;

    [[nodiscard]] int selectedTab() const { return m_selected; }
    void selectTab(int tab);
    // The page shown for a tab now (an empty box for a dropped tab), or nullptr.
    [[nodiscard]] QWidget* tabPage(int tab) const;
    [[nodiscard]] int alertCount() const { return m_alertCount; }
    [[nodiscard]] bool dialogOpen() const { return m_dialogOpen; }
    [[nodiscard]] bool isRailShown() const;
    [[nodiscard]] NavRail* rail() const { return m_rail; }
    [[nodiscard]] BottomBar* bottomBar() const { return m_bottomBar; }
    [[nodiscard]] HomeScreen* home() const { return m_home; }
    // Pushes the sync page as a full page: the answer to a tap on a sync badge.
    void openSyncPage();

    // Tabs dropped while not selected.
    [[nodiscard]] static bool isBuiltOnlyWhileSelected(int tab) { return tab >= 3 && tab <= 6; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QWidget* buildTab(int tab);
    void placeTab(int tab, QWidget* page);
    void applyLayout();
    void refreshAlertCount();
    QCoro::Task<> addMedicine();
    QCoro::Task<> onSync();

    AppServices& m_services;
    int m_selected = 0;
    int m_alertCount = 0;
    bool m_dialogOpen = false;
    QStackedWidget* m_stack;
    QList<QWidget*> m_slots;
    QList<QPointer<QWidget>> m_pages;
    HomeScreen* m_home = nullptr;
    NavRail* m_rail;
    QFrame* m_divider;
    BottomBar* m_bottomBar;
};
