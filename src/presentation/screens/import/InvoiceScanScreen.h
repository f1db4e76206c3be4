#pragma once

#include "core/Timer.h"
#include "domain/InvoiceDraft.h"
#include "presentation/screens/import/InvoiceScanRequest.h"
#include "presentation/widgets/PopGuard.h"
#include "services/PickedFile.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QHash>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class AppBar;
class AuthService;
class Clock;
class FilePicker;
class InvoicePickView;
class InvoiceScanService;
class MedicineProvider;
class QPushButton;
class QStackedWidget;
class ReadLinesView;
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

    InvoiceScanScreen(InvoiceScanService& service, AuthService& auth, SyncEngine& sync,
                      MedicineProvider& stock, const Clock& clock, std::shared_ptr<FilePicker> files,
                      InvoiceScanRequest request, TimerFactory makeTimer = makeQtTimer,
                      QWidget* parent = nullptr);
    ~InvoiceScanScreen() override;

    [[nodiscard]] bool mayPop() override;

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
    [[nodiscard]] ReadLinesView* reviewView() const { return m_reviewView; }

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void refreshReading();
    void enterReview(InvoiceDraft draft);
    void reconnect();
    void poll(qint64 id);
    QCoro::Task<> pollOnce(int run);
    [[nodiscard]] bool follows(qint64 id) const;

    InvoiceScanService& m_service;
    AuthService& m_auth;
    SyncEngine& m_sync;
    MedicineProvider& m_stock;
    const Clock& m_clock;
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
    ReadLinesView* m_reviewView;
};
