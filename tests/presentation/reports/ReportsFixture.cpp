/*
 * Builds the reports test fixture on top of the inventory one. SetUp signs a session in against
 * the fake server, using a token built at run time from the server's port, and binds a reports
 * client that reads that session's token on each call. TearDown stops the window and the server
 * before releasing the clients, and releases them in reverse order. The helpers mount a profit tab
 * or the whole reports screen as the window root, read a named label's text, and build a
 * profit-report JSON body for the fake server to serve.
 */
#include "ReportsFixture.h"

#include "presentation/screens/reports/ProfitSection.h"
#include "presentation/screens/reports/ReportsScreen.h"
#include "presentation/widgets/PlainLabel.h"
#include "services/ReportExport.h"

void ReportsFixture::SetUp() {
    InventoryFixture::SetUp();
    // folder() places shared files under this temporary directory, so SetUp stops here if it could
    // not be created.
    ASSERT_TRUE(m_files.isValid());
    m_tokens->token = QStringLiteral("tok-") + QString::number(m_server.port());
    // Set before AuthService is built, so its init sees this preference along with the token put
    // in the shared in-memory store.
    m_prefs->setValue(QStringLiteral("auth_token_secure"), true);
    // The token store shares m_tokens with the fixture, so the token written above is the one the
    // service finds.
    m_auth = std::make_unique<AuthService>(QStringLiteral("dev-1"), *m_prefs,
                                           std::make_unique<InMemoryTokenStore>(m_tokens),
                                           ApiClientOptions{m_server.baseUrl(), 0.1});
    // Awaited to completion so the session is signed in before any client asks for a token.
    testsupport::awaitTask(m_auth->init());
    // The lambda below holds this raw pointer and asks for the token on every request, so it sees
    // later changes; no token becomes an empty string.
    AuthService* auth = m_auth.get();
    m_reports = std::make_unique<ReportsApi>(
        ApiClientOptions{m_server.baseUrl(), 0.1},
        ApiSession{[auth] { return auth->token().value_or(QString()); }, auth->sessionRejectedHook()});
    // The services bundle gets non-owning pointers; the fixture keeps ownership of both clients.
    m_services.auth = m_auth.get();
    m_services.reports = m_reports.get();
}

// The window goes first and events settle so pages end their pending loads. The server stops next
// and settles again so replies in flight finish. The reports client is released before auth
// because its session lambda points into the auth service.
void ReportsFixture::TearDown() {
    m_win.reset();
    settle();
    m_server.stop();
    settle();
    m_reports.reset();
    m_auth.reset();
    InventoryFixture::TearDown();
}

// A null api uses the fixture's client. The wait needs at least one load started (generation above
// zero) and none pending. It is an EXPECT, so a timeout is recorded but the tab is still returned.
ProfitSection* ReportsFixture::profitTab(const ReportsApi* api) {
    auto* tab = new ProfitSection(api ? *api : *m_reports, *m_auth, m_clock, m_share, folder());
    setRoot(tab);
    EXPECT_TRUE(waitFor([tab] { return tab->generation() > 0 && tab->pendingLoads() == 0; }));
    settle();
    return tab;
}

// Unlike profitTab, this returns at once without waiting for any tab's load.
ReportsScreen* ReportsFixture::reportsScreen() {
    auto* screen = new ReportsScreen(*m_stock, *m_settings, m_clock, *m_auth, *m_reports, m_share, folder());
    setRoot(screen);
    return screen;
}

// A null root or no matching PlainLabel both give an empty string.
QString ReportsFixture::labelText(const QWidget* root, const QString& name) {
    auto* label = root ? root->findChild<PlainLabel*>(name) : nullptr;
    return label ? label->text() : QString();
}

Json ReportsFixture::profitJson(int days, int products, int unknown, qint64 bills, qint64 units) {
    // A fixed start keeps every generated date the same from run to run.
    const QDate first(2026, 3, 1);
    Json report = Json::object();
    report["from"] = ReportExport::ymd(first.startOfDay()).toStdString();
    // days is clamped to at least 1 here only: days 0 gives from equal to to, with by_day empty.
    // For days 2, to is the day after from.
    report["to"] = ReportExport::ymd(first.addDays(std::max(days, 1) - 1).startOfDay()).toStdString();
    // Fixed totals, not sums of the rows below; only units, bills and the unknown-cost revenue
    // vary. For unknown 2 the latter is 10000, matching two lines of 5000.
    report["totals"] = {{"qty_units", units},
                        {"revenue_paise", 100000},
                        {"sales_paise", 112000},
                        {"cost_paise", 80000},
                        {"profit_paise", 20000},
                        {"margin_bp", 2000},
                        {"unknown_cost_revenue_paise", 5000 * unknown},
                        {"bills", bills}};
    Json byDay = Json::array();
    for (int i = 0; i < days; ++i)
        byDay.push_back({{"date", ReportExport::ymd(first.addDays(i).startOfDay()).toStdString()},
                         {"qty_units", 2},
                         {"revenue_paise", 10000},
                         {"profit_paise", 2000},
                         {"margin_bp", 2000},
                         {"bills", 1}});
    report["by_day"] = byDay;
    Json byProduct = Json::array();
    // Product 1 alone has a loss. For products 3, profits are 200, -500 and 600.
    for (int i = 0; i < products; ++i)
        byProduct.push_back({{"product_id", (QStringLiteral("p") + QString::number(i)).toStdString()},
                             {"name", (QStringLiteral("Medicine ") + QString::number(i)).toStdString()},
                             {"qty_units", i + 1},
                             {"revenue_paise", 1000 * (i + 1)},
                             {"profit_paise", i == 1 ? -500 : 200 * (i + 1)},
                             {"margin_bp", 2000}});
    report["by_product"] = byProduct;
    report["by_category"] = Json::array({{{"category", "Antibiotic"},
                                          {"qty_units", 4},
                                          {"revenue_paise", 4000},
                                          {"profit_paise", 800},
                                          {"margin_bp", 2000}}});
    Json lines = Json::array();
    for (int i = 0; i < unknown; ++i)
        lines.push_back(
            {{"name", (QStringLiteral("Loose ") + QString::number(i)).toStdString()},
             {"batch_no", i == 0 ? std::string() : (QStringLiteral("L") + QString::number(i)).toStdString()},
             {"qty_units", 1},
             {"revenue_paise", 5000}});
    report["unknown_cost"] = lines;
    return report;
}
