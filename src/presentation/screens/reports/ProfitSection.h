#pragma once

#include "data/models/ProfitReport.h"
#include "presentation/screens/reports/ProfitTexts.h"
#include "presentation/screens/reports/ReportPage.h"
#include "services/ReportDoc.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class AuthService;
class Clock;
class ReportsApi;
class ShareSheet;

// The "Profit" tab: the server's profit report for a range of days (this month, the last 7 days,
// last month or chosen dates of at most a year), with its totals, the sales without a purchase rate,
// a chart and a line per day, profit by category and by medicine, and the report's CSV and PDF
// export. It needs a session and a connection and says so when either is missing; it writes nothing.
//
// The first load starts after the tab is first shown; every range choice and "Try again" loads
// again. Loads may overlap: only the latest one's answer is shown. Nothing is sent while signed out.
//
// Object names for tests: "range_thisMonth", "range_last7", "range_lastMonth", "range_custom",
// "rangeText", "profitMessage", "profitSpinner", "profitCards", "costCards", "unknownCost",
// "dayChart", "dayList", "categoryBars", "productHeader", "productBars", "exportRow".
class ProfitSection : public ReportPage {
    Q_OBJECT
public:
    static constexpr int kShortList = 10;
    static constexpr int kUnknownLines = 8;
    static inline const QString kSignedOut = QStringLiteral("signed_out");
    static inline const QString kTooLong = QStringLiteral("Choose a range of at most a year.");

    // What failed: the status (0 offline, 401 with kSignedOut when signed out) and the sentence.
    struct Failure {
        int status = 0;
        QString message;
    };

    // `shareFolder` empty: ReportExport::shareFolder().
    ProfitSection(const ReportsApi& api, const AuthService& auth, const Clock& clock,
                  std::shared_ptr<ShareSheet> sheet, QString shareFolder = {}, QWidget* parent = nullptr);

    [[nodiscard]] ProfitRange range() const { return m_range; }
    [[nodiscard]] DateRange dates() const;
    [[nodiscard]] const std::optional<DateRange>& customRange() const { return m_customRange; }
    [[nodiscard]] const std::optional<ProfitReport>& report() const { return m_report; }
    [[nodiscard]] const std::optional<Failure>& failure() const { return m_error; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] quint64 generation() const { return m_loadGeneration; }
    // Requests sent whose answers have not come back yet (overtaken ones included).
    [[nodiscard]] int pendingLoads() const { return m_pending; }

    // Fetches and shows the report of the selected range.
    QCoro::Task<> load();
    // Selects a range (asking for the dates of a custom one) and loads.
    QCoro::Task<> pick(ProfitRange range);
    // Shows a report fetched elsewhere (the screenshots and the benchmark) as a load would, dropping
    // the loads under way; no load starts by itself afterwards.
    void showReport(ProfitReport report);

protected:
    void buildContent(QVBoxLayout* column) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildReport(QVBoxLayout* column, const ProfitReport& report);
    void buildDays(QVBoxLayout* column, const ProfitReport& report);
    QWidget* unknownCostBox(const ProfitReport& report);

    const ReportsApi& m_api;
    const AuthService& m_auth;
    const Clock& m_clock;
    std::shared_ptr<ShareSheet> m_sheet;
    QString m_shareFolder;
    ProfitRange m_range = ProfitRange::thisMonth;
    std::optional<DateRange> m_customRange;
    std::optional<ProfitReport> m_report;
    std::shared_ptr<const ReportDoc> m_doc; // the export of m_report, made with it
    std::optional<Failure> m_error;
    bool m_loading = false;
    bool m_showAllProducts = false;
    bool m_started = false;
    quint64 m_loadGeneration = 0;
    int m_pending = 0;
};
