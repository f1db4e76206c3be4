// Pictures of the reports page's four tabs over seeded stock and a profit report from the fake
// server, at desktop and phone width in both themes, for looking at them, not a test:
//     QT_QPA_PLATFORM=offscreen report_screenshots     (writes PNG files to $REPORT_SHOTS or /tmp)
#include "ReportsFixture.h"
#include "presentation/screens/reports/ProfitSection.h"
#include "presentation/screens/reports/ReportSection.h"
#include "presentation/screens/reports/ReportsScreen.h"
#include "theme/AppTheme.h"

#include <QDir>
#include <QTabBar>
#include <QTest>

namespace {

// Seeds stock and a profit route, then grabs each reports tab as a picture; nothing is asserted.
class ReportScreenshots : public ReportsFixture {
protected:
    void seed() {
        QList<Medicine> rows;
        // Each item is a name, a category, a quantity, an expiry as days from kToday (negative
        // means already expired, zero expires today) and a purchase price, where zero means no
        // purchase rate.
        const struct {
            const char* name;
            const char* category;
            int qty;
            int days;
            double cost;
        } items[] = {
            {"Dolo 650", "Antipyretic (Fever)", 120, 400, 24},
            {"Crocin Advance 500 mg", "Antipyretic (Fever)", 45, 12, 18},
            {"Azithral 500", "Antibiotic", 30, 75, 95},
            {"Amoxycillin and Potassium Clavulanate Dispersible Tablets IP 228.5 mg", "Antibiotic", 20, 200,
             110},
            {"Pantocid 40", "Antacid", 60, -3, 80},
            {"Zincovit", "Supplement", 90, -40, 0},
            {"Shelcal 500", "Supplement", 75, 0, 90},
            {"Montek LC", "Anti-allergic", 40, 500, 130},
            {"Telma 40", "Cardiac", 56, -70, 150},
            {"Glycomet GP 2", "Diabetic", 100, 900, 85},
            {"Ecosprin 75", "Cardiac", 8, 300, 4},
        };
        int i = 0;
        for (const auto& item : items) {
            Medicine m = batch(QStringLiteral("g%1").arg(i), QStringLiteral("gp%1").arg(i),
                               QString::fromUtf8(item.name), item.qty, kToday.addDays(item.days));
            m.category = QString::fromUtf8(item.category);
            m.purchasePrice = item.cost;
            // The selling price is 30% over cost, or 60 when there is no cost, so the MRP figures
            // are never zero.
            m.sellingPrice = item.cost == 0 ? 60 : item.cost * 1.3;
            rows.append(m);
            ++i;
        }
        store(rows);
        // The first product gets the long name to show wrapping, and the fourth day a negative
        // profit to show a loss column.
        Json report = profitJson(10, 14, 9, 23, 180);
        report["by_product"][0]["name"] =
            "Amoxycillin and Potassium Clavulanate Dispersible Tablets IP 228.5 mg";
        report["by_day"][3]["profit_paise"] = -1500;
        m_server.on("GET", "/reports/profit", FakeReply::json(200, report));
    }
    // The theme is applied before the window is shown, so each picture is taken at the given
    // width, a height of 900 and the chosen theme.
    void shoot(int tab, const QString& name, bool dark, int width) {
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        showWindow(width, 900);
        ReportsScreen* screen = reportsScreen();
        screen->tabBar()->setCurrentIndex(tab);
        settle();
        QWidget* page = screen->tabPage();
        // Waits until the tab's first figures have arrived: a stock section once it has a
        // generation and has stopped loading, the profit tab once it has a generation and no load
        // pending, any other page at once. The result is ignored, so a timeout still takes the
        // picture.
        waitFor([page] {
            if (auto* section = qobject_cast<ReportSection*>(page))
                return !section->isLoading() && section->generation() > 0;
            if (auto* profit = qobject_cast<ProfitSection*>(page))
                return profit->generation() > 0 && profit->pendingLoads() == 0;
            return true;
        });
        settle();
        // A short wait with a settle on each side lets late paints finish before the grab.
        QTest::qWait(200);
        settle();
        // Files go to the folder in REPORT_SHOTS, or /tmp when it is not set, named by tab, theme
        // and width.
        const QDir dir(qEnvironmentVariable("REPORT_SHOTS", QStringLiteral("/tmp")));
        const QString file =
            name + (dark ? QStringLiteral("_dark_") : QStringLiteral("_light_")) + QString::number(width);
        m_win->window->grab().save(dir.filePath(file + QStringLiteral(".png")));
        // Where the page has a content widget, that is also grabbed whole, beyond what the window
        // shows.
        if (auto* content = page->findChild<QWidget*>(QStringLiteral("reportContent")))
            content->grab().save(dir.filePath(file + QStringLiteral("_full.png")));
    }
};

TEST_F(ReportScreenshots, EveryTab) {
    seed();
    const QString names[] = {QStringLiteral("overview"), QStringLiteral("valuation"),
                             QStringLiteral("profit"), QStringLiteral("expiry")};
    // Sixteen pictures in all: two themes by two widths by four tabs.
    for (const bool dark : {false, true})
        for (const int width : {1200, 420})
            for (int tab = 0; tab < 4; ++tab)
                shoot(tab, names[tab], dark, width);
    // Puts the light theme back, so tests run after this in the same process start from it.
    AppTheme::apply(AppTheme::light());
}

} // namespace
