/*
 * Runs the two stock file actions as coroutines owned by the screen's object tree. Export writes
 * the stock repository to a CSV through BackupService and hands the file to the share sheet.
 * Restore asks the file picker for a backup, imports it, reloads the stock provider and reports
 * how many medicines were added. Each sets its busy flag first, so a call while it runs returns at
 * once. Failures are logged and shown as a profile message.
 */
#include "presentation/screens/profile/StockDataActions.h"

#include "core/Clock.h"
#include "presentation/platform/FilePicker.h"
#include "presentation/screens/profile/ProfileMessages.h"
#include "services/BackupService.h"
#include "services/ShareSheet.h"
#include "state/MedicineProvider.h"

#include <QDebug>
#include <QWidget>

#include <exception>

StockDataActions::StockDataActions(MedicineProvider& stock, const Clock& clock,
                                   std::shared_ptr<FilePicker> files, std::shared_ptr<ShareSheet> share,
                                   QWidget* screen)
    : QObject(screen)
    , m_stock(stock)
    , m_clock(clock)
    , m_files(std::move(files))
    , m_share(std::move(share))
    , m_screen(screen) {}

FileTypeGroup StockDataActions::backupType() {
    return {QStringLiteral("Quillora backup"),
            {QStringLiteral("application/json"), QStringLiteral("application/octet-stream")},
            {QStringLiteral("public.json")},
            {QStringLiteral("json")}};
}

QCoro::Task<> StockDataActions::exportCsv() {
    if (m_exporting)
        co_return;
    m_exporting = true;
    // After each suspension the screen that owns this object may have been destroyed; this pointer
    // tells.
    QPointer<StockDataActions> self(this);
    // Kept by this frame: the export may finish after the page is gone.
    const std::shared_ptr<ShareSheet> share = m_share;
    MedicineProvider* stock = &m_stock;
    const Clock& clock = m_clock;
    bool failed = false;
    try {
        BackupService backup(stock->repository(), *share, clock, m_exportDir);
        const QString file = co_await backup.exportCsv();
        QCoro::Task<> sharing = backup.share(file);
        co_await std::move(sharing);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Backup] export failed:" << e.what();
        failed = true;
    }
    // The code below touches members, so a destroyed object ends the coroutine here with no
    // message.
    if (!self)
        co_return;
    m_exporting = false;
    if (failed)
        showProfileMessage(m_screen, kExportFailed, true);
}

QCoro::Task<> StockDataActions::restoreJson() {
    if (m_restoring)
        co_return;
    m_restoring = true;
    QPointer<StockDataActions> self(this);
    // Local copies of the shared pointers keep the picker and share sheet alive for this frame,
    // even if the object goes.
    const std::shared_ptr<FilePicker> files = m_files;
    const std::shared_ptr<ShareSheet> share = m_share;
    MedicineProvider* stock = &m_stock;
    const QList<FileTypeGroup> types{backupType()};
    QCoro::Task<std::optional<QString>> picking =
        files->openFile(m_screen, QStringLiteral("Restore JSON backup"), types);
    const std::optional<QString> path = co_await std::move(picking);
    if (!self)
        co_return;
    // A cancelled dialog (no path) or a closed screen only clears the flag and shows no message.
    if (!path || !m_screen) {
        m_restoring = false;
        co_return;
    }
    int added = 0;
    bool failed = false;
    try {
        BackupService backup(stock->repository(), *share, m_clock);
        QCoro::Task<int> restoring = backup.importJson(*path);
        added = co_await std::move(restoring);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Backup] restore failed:" << e.what();
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        m_restoring = false;
        // Any import exception is shown as the not-a-backup message, for four seconds.
        showProfileMessage(m_screen, BackupService::kNotABackupMessage, true, std::chrono::seconds(4));
        co_return;
    }
    // The flag stays set until the provider has reloaded the imported stock, so a second restore
    // cannot start meanwhile.
    co_await stock->load();
    if (!self)
        co_return;
    m_restoring = false;
    // For example, an import that added 12 medicines shows "Imported 12 medicines".
    showProfileMessage(m_screen, QStringLiteral("Imported %1 medicines").arg(added), true);
}
