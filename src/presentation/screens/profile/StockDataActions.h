#pragma once

#include "presentation/platform/FileTypeGroup.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>

class Clock;
class FilePicker;
class MedicineProvider;
class ShareSheet;
class QWidget;

// The profile page's stock file rows: "Export as CSV" (the stock list handed to the share sheet) and
// "Restore JSON backup". Each runs at most once at a time: a click while it runs does nothing, since
// a second restore of the same file would add its stock twice.
class StockDataActions : public QObject {
    Q_OBJECT
public:
    static inline const QString kExportFailed = QStringLiteral("Could not export the stock list.");

    StockDataActions(MedicineProvider& stock, const Clock& clock, std::shared_ptr<FilePicker> files,
                     std::shared_ptr<ShareSheet> share, QWidget* screen);

    // The type group of the restore dialog.
    [[nodiscard]] static FileTypeGroup backupType();

    QCoro::Task<> exportCsv();
    QCoro::Task<> restoreJson();

    // The folder of exported files; empty (the default) is BackupService::defaultExportDir().
    void setExportDir(const QString& folder) { m_exportDir = folder; }

    [[nodiscard]] bool isExporting() const { return m_exporting; }
    [[nodiscard]] bool isRestoring() const { return m_restoring; }

private:
    MedicineProvider& m_stock;
    const Clock& m_clock;
    std::shared_ptr<FilePicker> m_files;
    std::shared_ptr<ShareSheet> m_share;
    QPointer<QWidget> m_screen;
    QString m_exportDir;
    bool m_exporting = false;
    bool m_restoring = false;
};
