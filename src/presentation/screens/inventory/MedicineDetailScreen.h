#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

class RebuildScheduler;
class MedicineProvider;
class MovementHistory;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ScreenRegistry;
class SettingsService;

// The page of one stock batch: who it is and its status chips, its quantity with one-unit steps, its
// details and prices in the user's currency symbol, its 20 newest stock movements, and edit and delete
// (with "UNDO"). Everything is read again from the stock view and the settings whenever either
// notifies; the page itself writes nothing but through the stock view. When the batch is gone it shows
// only "Medicine not found".
class MedicineDetailScreen : public QWidget {
    Q_OBJECT
public:
    MedicineDetailScreen(MedicineProvider& stock, SettingsService& settings, const ScreenRegistry& screens,
                         QString medicineId, QWidget* parent = nullptr);

    void rebuildNow();
    [[nodiscard]] MovementHistory* history() const { return m_history; }

    // The buttons' actions.
    void step(int delta);
    void edit();
    QCoro::Task<> deleteBatch();

private:
    MedicineProvider& m_stock;
    SettingsService& m_settings;
    const ScreenRegistry& m_screens;
    QString m_medicineId;
    RebuildScheduler* m_rebuild = nullptr;
    bool m_deleting = false;
    QStackedWidget* m_pages;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    QWidget* m_cards = nullptr;
    MovementHistory* m_history;
};
