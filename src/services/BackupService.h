#pragma once

#include "core/Clock.h"
#include "domain/Medicine.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <stdexcept>

class MedicineRepository;
class ShareSheet;

// Why a restore file was refused; what() is for the log, the screen shows kNotABackupMessage.
class BackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Moves stock between the local store and files: the stock CSV export for spreadsheets, handed to
// the share sheet, and the restore of a JSON backup ({"medicines": [rows in Medicine::toMap keys]}).
//
// A restore reads and checks every row before it stores any, then stores them all in one
// transaction, so a refused file stores nothing and retrying cannot double the stock.
//
//     MedicineRepository repo(database, clock);
//     BackupService backup(repo, shareSheet, clock);
//     co_await backup.share(co_await backup.exportCsv());
//     const int added = co_await backup.importJson(path); // throws BackupError or a store error
class BackupService {
public:
    static constexpr qint64 kMaxBackupBytes = 50LL * 1024 * 1024;
    // A larger file is refused while it is decoded, before it takes much memory.
    static constexpr qint64 kMaxBackupRows = 200'000;
    // Every JSON value counts (a row of all 21 fields is 22); room for rows and a little more.
    static constexpr qint64 kMaxBackupValues = kMaxBackupRows * 32;
    static inline const QString kShareText = QStringLiteral("Medicine stock (CSV)");
    static inline const QString kNotABackupMessage = QStringLiteral(
        "This is not a Quillora backup. For Excel or CSV files use \"Import stock from Excel / CSV\".");

    // `exportDir` empty: defaultExportDir(). The repository and the share sheet must outlive the
    // service.
    BackupService(MedicineRepository& repository, ShareSheet& shareSheet, const Clock& clock,
                  QString exportDir = {});

    // Writes every live batch to "quillora_yyyyMMdd_HHmm.csv" in the export folder (made with mode
    // 0700 when missing) and answers its path. Failures throw.
    QCoro::Task<QString> exportCsv();
    // Hands the file to the share sheet with kShareText.
    QCoro::Task<> share(QString file);
    // Restores a backup file; answers the number of batches added. Throws BackupError for a file
    // that is not a readable backup, or the store's error.
    QCoro::Task<int> importJson(QString file);

    // A per-user folder for exported files, in the user's cache location.
    [[nodiscard]] static QString defaultExportDir();

    // The CSV text of these rows (header first, CR LF between rows, none after the last).
    [[nodiscard]] static QByteArray csv(const QList<Medicine>& rows);
    // The batches a backup file's bytes would store: new ids, no product id, pack size 1, not
    // deleted, no HSN code or GST rate; rows marked deleted left out. Throws BackupError.
    [[nodiscard]] static QList<Medicine> parseBackup(const QByteArray& bytes);

private:
    MedicineRepository& m_repository;
    ShareSheet& m_shareSheet;
    const Clock& m_clock;
    QString m_exportDir;
};
