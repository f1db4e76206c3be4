// The reports page and its overview tab over a stock database, driven through the window.
#include "ReportsFixture.h"

#include "domain/ProductStock.h"
#include "domain/reports/StockOverview.h"
#include "presentation/screens/reports/BarRow.h"
#include "presentation/screens/reports/ExpirySection.h"
#include "presentation/screens/reports/ExportRow.h"
#include "presentation/screens/reports/OverviewSection.h"
#include "presentation/screens/reports/ProfitSection.h"
#include "presentation/screens/reports/ReportsScreen.h"
#include "presentation/screens/reports/StockValueSection.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/StatCard.h"
#include "support/WindowClicks.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTabBar>
#include <QTest>

using testsupport::clickThroughWindow;

namespace {

// Adds helpers that drive the reports screen as a user would and find its parts by accessible
// name.
class ReportsScreenTest : public ReportsFixture {
protected:
    // Clicks the centre of the tab's rectangle, then settles so the new page is built before the
    // caller looks at it.
    void selectTab(ReportsScreen* screen, int index) {
        QTabBar* tabs = screen->tabBar();
        clickThroughWindow(tabs, Qt::LeftButton, tabs->tabRect(index).center());
        settle();
    }
    // The card of the page labelled `label`, or nullptr.
    static StatCard* card(QWidget* page, const QString& label) {
        // Matching needs ": " right after the label, so "Expired" does not pick the "Expired
        // value: ₹0" card.
        for (StatCard* c : page->findChildren<StatCard*>())
            if (c->accessibleName().startsWith(label + QStringLiteral(": ")))
                return c;
        return nullptr;
    }
    // Each id is its own product ("p-" plus id), with qty units expiring `days` after kToday. A
    // negative `days` makes an already-expired batch.
    Medicine categorised(const QString& id, const QString& category, int qty = 10, int days = 300) const {
        Medicine m =
            batch(id, QStringLiteral("p-") + id, QStringLiteral("Med ") + id, qty, kToday.addDays(days));
        m.category = category;
        return m;
    }
};

// a's batches group under one product, and its category comes from a1 (day 2 before day 20),
// trimmed. That gives Antibiotic 2 (a, c), Uncategorised 1 (b), Cardiac 1 (d), largest first.
TEST(StockOverviewTest, CategoriesCountProductsByTheirFirstBatchMostFirst) {
    const auto row = [](const char* id, const char* product, const char* category, int expiryDay) {
        Medicine m;
        m.id = QString::fromLatin1(id);
        m.productId = QString::fromLatin1(product);
        m.name = QString::fromLatin1(product);
        m.category = QString::fromLatin1(category);
        m.expiryDate = QDateTime(QDate(2026, 4, expiryDay), QTime(0, 0));
        return m;
    };
    // Product a's first batch (earliest expiry) is "Antibiotic"; b's blank category is "Uncategorised".
    const QList<ProductStock> products = ProductStock::group(
        {row("a2", "a", "Cardiac", 20), row("a1", "a", " Antibiotic ", 2), row("b1", "b", "  ", 3),
         row("c1", "c", "Antibiotic", 4), row("d1", "d", "Cardiac", 5)});
    EXPECT_EQ(StockOverview::byCategory(products), (QList<CategoryCount>{{QStringLiteral("Antibiotic"), 2},
                                                                         {QStringLiteral("Uncategorised"), 1},
                                                                         {QStringLiteral("Cardiac"), 1}}));
    // The largest count of an empty list is zero.
    EXPECT_EQ(StockOverview::largest({}), 0);
}

TEST_F(ReportsScreenTest, ExportPdfFollowsTheTabAndTabsAreMadeAfresh) {
    store({categorised(QStringLiteral("a"), QStringLiteral("Antibiotic"))});
    m_server.on("GET", "/reports/profit", FakeReply::json(200, profitJson(2)));
    ReportsScreen* screen = reportsScreen();
    // The PDF button belongs to the screen, not the page, and is shown only while the Overview tab
    // is current.
    auto* pdf = screen->findChild<IconButton*>(QStringLiteral("exportOverviewPdf"));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(screen->currentTab(), ReportsScreen::OverviewTab);
    EXPECT_TRUE(pdf->isVisible());
    EXPECT_EQ(pdf->toolTip(), QStringLiteral("Export PDF"));

    selectTab(screen, ReportsScreen::ValuationTab);
    EXPECT_FALSE(pdf->isVisible());
    auto* valuation = qobject_cast<StockValueSection*>(screen->tabPage());
    ASSERT_NE(valuation, nullptr);
    ASSERT_TRUE(
        waitFor([valuation] { return valuation->valuation().has_value() && !valuation->isLoading(); }));
    // Changing the date starts a fresh load, so the wait repeats before leaving the tab with a
    // non-default date.
    valuation->setAsOf(kToday.addDays(-5));
    ASSERT_TRUE(
        waitFor([valuation] { return valuation->valuation().has_value() && !valuation->isLoading(); }));

    selectTab(screen, ReportsScreen::ProfitTab);
    auto* profit = qobject_cast<ProfitSection*>(screen->tabPage());
    ASSERT_NE(profit, nullptr);
    ASSERT_TRUE(waitFor([profit] { return profit->report().has_value(); }));
    // Leaving the Valuation tab destroys its page; none remains once Profit shows.
    EXPECT_EQ(screen->findChildren<StockValueSection*>().size(), 0);

    selectTab(screen, ReportsScreen::ValuationTab);
    valuation = qobject_cast<StockValueSection*>(screen->tabPage());
    ASSERT_NE(valuation, nullptr);
    // The returning page is new: its date is back to none and its heading reads today, so the
    // earlier setAsOf did not carry over.
    EXPECT_EQ(valuation->asOf(), std::nullopt);
    ASSERT_TRUE(waitFor([valuation] { return valuation->valuation().has_value(); }));
    settle();
    EXPECT_EQ(labelText(valuation, QStringLiteral("asOfHeading")), QStringLiteral("As of today"));

    selectTab(screen, ReportsScreen::OverviewTab);
    EXPECT_TRUE(pdf->isVisible());
    EXPECT_NE(qobject_cast<OverviewSection*>(screen->tabPage()), nullptr);
}

// A load that waits (here behind a held database) shows the tab's spinner from the click on, not a
// blank page until the event loop gets round to showing it; and so does a rebuild for another day.
TEST_F(ReportsScreenTest, ATabShowsItsLoadingStateTheMomentItOpens) {
    store({categorised(QStringLiteral("a"), QStringLiteral("Antibiotic"))});
    ReportsScreen* screen = reportsScreen();
    settle();
    // The semaphore starts at zero, so the job below blocks in acquire and holds the database
    // until a release.
    QSemaphore gate;
    QCoro::Task<> held = m_db.helper().run([&gate](SqliteConnection&) { gate.acquire(); });
    auto open = qScopeGuard([&gate] { gate.release(); }); // also when a check below fails
    const auto spinnerShown = [screen] {
        QWidget* page = screen->tabPage();
        auto* spinner = page ? page->findChild<QWidget*>(QStringLiteral("reportSpinner")) : nullptr;
        return page && page->isVisible() && spinner && spinner->isVisible();
    };

    // No settle follows the click, so the spinner must already be visible when the click returns.
    for (const int tab : {ReportsScreen::ValuationTab, ReportsScreen::ExpiryTab}) {
        SCOPED_TRACE(tab);
        QTabBar* tabs = screen->tabBar();
        clickThroughWindow(tabs, Qt::LeftButton, tabs->tabRect(tab).center());
        EXPECT_TRUE(spinnerShown());
    }
    auto* valuation = qobject_cast<StockValueSection*>(screen->tabPage());
    EXPECT_EQ(valuation, nullptr); // the Expiry tab is on show
    // Returning to Valuation builds a fresh page whose load is again blocked behind the held
    // database.
    clickThroughWindow(screen->tabBar(), Qt::LeftButton,
                       screen->tabBar()->tabRect(ReportsScreen::ValuationTab).center());
    valuation = qobject_cast<StockValueSection*>(screen->tabPage());
    ASSERT_NE(valuation, nullptr);
    // A new date while the first load still waits must keep the spinner on show.
    valuation->setAsOf(kToday.addDays(-3));
    EXPECT_TRUE(spinnerShown());

    // The guard is dismissed so the semaphore is released exactly once. The held job then ends and
    // the valuation load can finish.
    open.dismiss();
    gate.release();
    testsupport::awaitTask(std::move(held));
    ASSERT_TRUE(
        waitFor([valuation] { return valuation->valuation().has_value() && !valuation->isLoading(); }));
}

// The tabs stand on a rule across the page: a report scrolled up passes under the rule, never straight
// under the selected tab's underline.
// Tab reaches the tab bar as it does any control: the current tab shows the ring, in both themes, clear
// of its underline, and the ring goes with the tab the arrow keys choose. Inside the ring the tab is drawn
// as without the focus: the style draws no focus mark of its own under the ring.
TEST_F(ReportsScreenTest, TheFocusedTabShowsTheRingInBothThemes) {
    store({categorised(QStringLiteral("a"), QStringLiteral("Antibiotic"))});
    ReportsScreen* screen = reportsScreen();
    QTabBar* tabs = screen->tabBar();
    auto* pdf = screen->findChild<IconButton*>(QStringLiteral("exportOverviewPdf"));
    ASSERT_NE(pdf, nullptr);
    // Themes are applied globally, so this restores light for later tests even when a check fails.
    const auto lightAgain = qScopeGuard([] { AppTheme::apply(AppTheme::light()); });
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        tabs->setCurrentIndex(ReportsScreen::OverviewTab);
        settle();
        // Focus starts on the PDF button, so one Tab press moves it to the tab bar, as the ASSERT
        // below requires.
        pdf->setFocus();
        // Grabbed before the tab bar has focus, for the pixel-by-pixel comparison inside the ring.
        const QImage unfocused = tabs->grab().toImage();
        QTest::keyClick(screen->window()->windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), tabs);
        EXPECT_TRUE(FocusRing::shows(tabs));
        // Inside the ring (2 px) and its halo (2 px), with a pixel to spare for their smoothed edges, and
        // above the chosen tab's underline.
        const QRect inside = tabs->tabRect(ReportsScreen::OverviewTab).adjusted(6, 6, -6, -10);
        const QImage focused = tabs->grab().toImage();
        int marked = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                // Logical coordinates are scaled to device pixels so the check holds on high-DPI
                // grabs: at ratio 2, point (10, 5) reads pixel (20, 10).
                const QPoint at(qRound(x * focused.devicePixelRatio()),
                                qRound(y * focused.devicePixelRatio()));
                marked += focused.pixel(at) != unfocused.pixel(at) ? 1 : 0;
            }
        EXPECT_EQ(marked, 0) << "pixels inside the ring drawn otherwise than without the focus";

        const FocusRing::Colours colours = FocusRing::colours(dark);
        // The first pass checks Overview. The Right arrow then makes Valuation current, which the
        // ASSERT confirms, and the ring must follow it.
        for (const int current : {ReportsScreen::OverviewTab, ReportsScreen::ValuationTab}) {
            SCOPED_TRACE(current);
            ASSERT_EQ(tabs->currentIndex(), current);
            const QImage shot = tabs->grab().toImage();
            const auto at = [&shot](int x, int y) {
                return shot.pixelColor(qRound(x * shot.devicePixelRatio()),
                                       qRound(y * shot.devicePixelRatio()));
            };
            for (const int index : {ReportsScreen::OverviewTab, ReportsScreen::ValuationTab}) {
                const QRect tab = tabs->tabRect(index);
                const int x = tab.center().x();
                if (index == current) {
                    // Just inside the tab's top edge lies the ring, two pixels further down its
                    // halo, and one pixel above the bottom the brand underline.
                    EXPECT_EQ(at(x, tab.top() + 1), colours.ring);
                    EXPECT_EQ(at(x, tab.top() + 3), colours.halo);
                    EXPECT_EQ(at(x, tab.bottom() - 1), AppTheme::brand) << "the chosen tab's underline";
                } else {
                    EXPECT_NE(at(x, tab.top() + 1), colours.ring);
                }
            }
            QTest::keyClick(screen->window()->windowHandle(), Qt::Key_Right);
            settle();
        }
    }
}

TEST_F(ReportsScreenTest, TheTabsStandOnARuleThatTheReportScrollsBeneath) {
    QList<Medicine> rows;
    // Thirty batches over nine categories make the report tall enough to scroll, and it is
    // scrolled halfway down.
    for (int i = 0; i < 30; ++i)
        rows.append(categorised(QString::number(i), QStringLiteral("Cat ") + QString::number(i % 9)));
    store(rows);
    ReportsScreen* screen = reportsScreen();
    selectTab(screen, ReportsScreen::ValuationTab);
    auto* valuation = qobject_cast<StockValueSection*>(screen->tabPage());
    ASSERT_NE(valuation, nullptr);
    ASSERT_TRUE(
        waitFor([valuation] { return valuation->valuation().has_value() && !valuation->isLoading(); }));
    settle();
    auto* scroll = valuation->findChild<QScrollArea*>(QStringLiteral("reportScroll"));
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    settle();

    const auto onScreen = [screen](const QWidget* widget) {
        // Maps the widget's origin into the screen's coordinates so the tab bar, the rule and the
        // report can be compared.
        return QRect(widget->mapTo(screen, QPoint()), widget->size());
    };
    auto* rule = screen->findChild<QWidget*>(QStringLiteral("reportTabsRule"));
    ASSERT_NE(rule, nullptr);
    ASSERT_TRUE(rule->isVisible());
    const QRect tabs = onScreen(screen->tabBar());
    const QRect line = onScreen(rule);
    const QRect report = onScreen(scroll->viewport());
    // The rule spans the whole screen width, one pixel high, strictly below the tabs and strictly
    // above the report's viewport.
    EXPECT_EQ(line.left(), 0);
    EXPECT_EQ(line.width(), screen->width());
    EXPECT_EQ(line.height(), 1);
    EXPECT_GT(line.top(), tabs.bottom());
    EXPECT_GT(report.top(), line.bottom());
}

TEST_F(ReportsScreenTest, TheOverviewFollowsAWriteOffAndASettingsChangeKeepsTheTab) {
    // x expired three days before kToday, y's blank category counts as Uncategorised, and z
    // expires far ahead.
    store({categorised(QStringLiteral("x"), QStringLiteral("Antibiotic"), 10, -3),
           categorised(QStringLiteral("y"), QStringLiteral(" "), 4, 10),
           categorised(QStringLiteral("z"), QStringLiteral("Cardiac"), 30, 400)});
    ReportsScreen* screen = reportsScreen();
    QWidget* overview = screen->tabPage();
    EXPECT_EQ(card(overview, QStringLiteral("Total medicines"))->accessibleName(),
              QStringLiteral("Total medicines: 3"));
    EXPECT_EQ(card(overview, QStringLiteral("Expired"))->accessibleName(), QStringLiteral("Expired: 1"));
    EXPECT_EQ(card(overview, QStringLiteral("Expired value"))->accessibleName(),
              QStringLiteral("Expired value: ₹50")); // 10 tablets at ₹50 a strip of 10
    EXPECT_EQ(card(overview, QStringLiteral("Stock value"))->accessibleName(),
              QStringLiteral("Stock value: ₹220"));
    QStringList rows;
    for (BarRow* row : overview->findChildren<BarRow*>())
        rows.append(row->accessibleName());
    EXPECT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.contains(QStringLiteral("Uncategorised: 1")));

    // Writing off x updates the same overview page in place, without a tab change.
    testsupport::awaitTask(m_stock->writeOffExpired({QStringLiteral("x")}));
    settle();
    EXPECT_EQ(card(overview, QStringLiteral("Expired"))->accessibleName(), QStringLiteral("Expired: 0"));
    EXPECT_EQ(card(overview, QStringLiteral("Expired value"))->accessibleName(),
              QStringLiteral("Expired value: ₹0"));

    selectTab(screen, ReportsScreen::ExpiryTab);
    QWidget* expiry = screen->tabPage();
    ASSERT_NE(qobject_cast<ExpirySection*>(expiry), nullptr);
    // A settings change keeps the same Expiry page object, the current tab and all four tabs.
    ASSERT_TRUE(m_settings->setWarningDays(60));
    settle();
    EXPECT_EQ(screen->currentTab(), ReportsScreen::ExpiryTab);
    EXPECT_EQ(screen->tabPage(), expiry);
    EXPECT_EQ(screen->tabBar()->count(), 4);
}

TEST_F(ReportsScreenTest, TenCategoriesDrawTheEightLargestAndTheEmptyStockHasNone) {
    ReportsScreen* screen = reportsScreen();
    // With no stock, the overview shows its empty-category placeholder and a total of zero.
    EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("noCategories")), nullptr);
    EXPECT_EQ(card(screen->tabPage(), QStringLiteral("Total medicines"))->accessibleName(),
              QStringLiteral("Total medicines: 0"));

    QList<Medicine> rows;
    // Category c gets c + 1 products, so Category 9 has 10 and Category 2 has 3. The eight largest
    // run from 9 down to 2, with bar fractions from 10/10 = 1.0 to 3/10 = 0.3.
    for (int c = 0; c < 10; ++c)
        for (int p = 0; p <= c; ++p)
            rows.append(categorised(QStringLiteral("c") + QString::number(c) + QStringLiteral("p") +
                                        QString::number(p),
                                    QStringLiteral("Category ") + QString::number(c)));
    store(rows);
    const QList<BarRow*> bars = screen->tabPage()->findChildren<BarRow*>();
    ASSERT_EQ(bars.size(), OverviewSection::kCategoriesShown);
    EXPECT_EQ(bars.first()->accessibleName(), QStringLiteral("Category 9: 10"));
    EXPECT_DOUBLE_EQ(bars.first()->fraction(), 1.0);
    EXPECT_DOUBLE_EQ(bars.last()->fraction(), 0.3);

    // The PDF lists all ten.
    clickThroughWindow(screen->findChild<IconButton*>(QStringLiteral("exportOverviewPdf")));
    // Exactly one share request carries the PDF written into the fixture's folder.
    ASSERT_TRUE(waitFor([this] { return m_share->requests.size() == 1; }));
    EXPECT_EQ(m_share->requests.at(0).files,
              QStringList{QDir(folder()).filePath(QStringLiteral("quillora_report.pdf"))});
    EXPECT_EQ(m_share->requests.at(0).mimeType, QStringLiteral("application/pdf"));

    // A failure of the share sheet is told, not swallowed.
    m_share->fail = true;
    clickThroughWindow(screen->findChild<IconButton*>(QStringLiteral("exportOverviewPdf")));
    ASSERT_TRUE(waitFor([this] { return barText() == ExportRow::kFailure; }));
}

} // namespace
