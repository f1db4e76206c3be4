#pragma once

#include "domain/reports/ExpiryLoss.h"
#include "presentation/screens/reports/BatchLineModel.h"
#include "presentation/screens/reports/ReportSection.h"
#include "services/ReportDoc.h"

#include <memory>
#include <optional>
#include <vector>

class Clock;
class ShareSheet;
class StatCard;

// The "Expiry" tab: stock about to expire (30, 60 and 90 days), stock already lost (expired and
// not written off, written off so far, by month of expiry) and the batches behind the figures, with
// the write-off of expired batches (one, or all at once) after a question that states the loss, and
// the report's CSV and PDF export. The write-off goes through the stock view, which reloads and so
// reloads this tab.
//
// Object names for tests: "windowCard" (one per window), "lossCards", "noCostNote", "expiredList",
// "writeOffAll", "monthCard", "noLoss", "expiringList", "exportRow".
class ExpirySection : public ReportSection {
    Q_OBJECT
public:
    static constexpr int kMonthsShown = 12;
    static inline const QString kWriteOffFailure = QStringLiteral("Could not write off the expired stock.");

    ExpirySection(MedicineProvider& stock, const Clock& clock, std::shared_ptr<ShareSheet> sheet,
                  QString shareFolder = {}, QWidget* parent = nullptr);
    ~ExpirySection() override;

    [[nodiscard]] const std::optional<ExpiryLoss>& loss() const { return m_loss; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    // Asks, then writes off these expired rows through the stock view; nothing while busy.
    QCoro::Task<> writeOff(std::vector<StockRow> rows);

    // "expires today", "expires in 1 day", "expires in 12 days".
    [[nodiscard]] static QString daysText(qint64 days);
    // The question: its title and its text.
    [[nodiscard]] static std::pair<QString, QString> question(const std::vector<StockRow>& rows);

    // What one load shows, made on a worker: the report, its export and the lines of its two lists.
    struct Loaded {
        ExpiryLoss loss;
        std::shared_ptr<const ReportDoc> doc;
        BatchLineModel::Shared expiredLines;
        BatchLineModel::Shared expiringLines;
    };
    [[nodiscard]] static Loaded prepare(const std::vector<StockRow>& rows, const QDateTime& now,
                                        const std::vector<WriteOff>& writeOffs);

protected:
    QCoro::Task<std::function<void()>> fetch() override;
    void buildContent(QVBoxLayout* column) override;

private:
    void buildBody(QVBoxLayout* column, const ExpiryLoss& loss);
    // Hands what is on show to a background thread to be freed: thousands of rows.
    void retire();

    const Clock& m_clock;
    std::shared_ptr<ShareSheet> m_sheet;
    QString m_shareFolder; // empty: ReportExport::shareFolder()
    std::optional<ExpiryLoss> m_loss;
    std::shared_ptr<const ReportDoc> m_doc; // the export of m_loss, made with it
    BatchLineModel::Shared m_expiredLines;
    BatchLineModel::Shared m_expiringLines;
    bool m_busy = false;
};
