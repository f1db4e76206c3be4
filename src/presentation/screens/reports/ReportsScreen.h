#pragma once

#include <QCoroTask>
#include <QWidget>

#include <memory>

class AppBar;
class AuthService;
class Clock;
class IconButton;
class MedicineProvider;
class QTabBar;
class QVBoxLayout;
class ReportsApi;
class SettingsService;
class ShareSheet;

// The reports page: "Overview", "Valuation", "Profit" and "Expiry" under a scrollable tab bar, always
// opening on "Overview". A tab is made afresh each time it is chosen and deleted when left, so the
// Valuation tab starts as of today again and the Profit tab loads again. On the Overview tab the app
// bar offers "Export PDF", the overview as "quillora_report.pdf" through the share sheet; a failure
// is logged and told as "Could not export the report.". A change of the settings keeps the tab.
//
// Object names for tests: "reportsScreen", "reportTabs", "exportOverviewPdf"; the tabs are
// "overviewSection", "stockValueSection", "profitSection" and "expirySection".
class ReportsScreen : public QWidget {
    Q_OBJECT
public:
    enum Tab { OverviewTab = 0, ValuationTab, ProfitTab, ExpiryTab };

    // `shareFolder` empty: ReportExport::shareFolder().
    ReportsScreen(MedicineProvider& stock, SettingsService& settings, const Clock& clock,
                  const AuthService& auth, const ReportsApi& reports, std::shared_ptr<ShareSheet> sheet,
                  QString shareFolder = {}, QWidget* parent = nullptr);

    [[nodiscard]] int currentTab() const;
    [[nodiscard]] QWidget* tabPage() const { return m_page; }
    [[nodiscard]] QTabBar* tabBar() const { return m_tabs; }
    // Builds the overview PDF from the stock view now and shares it.
    QCoro::Task<> exportPdf();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showTab(int index);
    void rebuild();

    MedicineProvider& m_stock;
    SettingsService& m_settings;
    const Clock& m_clock;
    const AuthService& m_auth;
    const ReportsApi& m_reports;
    std::shared_ptr<ShareSheet> m_sheet;
    QString m_shareFolder;
    AppBar* m_bar;
    IconButton* m_pdf;
    QTabBar* m_tabs;
    QVBoxLayout* m_body;
    QWidget* m_page = nullptr;
};
