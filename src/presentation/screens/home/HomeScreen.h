#pragma once

#include "presentation/screens/home/HomeModel.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class Clock;
class MedicineProvider;
class PullToRefresh;
class QScrollArea;
class ScreenRegistry;
class SettingsService;
class SyncEngine;

// The first tab: what the stock is worth, how many medicines and categories it holds, how many products
// run low and batches expire soon, which products need attention now, and the shortcuts of the day. The
// phone layout (below 900) is a navy header over cards and a list, and can be pulled down (or F5) to
// reload the stock view; the desktop layout is a page header, a row of cards, and the attention table
// beside the quick actions. Everything is recomputed from the stock view and the settings whenever
// either notifies; the dashboard stores and writes nothing.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    HomeScreen(MedicineProvider& stock, SettingsService& settings, SyncEngine& sync, ScreenRegistry& screens,
               const Clock& clock, QWidget* parent = nullptr);

    [[nodiscard]] bool isDesktopLayout() const { return m_desktop; }
    // The figures as last built.
    [[nodiscard]] const HomeModel& model() const { return m_model; }
    // Reloads the stock view, with the refresh ring while it runs.
    QCoro::Task<> refresh();
    [[nodiscard]] bool isRefreshing() const;

    // Builds again now, instead of at the next turn of the event loop.
    void rebuildNow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void scheduleRebuild();
    [[nodiscard]] HomeModel computeModel() const;
    [[nodiscard]] HomeActions makeActions();
    void openScreen(ScreenId id, const QVariant& argument, int maxWidth);
    QCoro::Task<> addMedicine();

    MedicineProvider& m_stock;
    SettingsService& m_settings;
    SyncEngine& m_sync;
    ScreenRegistry& m_screens;
    const Clock& m_clock;
    HomeModel m_model;
    QScrollArea* m_scroll;
    PullToRefresh* m_pull;
    bool m_desktop = false;
    bool m_rebuildPending = false;
};
