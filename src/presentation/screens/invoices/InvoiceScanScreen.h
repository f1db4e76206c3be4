#pragma once

#include "core/Timer.h"
#include "data/models/Party.h"
#include "domain/InvoiceDraft.h"
#include "presentation/screens/invoices/InvoiceScanRequest.h"
#include "presentation/widgets/PopGuard.h"
#include "services/PickedFile.h"
#include "state/OutboxFlush.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AccountingApi;
class AppBar;
class AuthService;
class InvoiceReviewView;
class Clock;
class FilePicker;
class InvoicePickView;
class InvoiceScanService;
class MedicineProvider;
class QPushButton;
class QStackedWidget;
class ReviewBar;
class ScanWaitingView;
class SyncEngine;

// Brings one supplier bill into the shop: the chemist picks a photo or PDF of the bill, it is uploaded
// to the server's invoice reader, the screen follows the scan while the server reads it, and the read
// lines go under review. It also opens a scan uploaded through the supplier bills queue (followed
// while pending, reviewed when done) and a bill typed in by hand (`manual`).
//
// The screen is a set of stages, each with its own view in the body: pick, uploading, reading, and the
// review view for review and saving. Every step that waits (the picker, preparing the file, a request,
// the pause between polls) checks afterwards that the screen still follows the same scan in the same
// stage, so an answer that arrives late is dropped and only one poll loop runs. Leaving the screen
// sends nothing: an open scan stays in the supplier bills queue.
//
// Under review the chemist corrects, adds and removes lines, picks the supplier, and then adds the
// lines to the local stock or, with a supplier, records the bill as a purchase on the server. The
// draft is a value replaced on every change of lines; `draftNumber` counts those replacements (and new
// bills, and starting over), so an answer that was asked for an older draft (the supplier look-up, a
// duplicate check) can tell. A removal's UNDO belongs to the bill it was made on.
class InvoiceScanScreen : public QWidget, public PopGuard {
    Q_OBJECT
public:
    enum class Stage { pick, uploading, reading, review, saving };

    static constexpr std::chrono::milliseconds kPollWait{3000};
    // A poll loop gives up (and offers "Check again") after this long without a result.
    static constexpr std::chrono::seconds kPollPatience{960};
    // Offline polls in a row that show nothing; the next one stops the loop.
    static constexpr int kSilentOfflinePolls = 3;
    static constexpr int kBodyWidth = 720;

    // Chooses the bill's supplier: a party from the server's list, or none when dismissed.
    using SupplierPicker = std::function<QCoro::Task<std::optional<Party>>(
        QWidget* context, std::optional<QString> gstin, std::optional<QString> name)>;

    InvoiceScanScreen(InvoiceScanService& service, AuthService& auth, SyncEngine& sync,
                      MedicineProvider& stock, AccountingApi& accounts, const Clock& clock,
                      std::shared_ptr<FilePicker> files, InvoiceScanRequest request,
                      TimerFactory makeTimer = makeQtTimer, QWidget* parent = nullptr);
    ~InvoiceScanScreen() override;

    [[nodiscard]] bool mayPop() override;

    void setSupplierPicker(SupplierPicker picker) { m_pickSupplier = std::move(picker); }
    // Replaces the sync engine in the wait for queued changes before a purchase is recorded.
    void setOutboxSync(OutboxFlush::Sync sync) { m_outboxSync = std::move(sync); }

    [[nodiscard]] bool isManual() const { return m_manual; }
    [[nodiscard]] Stage stage() const { return m_stage; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] const std::optional<qint64>& scanId() const { return m_scanId; }
    [[nodiscard]] const std::optional<InvoiceDraft>& draft() const { return m_draft; }
    [[nodiscard]] const std::optional<QString>& error() const { return m_error; }
    [[nodiscard]] bool isOffline() const { return m_offline; }
    [[nodiscard]] bool canRetry() const { return m_canRetry; }
    [[nodiscard]] const std::optional<QString>& pollMessage() const { return m_pollMessage; }
    [[nodiscard]] const QString& invoiceNo() const { return m_invoiceNo; }
    [[nodiscard]] const std::optional<QDate>& invoiceDate() const { return m_invoiceDate; }
    [[nodiscard]] const QString& requestId() const { return m_requestId; }
    [[nodiscard]] InvoiceScanService& service() const { return m_service; }
    // A poll loop runs: it waits for its next poll or for the answer of one.
    [[nodiscard]] bool isPolling() const { return m_poll.has_value(); }
    [[nodiscard]] bool isWaitingToPoll() const { return m_pollTimer->isActive(); }

    [[nodiscard]] InvoicePickView* pickView() const { return m_pickView; }
    [[nodiscard]] ScanWaitingView* uploadingView() const { return m_uploadingView; }
    [[nodiscard]] ScanWaitingView* readingView() const { return m_readingView; }
    [[nodiscard]] InvoiceReviewView* reviewView() const { return m_reviewView; }
    [[nodiscard]] ReviewBar* reviewBar() const { return m_reviewBar; }
    [[nodiscard]] const std::optional<Party>& supplier() const { return m_supplier; }
    [[nodiscard]] bool accountsOnline() const { return m_accountsOnline; }
    [[nodiscard]] const QSet<QString>& duplicates() const { return m_duplicates; }
    [[nodiscard]] quint64 draftNumber() const { return m_draftNumber; }
    [[nodiscard]] const QHash<QString, QString>& lineIds() const { return m_lineIds; }
    // A duplicate check or supplier look-up is on its way.
    [[nodiscard]] bool isCheckingDuplicates() const { return m_duplicateChecks > 0; }
    [[nodiscard]] bool isFindingSupplier() const { return m_supplierLookUps > 0; }

    // The steps behind the controls; public for tests.
    QCoro::Task<> pick();
    QCoro::Task<> upload(PickedFile file, bool fromFilePicker);
    // Goes where the scan's status leads: review when done, the pick view when failed, else reading
    // with a new poll loop.
    void showScan(const InvoiceScan& scan);
    void checkAgain();
    QCoro::Task<> retryScan();
    void startManual();
    // Back to an empty pick view, forgetting the scan and its draft; a running poll loop ends.
    void startOver();
    // Hides the message bar showing and shows `text`.
    void toast(const QString& text);

    // The review (see the class comment); public for tests.
    QCoro::Task<> findSupplier();
    QCoro::Task<> checkDuplicates();
    QCoro::Task<> chooseSupplier();
    void clearSupplier();
    QCoro::Task<> pickInvoiceDate();
    QCoro::Task<> addItem();
    QCoro::Task<> edit(QString lineId);
    // Replaces the line of the same id with `edited` (matched to the stock when it has no product).
    void applyEdit(const InvoiceDraftLine& edited);
    void remove(const QString& lineId);
    QCoro::Task<> startOverAfterConfirm();
    QCoro::Task<> leaveAfterConfirm();
    // The review bar's main action: adds to stock, or records the purchase with a supplier.
    QCoro::Task<> save();
    QCoro::Task<> addToStock();
    QCoro::Task<> recordPurchase();
    QCoro::Task<bool> confirmDuplicates(int count);
    QCoro::Task<bool> confirmDiscard();
    void closeScan();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void refreshReading();
    void enterReview(InvoiceDraft draft);
    // How a change of lines touched the list: one row replaced, inserted or removed, or all of it.
    struct LineChange {
        enum Kind { all, replaced, inserted, removed } kind = all;
        int row = -1;
    };
    void setLines(QList<InvoiceDraftLine> lines, LineChange change);
    void refreshReview();
    // The bill under review changes (a new one, starting over): its UNDO goes with it.
    void forgetBill();
    // "Fix the …" for lines with problems, or none.
    [[nodiscard]] std::optional<QString> linesProblem() const;
    [[nodiscard]] int duplicateCount() const;
    [[nodiscard]] InvoiceDraftLine matchedToStock(InvoiceDraftLine line, bool takePackSize) const;
    void leave(const QString& message);
    void reconnect();
    void poll(qint64 id);
    QCoro::Task<> pollOnce(int run);
    [[nodiscard]] bool follows(qint64 id) const;

    InvoiceScanService& m_service;
    AuthService& m_auth;
    SyncEngine& m_sync;
    MedicineProvider& m_stock;
    AccountingApi& m_accounts;
    const Clock& m_clock;
    TimerFactory m_makeTimer;
    SupplierPicker m_pickSupplier;
    std::optional<OutboxFlush::Sync> m_outboxSync;
    std::shared_ptr<FilePicker> m_files;
    const bool m_manual;
    std::optional<InvoiceScan> m_givenScan;
    bool m_started = false;

    QString m_invoiceNo;
    std::optional<QDate> m_invoiceDate;
    QString m_requestId;
    // Draft line id → the product id given to that line's new product when the bill is recorded.
    QHash<QString, QString> m_lineIds;
    Stage m_stage = Stage::pick;
    std::optional<QString> m_error;
    bool m_offline = false;
    std::optional<qint64> m_scanId;
    QString m_scanStatus = QStringLiteral("queued");
    bool m_retrying = false;
    bool m_canRetry = false;
    std::optional<QString> m_pollMessage;
    std::optional<InvoiceDraft> m_draft;
    quint64 m_draftNumber = 0;
    // Raised with every bill put under review and every start over; an UNDO carries the one it was made on.
    quint64 m_billNumber = 0;
    std::optional<QString> m_undoText;
    std::optional<Party> m_supplier;
    bool m_accountsOnline = false;
    QSet<QString> m_duplicates;
    int m_duplicateRun = 0;
    int m_duplicateChecks = 0;
    int m_supplierLookUps = 0;

    // The running poll loop: its scan, start and offline failures in a row. A new loop (a new `run`)
    // replaces it; the one timer makes the pause between two polls.
    struct PollLoop {
        int run = 0;
        qint64 id = 0;
        QDateTime started;
        int offlineFailures = 0;
    };
    std::optional<PollLoop> m_poll;
    int m_pollRuns = 0;
    std::unique_ptr<Timer> m_pollTimer;

    AppBar* m_bar;
    QStackedWidget* m_body;
    InvoicePickView* m_pickView;
    ScanWaitingView* m_uploadingView;
    ScanWaitingView* m_readingView;
    QPushButton* m_cancel;
    QWidget* m_checkAgain;
    QPushButton* m_scanOther;
    InvoiceReviewView* m_reviewView;
    ReviewBar* m_reviewBar;
};
