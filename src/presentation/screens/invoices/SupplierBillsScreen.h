#pragma once

#include "core/Timer.h"
#include "data/models/InvoiceScan.h"
#include "presentation/screens/invoices/SupplierBillDelegate.h"
#include "presentation/widgets/RowListView.h"
#include "services/PickedFile.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class AuthService;
class FilePicker;
class InvoiceScanService;
class KitButton;
class QVBoxLayout;
class ScreenRegistry;
class SupplierBillsModel;

// The queue of supplier bills waiting to be read by the server. The chemist adds many photos or PDFs
// at once; they are uploaded one after another, and the screen lists every open scan of the shop with
// its state, reloading itself every 5 seconds while any is still being read (or while the server cannot
// be reached). A ready bill opens in the invoice scan screen for review; a failed one can be tried again
// or removed. "Type a bill instead" opens the scan screen for a bill typed in by hand.
//
// Loads may overlap (the timer, Refresh, after an action); each cancels the pending reload when its
// answer arrives and may set a new one, so one reload at most is pending, and the answer that arrives
// last decides the list. An upload batch stops when the screen closes.
class SupplierBillsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kReloadWait{5000};

    SupplierBillsScreen(InvoiceScanService& service, AuthService& auth, ScreenRegistry& screens,
                        std::shared_ptr<FilePicker> files, TimerFactory makeTimer = makeQtTimer,
                        QWidget* parent = nullptr);
    ~SupplierBillsScreen() override;

    [[nodiscard]] const std::optional<QList<InvoiceScan>>& scans() const { return m_scans; }
    [[nodiscard]] const std::optional<QString>& error() const { return m_error; }
    [[nodiscard]] const std::optional<std::pair<int, int>>& progress() const { return m_progress; }
    [[nodiscard]] const QStringList& failures() const { return m_failures; }
    [[nodiscard]] bool isReloadPending() const;
    [[nodiscard]] SupplierBillsModel& model() const { return *m_model; }
    [[nodiscard]] RowListView* view() const { return m_view; }
    [[nodiscard]] SupplierBillDelegate& delegate() const { return *m_delegate; }

    // The steps behind the controls; public for tests.
    QCoro::Task<> load();
    QCoro::Task<> addBills();
    QCoro::Task<> upload(QList<PickedFile> files, bool fromFilePicker);
    QCoro::Task<> typeBill();
    QCoro::Task<> check(InvoiceScan scan);
    QCoro::Task<> retry(InvoiceScan scan);
    QCoro::Task<> remove(InvoiceScan scan);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void fitList();
    void onRow(int row, SupplierBillDelegate::Part part);

    InvoiceScanService& m_service;
    AuthService& m_auth;
    ScreenRegistry& m_screens;
    std::shared_ptr<FilePicker> m_files;
    bool m_started = false;
    bool m_opening = false;

    std::optional<QList<InvoiceScan>> m_scans;
    std::optional<QString> m_error;
    std::optional<std::pair<int, int>> m_progress;
    QStringList m_failures;
    std::unique_ptr<Timer> m_reload;

    KitButton* m_add;
    QVBoxLayout* m_banners;
    QWidget* m_spinner;
    QWidget* m_empty;
    SupplierBillsModel* m_model;
    SupplierBillDelegate* m_delegate;
    RowListView* m_view;
};
