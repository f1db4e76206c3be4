#pragma once

#include "domain/reports/StockValuation.h"
#include "presentation/screens/reports/BatchLineModel.h"
#include "presentation/screens/reports/ReportSection.h"
#include "services/ReportDoc.h"

#include <QDate>

#include <memory>
#include <optional>

class Clock;
class SettingsService;
class ShareSheet;
struct StockRow;

// The "Valuation" tab: the value of the stock as of today or of a past day the user picks (from
// the stock history, at today's prices), sellable, expiring and expired, by category and by batch,
// with its CSV and PDF export. Reloads on every change of the stock view; a reload keeps the
// figures on show until the new ones arrive, a date change shows the spinner.
//
// Object names for tests: "asOfHeading", "changeDate", "asOfToday", "historyNote", "stockCards",
// "expiryCards", "noCostNote", "categoryCard", "expiringList", "expiredList", "batchHeader",
// "batchList", "noBatches", "exportRow".
class StockValueSection : public ReportSection {
    Q_OBJECT
public:
    static constexpr int kShortList = 15;

    // `settings` gives the expiring window (read once per load); `clock` today.
    StockValueSection(MedicineProvider& stock, const SettingsService& settings, const Clock& clock,
                      std::shared_ptr<ShareSheet> sheet, QString shareFolder = {}, QWidget* parent = nullptr);
    ~StockValueSection() override;

    [[nodiscard]] const std::optional<QDate>& asOf() const { return m_asOf; }
    [[nodiscard]] const std::optional<StockValuation>& valuation() const { return m_valuation; }
    // Asks for a day (1 January 2020 to today) and reloads; today counts as "Today".
    QCoro::Task<> pickDate();
    // The chosen day: none (or today itself) means today. Reloads with the spinner.
    void setAsOf(std::optional<QDate> day);

    // The BatchLine texts of a row on a day: "Batch B1 · 12 strips · exp Mar 26".
    [[nodiscard]] static QString lineDetail(const StockRow& row, const QDateTime& day);

    // What one load shows, made on workers from the rows read: the valuation on the report day with
    // the expiring window, its export, and the lines of the three lists (every sellable batch).
    struct Loaded {
        StockValuation valuation;
        std::shared_ptr<const ReportDoc> doc;
        BatchLineModel::Shared expiringLines;
        BatchLineModel::Shared expiredLines;
        BatchLineModel::Shared sellableLines;
    };
    // The lines of the three lists of `loaded.valuation`.
    static void makeLines(Loaded& loaded);

protected:
    QCoro::Task<std::function<void()>> fetch() override;
    void buildContent(QVBoxLayout* column) override;

private:
    void buildBody(QVBoxLayout* column, const StockValuation& v);
    void retireValuation();

    const SettingsService& m_settings;
    const Clock& m_clock;
    std::shared_ptr<ShareSheet> m_sheet;
    QString m_shareFolder; // empty: ReportExport::shareFolder()
    std::optional<QDate> m_asOf;
    std::optional<StockValuation> m_valuation;
    std::shared_ptr<const ReportDoc> m_doc; // the export of m_valuation, made with it
    BatchLineModel::Shared m_expiringLines;
    BatchLineModel::Shared m_expiredLines;
    BatchLineModel::Shared m_sellableLines;
    bool m_showAll = false;
};
