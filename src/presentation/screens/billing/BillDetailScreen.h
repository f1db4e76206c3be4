#pragma once

#include "data/db/DatabaseHelper.h"
#include "data/models/Bill.h"
#include "presentation/platform/PlatformSeams.h"
#include "presentation/screens/billing/BillDetailRequest.h"
#include "services/ApiOutcome.h"
#include "services/invoice/InvoiceLayout.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ActionTiles;
class AppBar;
class IconButton;
class InvoiceActions;
class QMenu;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
struct AppServices;

// One saved sales bill as the server holds it, with its actions: print, save or share the PDF
// invoice, WhatsApp the customer, cancel, edit, return items and mark as paid. Opened with the bill
// (right after saving it) or with its id, which it fetches. Nothing of the bill is stored on the
// device; after an action that changed it on the server it is fetched again.
//
// Closes with the text "new-bill" when the saved banner's "New bill" is pressed, with nothing
// otherwise.
class BillDetailScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 760;
    static inline const QString kNewBillResult = QStringLiteral("new-bill");

    // `db` holds the local stock a cancel writes back into.
    BillDetailScreen(AppServices& services, BillDetailRequest request, DatabaseHelper& db,
                     PlatformSeams seams, QWidget* parent = nullptr);
    ~BillDetailScreen() override;

    [[nodiscard]] const std::optional<Bill>& bill() const { return m_bill; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QMenu* menu() const { return m_menu; }
    [[nodiscard]] IconButton* menuButton() const { return m_menuButton; }
    [[nodiscard]] ActionTiles* tiles() const { return m_tiles; }

    // The routines behind the controls; public for tests.
    QCoro::Task<> load();
    QCoro::Task<std::optional<InvoiceLayout>> pickLayout(QString title);
    QCoro::Task<> print();
    QCoro::Task<> save();
    QCoro::Task<> share();
    QCoro::Task<> whatsApp();
    QCoro::Task<> cancel();
    QCoro::Task<> edit();
    QCoro::Task<> returnItems();
    QCoro::Task<> markPaid();
    void newBill();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void setBusy(bool busy);
    void toast(const QString& text);
    [[nodiscard]] QWidget* actionsBlock(const Bill& bill);
    void fillMenu();
    QCoro::Task<> run(std::function<QCoro::Task<>()> task, QString failureText);
    QCoro::Task<bool> askCancel(const Bill& bill, QString* reason);

    AppServices& m_services;
    DatabaseHelper& m_db;
    std::optional<Bill> m_bill;
    QString m_billId;
    bool m_justCreated = false;
    bool m_replayed = false;
    bool m_started = false;
    bool m_loading = false;
    bool m_busy = false;
    std::optional<ApiOutcome<Bill>> m_failure;
    PlatformSeams m_seams;
    std::unique_ptr<InvoiceActions> m_invoice;

    AppBar* m_appBar;
    IconButton* m_menuButton;
    QMenu* m_menu;
    QStackedWidget* m_body;
    QWidget* m_spinner;
    QPointer<QWidget> m_notice;
    QScrollArea* m_scroll;
    QWidget* m_content = nullptr;
    QProgressBar* m_busyBar;
    ActionTiles* m_tiles = nullptr;
    QWidget* m_payButton = nullptr;
};
