// Pictures of the Valuation and Expiry tabs over seeded stock, at desktop and phone width in both
// themes, for looking at them, not a test:
//     QT_QPA_PLATFORM=offscreen report_screenshots     (writes PNG files to $REPORT_SHOTS or /tmp)
#include "../inventory/InventoryFixture.h"
#include "presentation/screens/reports/ExpirySection.h"
#include "presentation/screens/reports/StockValueSection.h"
#include "theme/AppTheme.h"

#include <QDir>
#include <QScrollArea>
#include <QTest>

namespace {

class ReportScreenshots : public InventoryFixture {
protected:
    void seed() {
        QList<Medicine> rows;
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
        };
        int i = 0;
        for (const auto& item : items) {
            Medicine m = batch(QStringLiteral("g%1").arg(i), QStringLiteral("gp%1").arg(i),
                               QString::fromUtf8(item.name), item.qty, kToday.addDays(item.days));
            m.category = QString::fromUtf8(item.category);
            m.purchasePrice = item.cost;
            m.sellingPrice = item.cost == 0 ? 60 : item.cost * 1.3;
            rows.append(m);
            ++i;
        }
        store(rows);
    }
    void shoot(const QString& name, bool dark, int width) {
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        showWindow(width, 900);
        QWidget* tab =
            name.startsWith(QStringLiteral("valuation"))
                ? static_cast<QWidget*>(new StockValueSection(*m_stock, *m_settings, m_clock, nullptr))
                : new ExpirySection(*m_stock, m_clock, nullptr);
        setRoot(tab);
        waitFor([tab] {
            auto* section = static_cast<ReportSection*>(tab);
            return !section->isLoading() && section->generation() > 0;
        });
        settle();
        QTest::qWait(50);
        settle();
        const QDir dir(qEnvironmentVariable("REPORT_SHOTS", QStringLiteral("/tmp")));
        const QString file =
            name + (dark ? QStringLiteral("_dark_") : QStringLiteral("_light_")) + QString::number(width);
        m_win->window->grab().save(dir.filePath(file + QStringLiteral(".png")));
        if (auto* content = tab->findChild<QWidget*>(QStringLiteral("reportContent")))
            content->grab().save(dir.filePath(file + QStringLiteral("_full.png")));
    }
};

TEST_F(ReportScreenshots, BothTabs) {
    seed();
    for (const bool dark : {false, true})
        for (const int width : {1200, 420}) {
            shoot(QStringLiteral("valuation"), dark, width);
            shoot(QStringLiteral("expiry"), dark, width);
        }
    AppTheme::apply(AppTheme::light());
}

} // namespace
