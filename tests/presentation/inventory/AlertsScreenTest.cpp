/*
 * Checks the inventory alerts screen against stock stored through the fixture: which of its
 * expired, expiring and low-stock sections appear at a phone-like and a desktop width, what each
 * tile says, where a tile leads, and how long names wrap or are cut. Sections and lists are found
 * by object name, and tiles are read through the delegate's LookRole data. The screen is shown
 * either as the root, with its back button hidden, or pushed as a page. The days label is checked
 * on its own against a table.
 */
#include "InventoryFixture.h"

#include "presentation/screens/inventory/AlertListModel.h"
#include "presentation/screens/inventory/AlertsScreen.h"
#include "presentation/screens/inventory/MedicineDetailScreen.h"
#include "presentation/screens/inventory/ProductDetailScreen.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/StatusPill.h"
#include "presentation/widgets/TileDelegate.h"
#include "presentation/widgets/TilePaint.h"

#include <QAbstractItemModelTester>
#include <QHelpEvent>
#include <QListView>
#include <QToolTip>

namespace {

class AlertsScreenTest : public InventoryFixture {
protected:
    // Builds a new screen on each call. With asPage it is pushed; otherwise it replaces the root
    // page.
    AlertsScreen* showAlerts(int width, bool asPage) {
        showWindow(width);
        auto* screen = new AlertsScreen(*m_stock, *m_screens);
        if (asPage)
            open<AlertsScreen>(screen);
        else
            setRoot(screen);
        return screen;
    }
    QWidget* section(const char* name) const { return find<QWidget>(QString::fromLatin1(name)); }
    // The entries' titles and captions of a section's list.
    QStringList tiles(const char* name) const {
        QStringList out;
        QWidget* s = section(name);
        // A missing section or list gives an empty list, so comparisons fail with a readable
        // difference instead of crashing.
        auto* list = s ? s->findChild<QListView*>(QStringLiteral("sectionList")) : nullptr;
        if (!list)
            return out;
        // While it lives, the tester checks the model for consistent answers and aborts the test
        // on any breach.
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            const TileLook look = list->model()->index(i, 0).data(TileDelegate::LookRole).value<TileLook>();
            out << look.title + QStringLiteral(" | ") + look.subtitle + QStringLiteral(" | ") + look.value +
                       QStringLiteral(" | ") + look.caption;
        }
        return out;
    }
};

TEST_F(AlertsScreenTest, AllGoodInBothLayouts) {
    // The first pass stores nothing. The second stores one batch of 50 expiring in a year, neither
    // low nor near expiry. Both show allGood with no low-stock section.
    for (const bool withStock : {false, true}) {
        if (withStock)
            store({batch("a", "p1", "Alpha", 50, kToday.addYears(1))});
        for (const int width : {480, 1200}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(withStock).arg(width).toStdString());
            showAlerts(width, false);
            EXPECT_NE(section("allGood"), nullptr);
            EXPECT_EQ(section("section_lowStock"), nullptr);
            EXPECT_FALSE(find<IconButton>(QStringLiteral("alertsBack"))->isVisible());
        }
    }
}

TEST_F(AlertsScreenTest, PhoneShowsOnlyFilledSectionsDesktopAllThree) {
    // Alpha's 3 fall under the threshold of 10 and Bravo's 50 do not. So the phone builds only the
    // low-stock section, while the desktop builds all three, the two without alerts showing a
    // placeholder and a count of 0.
    store({batch("a", "p1", "Alpha", 3, kToday.addYears(1)),
           batch("b", "p2", "Bravo", 50, kToday.addYears(1))});
    showAlerts(480, false);
    EXPECT_EQ(section("section_expired"), nullptr);
    EXPECT_EQ(section("section_expiring"), nullptr);
    ASSERT_NE(section("section_lowStock"), nullptr);
    EXPECT_EQ(tiles("section_lowStock"), QStringList{QStringLiteral("Alpha | Micro Labs | 3 left | min 10")});

    showAlerts(1200, false);
    for (const char* name : {"section_expired", "section_expiring"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(section(name), nullptr);
        EXPECT_NE(section(name)->findChild<QWidget*>(QStringLiteral("sectionEmpty")), nullptr);
        EXPECT_EQ(section(name)->findChild<StatusPill*>(QStringLiteral("sectionCount"))->text(),
                  QStringLiteral("0"));
    }
    EXPECT_EQ(section("section_lowStock")->findChild<StatusPill*>(QStringLiteral("sectionCount"))->text(),
              QStringLiteral("1"));
}

TEST_F(AlertsScreenTest, DayLabelsAndOneProductInEverySection) {
    // Three Alpha batches of 2 make a product total of 6, below 10, so the product gets one "6
    // left" tile. The batch expiring today counts as expiring. Clearing a batch number drops the
    // batch part of the subtitle. Expired tiles list 1 day ago before 40 days ago.
    Medicine yesterday = batch("y", "p1", "Alpha", 2, kToday.addDays(-1));
    Medicine today = batch("t", "p1", "Alpha", 2, kToday);
    Medicine tomorrow = batch("m", "p1", "Alpha", 2, kToday.addDays(1));
    tomorrow.batchNo.clear();
    Medicine later = batch("l", "p2", "Bravo", 50, kToday.addDays(12));
    Medicine longAgo = batch("g", "p3", "Charlie", 50, kToday.addDays(-40));
    store({yesterday, today, tomorrow, later, longAgo});
    showAlerts(480, false);
    EXPECT_EQ(tiles("section_expired"),
              (QStringList{QStringLiteral("Alpha | 2 Tablets · Batch B-y | Exp 09/03/26 | 1 day ago"),
                           QStringLiteral("Charlie | 50 Tablets · Batch B-g | Exp 29/01/26 | 40 days ago")}));
    EXPECT_EQ(tiles("section_expiring"),
              (QStringList{QStringLiteral("Alpha | 2 Tablets · Batch B-t | Exp 10/03/26 | Today"),
                           QStringLiteral("Alpha | 2 Tablets | Exp 11/03/26 | 1 day left"),
                           QStringLiteral("Bravo | 50 Tablets · Batch B-l | Exp 22/03/26 | 12 days left")}));
    // The product's first batch in stock stands for it; the count is the product's total.
    EXPECT_EQ(tiles("section_lowStock"), QStringList{QStringLiteral("Alpha | Micro Labs | 6 left | min 10")});
}

TEST_F(AlertsScreenTest, TilesOpenBatchOrProductAndBackShowsOnlyWhenPushed) {
    store({batch("a", "p1", "Alpha", 3, kToday.addDays(-2))});
    showAlerts(1200, true);
    EXPECT_TRUE(find<IconButton>(QStringLiteral("alertsBack"))->isVisible());
    // Clicks the centre of a section's first tile and settles, so any page it opens is on top.
    const auto tapFirst = [this](const char* name) {
        auto* list = section(name)->findChild<QListView*>(QStringLiteral("sectionList"));
        formtest::clickThroughWindow(list->viewport(), Qt::LeftButton,
                                     list->visualRect(list->model()->index(0, 0)).center());
        settle();
    };
    tapFirst("section_expired");
    EXPECT_NE(qobject_cast<MedicineDetailScreen*>(m_nav()->topPage()), nullptr);
    m_nav()->pop();
    settle();
    tapFirst("section_lowStock");
    EXPECT_NE(qobject_cast<ProductDetailScreen*>(m_nav()->topPage()), nullptr);
}

// Names once cut after about nine characters while half of each card stood empty: at 1000 and 1280 px a
// long name shows whole, taking the card's width and a second line where needed; one too long even for two is
// cut with "…" and the tile's tooltip and spoken text hold it whole.
TEST_F(AlertsScreenTest, ACardShowsTheWholeNameWhereItHasTheRoom) {
    const QString name = QStringLiteral("Azithromycin Dispersible 250");
    // Six copies of the name joined by single spaces, with trimmed() dropping the trailing one. At
    // these widths it cannot fit in two lines.
    const QString endless = QString(name + QLatin1Char(' ')).repeated(6).trimmed();
    store({batch("a", "p1", name, 3, kToday.addDays(12)), batch("b", "p2", endless, 3, kToday.addDays(-2))});
    for (const int width : {1000, 1280}) {
        SCOPED_TRACE(width);
        showAlerts(width, false);
        for (const char* id : {"section_expiring", "section_expired", "section_lowStock"}) {
            SCOPED_TRACE(id);
            auto* list = section(id)->findChild<QListView*>(QStringLiteral("sectionList"));
            ASSERT_NE(list, nullptr);
            auto* delegate = qobject_cast<TileDelegate*>(list->itemDelegate());
            ASSERT_NE(delegate, nullptr);
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                const TileLook look = index.data(TileDelegate::LookRole).value<TileLook>();
                // The delegate maps the row rect to its card, and titleLines wraps the title into
                // that card as painted.
                const QRect card = delegate->tileRect(list->visualRect(index));
                const QStringList lines = TilePaint::titleLines(card, look);
                EXPECT_LE(lines.size(), 2);
                EXPECT_TRUE(index.data(Qt::AccessibleTextRole).toString().startsWith(look.title));
                // A tooltip event at the tile's centre goes straight to the delegate. Hiding any
                // open tip first makes QToolTip::text() reflect this event only.
                QHelpEvent help(QEvent::ToolTip, list->visualRect(index).center(),
                                list->viewport()->mapToGlobal(list->visualRect(index).center()));
                QToolTip::hideText();
                QStyleOptionViewItem option;
                option.rect = list->visualRect(index);
                const bool tipped = delegate->helpEvent(&help, list, option, index);
                // The short name comes back whole with no tip. The long one ends in U+2026 and its
                // tooltip holds the full title.
                if (look.title == name) {
                    EXPECT_EQ(lines.join(QLatin1Char(' ')), name)
                        << lines.join(QLatin1Char('|')).toStdString();
                    EXPECT_FALSE(tipped);
                } else {
                    ASSERT_EQ(look.title, endless);
                    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
                    EXPECT_TRUE(tipped);
                    EXPECT_EQ(QToolTip::text(), endless);
                }
            }
        }
    }
    QToolTip::hideText();
}

TEST(AlertsDaysLabel, CountsCalendarDays) {
    // Past days read "N days ago" and future ones "N days left", singular at 1, and zero reads
    // "Today" in both states. An ok state with -2 days also gives "Today".
    const struct {
        ExpiryState state;
        qint64 days;
        const char* text;
    } cases[] = {{ExpiryState::expired, -3, "3 days ago"},
                 {ExpiryState::expired, -1, "1 day ago"},
                 {ExpiryState::expired, 0, "Today"},
                 {ExpiryState::expiring, 0, "Today"},
                 {ExpiryState::expiring, 1, "1 day left"},
                 {ExpiryState::expiring, 30, "30 days left"},
                 {ExpiryState::ok, -2, "Today"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AlertsScreen::daysLabel({.state = c.state, .daysLeft = c.days}),
                  QString::fromLatin1(c.text));
    }
}

} // namespace
