#pragma once

#include "domain/MedicineStatus.h"

#include <QList>
#include <QWidget>

class RebuildScheduler;
class IconButton;
class MedicineProvider;
class QVBoxLayout;
class ScreenRegistry;
struct Medicine;

// What needs the chemist's attention now, in three sections: batches in stock that have expired,
// batches in stock expiring within the warning window, and products at or below their low-stock
// threshold. The phone shows one scrolling list of the non-empty sections; the desktop three panels
// side by side, each scrolling by itself; with nothing to show, "All good". Tiles are painted rows of
// list views; an expiry tile opens its batch page, a low-stock tile its product page. The back arrow
// shows only when the screen was opened as a page.
//
// Object names for tests: "alertsBack", "allGood", "section_expired", "section_expiring",
// "section_lowStock" (each holding a "sectionList" view or a "sectionEmpty" text).
class AlertsScreen : public QWidget {
    Q_OBJECT
public:
    AlertsScreen(MedicineProvider& stock, const ScreenRegistry& screens, QWidget* parent = nullptr);

    [[nodiscard]] bool isDesktopLayout() const { return m_desktop; }
    void rebuildNow();

    // "3 days ago", "1 day ago", "Today", "1 day left", "5 days left".
    [[nodiscard]] static QString daysLabel(const MedicineStatus& status);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void openBatch(const QString& batchId);
    void openProduct(const QString& productId);

    MedicineProvider& m_stock;
    const ScreenRegistry& m_screens;
    bool m_desktop = false;
    RebuildScheduler* m_rebuild = nullptr;
    IconButton* m_back;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_layout;
};
