#pragma once

#include <QWidget>

#include <memory>

class PillChoice;
class QVBoxLayout;
class ScreenRegistry;
class ShareSheet;
struct AppServices;

// The reports page as far as it is built: the local reports, "Valuation" and "Expiry", one at a
// time under a row of pills. A tab is made afresh each time it is chosen, so it loads again and the
// valuation starts as of today.
//
// Object names for tests: "reportsPage", "reportTab_Valuation", "reportTab_Expiry".
class ReportTabsPage : public QWidget {
    Q_OBJECT
public:
    enum class Tab { valuation, expiry };

    ReportTabsPage(AppServices& services, std::shared_ptr<ShareSheet> sheet, QWidget* parent = nullptr);

    void show(Tab tab);
    [[nodiscard]] QWidget* current() const { return m_current; }

private:
    AppServices& m_services;
    std::shared_ptr<ShareSheet> m_sheet;
    PillChoice* m_valuation;
    PillChoice* m_expiry;
    QVBoxLayout* m_layout;
    QWidget* m_current = nullptr;
};

// Gives the registry's reports entry the page above.
void registerReportScreens(ScreenRegistry& screens);
