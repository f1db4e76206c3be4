#pragma once

#include "presentation/screens/shell/Tab.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class AuthService;
class BottomBar;
class Clock;
class HomeScreen;
class MedicineProvider;
class NavRail;
class QFrame;
class QStackedWidget;
class ScreenRegistry;
class SettingsService;
class SyncEngine;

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
    MainShell(AuthService& auth, MedicineProvider& stock, SettingsService& settings, SyncEngine& sync,
              ScreenRegistry& screens, const Clock& clock, QWidget* parent = nullptr);
    ~MainShell() override;

    [[nodiscard]] Tab selectedTab() const { return m_selected; }
    void selectTab(Tab tab);
    // The page shown for a tab now (an empty box for a dropped tab).
    [[nodiscard]] QWidget* tabPage(Tab tab) const;
    [[nodiscard]] int alertCount() const { return m_alertCount; }
    [[nodiscard]] bool dialogOpen() const { return m_dialogOpen; }
    [[nodiscard]] bool isRailShown() const;
    [[nodiscard]] NavRail* rail() const { return m_rail; }
    [[nodiscard]] BottomBar* bottomBar() const { return m_bottomBar; }
    [[nodiscard]] HomeScreen* home() const { return m_home; }

    // Tabs dropped while not selected.
    [[nodiscard]] static bool isBuiltOnlyWhileSelected(Tab tab) {
        return tab == Tab::Parties || tab == Tab::Purchases || tab == Tab::Reports || tab == Tab::GstReturns;
    }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QWidget* buildTab(Tab tab);
    void placeTab(Tab tab, QWidget* page);
    void applyLayout();
    void refreshAlertCount();
    QCoro::Task<> addMedicine();
    QCoro::Task<> onSync();

    AuthService& m_auth;
    MedicineProvider& m_stock;
    SettingsService& m_settings;
    SyncEngine& m_sync;
    ScreenRegistry& m_screens;
    const Clock& m_clock;
    Tab m_selected = Tab::Home;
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
