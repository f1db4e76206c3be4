// The report display elements and the Valuation and Expiry tabs over a stock database, driven
// through the window.
#include "../RowKeysCheck.h"
#include "../inventory/InventoryFixture.h"
#include "core/Spawn.h"
#include "presentation/screens/reports/BatchLineModel.h"
#include "presentation/screens/reports/BatchLineView.h"
#include "presentation/screens/reports/ExpirySection.h"
#include "presentation/screens/reports/ExportRow.h"
#include "presentation/screens/reports/ReportCard.h"
#include "presentation/screens/reports/ReportLines.h"
#include "presentation/screens/reports/StockValueSection.h"
#include "presentation/screens/reports/ValueBar.h"
#include "presentation/widgets/FocusChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/StatCard.h"
#include "presentation/widgets/TapTarget.h"
#include "support/KeyHold.h"
#include "support/PlatformFakes.h"
#include "support/WindowClicks.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QDir>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using testsupport::clickThroughWindow;

namespace {

// A value bar paints as one widget with no children and speaks as one accessible element; its
// fraction is clamped to 0..1, with NaN drawn as empty.
TEST(ReportElementsTest, ValueBarsClampTheirFractionAndSpeakAsOneElement) {
    const struct {
        double fraction;
        double shown;
    } cases[] = {{1.7, 1.0}, {-0.2, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}, {0.25, 0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        ValueBar bar(QStringLiteral("Antipyretic (Fever)"), QStringLiteral("₹1,200.00"), c.fraction,
                     QStringLiteral("Cost ₹900.00 · 24 units"));
        // Sized to its own height at 300 wide, so the bar and track rectangles are laid out before
        // they are measured.
        bar.resize(300, bar.heightForWidth(300));
        EXPECT_EQ(bar.shownFraction(), c.shown);
        // The bar's width is the track's width times the shown fraction, so 0.25 fills a quarter
        // of the track, 1.7 all of it and -0.2 none.
        EXPECT_DOUBLE_EQ(bar.barRect().width(), bar.trackRect().width() * c.shown);
        EXPECT_FALSE(bar.grab().isNull());
        EXPECT_EQ(bar.accessibleName(),
                  QStringLiteral("Antipyretic (Fever): ₹1,200.00, Cost ₹900.00 · 24 units"));
        EXPECT_TRUE(bar.findChildren<QWidget*>().isEmpty());
    }
}

TEST(ReportElementsTest, ALongNameWrapsOnceThenIsCutAndCardsKeepTheirInsets) {
    const QFont font = AppTheme::bodyFont(14, 700);
    const QString name =
        QStringLiteral("Amoxycillin and Potassium Clavulanate Dispersible Tablets IP 228.5 mg Kid");
    // At 180 pixels in the 14-point bold body font the long name needs more than two lines, so it
    // keeps two and the second ends in an ellipsis; a short name stays one line.
    const ReportLines lines = ReportLines::wrap(name, font, 180);
    ASSERT_EQ(lines.lines.size(), 2);
    EXPECT_TRUE(lines.lines.at(1).endsWith(QChar(0x2026)));
    EXPECT_EQ(ReportLines::wrap(QStringLiteral("Dolo 650"), font, 180).lines,
              QStringList{QStringLiteral("Dolo 650")});

    // A card's default margins are 16 on three sides and 6 at the bottom; margins given to it
    // replace them.
    ReportCard plain(new QWidget);
    EXPECT_EQ(plain.layout()->contentsMargins(), QMargins(16, 16, 16, 6));
    ReportCard inset(new QWidget, QMargins(14, 14, 14, 14));
    EXPECT_EQ(inset.layout()->contentsMargins(), QMargins(14, 14, 14, 14));

    BatchLineView view;
    // The tester watches the model through the setLines call below and fails at once on any
    // inconsistent signal or data.
    QAbstractItemModelTester tester(view.lines(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Each line is a title, a detail, a value, a second value and a trailing label; an empty
    // trailing label means that line has no trailing button.
    view.lines()->setLines(
        {{name, QStringLiteral("Batch B1 · 3 units · exp Mar 26"), QStringLiteral("₹120.00"),
          QStringLiteral("MRP ₹150.00"), QStringLiteral("Write off X, batch B1")},
         {QStringLiteral("Dolo 650"), QStringLiteral("No batch no."), QStringLiteral("No cost"),
          QStringLiteral("MRP ₹5.00"), QString()}});
    // The view grows to fit all its lines, one row height each, rather than scrolling.
    EXPECT_EQ(view.height(), 2 * BatchLine::rowHeight());
    const QModelIndex first = view.lines()->index(0);
    // The accessible text joins the four texts with commas; the trailing label is kept apart in
    // its own role.
    EXPECT_EQ(first.data(Qt::AccessibleTextRole).toString(),
              name + QStringLiteral(", Batch B1 · 3 units · exp Mar 26, ₹120.00, MRP ₹150.00"));
    EXPECT_EQ(first.data(BatchLineModel::TrailingLabelRole).toString(),
              QStringLiteral("Write off X, batch B1"));
    // An empty trailing label gives an invalid variant, not an empty string.
    EXPECT_FALSE(view.lines()->index(1).data(BatchLineModel::TrailingLabelRole).isValid());
}

// Fixture over a stock database: each tab is built, made the window's root and waited on until its
// first figures are in; exports go under a temporary folder to the fake share sheet.
class ReportTabsTest : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        // Exports are written under this temporary folder; a failed ASSERT in SetUp stops the test
        // before its body runs.
        ASSERT_TRUE(m_files.isValid());
    }

    StockValueSection* valuationTab() {
        auto* tab = new StockValueSection(*m_stock, *m_settings, m_clock, m_share, folder());
        setRoot(tab);
        // EXPECT rather than ASSERT because the helper returns a value; a timeout records a
        // failure and the tab is returned anyway.
        EXPECT_TRUE(waitFor([tab] { return tab->valuation().has_value(); }));
        settle();
        return tab;
    }
    // The Expiry tab as the first page, or, `inAFrame`, as the program shows it: one page of a stack
    // beside a control of the page around it (the shell's rail).
    ExpirySection* expiryTab(bool inAFrame = false) {
        auto* tab = new ExpirySection(*m_stock, m_clock, m_share, folder());
        QWidget* root = tab;
        if (inAFrame) {
            root = new QWidget;
            auto* row = new QHBoxLayout(root);
            auto* rail = new QPushButton(QStringLiteral("Home"));
            rail->setObjectName(QStringLiteral("railButton"));
            row->addWidget(rail, 0, Qt::AlignTop);
            auto* tabs = new QStackedWidget;
            tabs->addWidget(tab);
            row->addWidget(tabs, 1);
        }
        setRoot(root);
        // The expiry tab is ready once its loss figures are there and no load is running.
        EXPECT_TRUE(waitFor([tab] { return tab->loss().has_value() && !tab->isLoading(); }));
        settle();
        return tab;
    }
    // The reports subfolder of the temporary folder, which export file paths are compared against.
    QString folder() const { return m_files.filePath(QStringLiteral("reports")); }
    QString labelText(QWidget* root, const QString& name) const {
        // Gives an empty string when the root or the label is missing, so a comparison fails
        // instead of crashing.
        auto* label = root ? root->findChild<PlainLabel*>(name) : nullptr;
        return label ? label->text() : QString();
    }
    // The batch `id` of `qty` units expiring on `expiry`; its batch number "B-<id>".
    Medicine stockBatch(const QString& id, const QString& name, int qty, QDate expiry) const {
        return batch(id, QStringLiteral("p-") + id, name, qty, expiry);
    }
    // Runs one query through the database's own runner and returns the first column of its first
    // row; used to count rows before and after an action.
    qint64 count(const char* sql) const {
        return m_db.run([sql](SqliteConnection& conn) {
            SqliteStatement statement = conn.prepare(sql);
            statement.step();
            return statement.int64(0);
        });
    }

    QTemporaryDir m_files;
    // Records share requests, and can also hold one open or make it fail.
    std::shared_ptr<FakeShareSheet> m_share = std::make_shared<FakeShareSheet>();
};

TEST_F(ReportTabsTest, TheValuationShowsItsFiguresAndListsSixteenBatchesBehindShowAll) {
    QList<Medicine> rows;
    // Sixteen sellable batches of 10 units each, expiring a year from today.
    for (int i = 0; i < 16; ++i)
        rows.append(stockBatch(QStringLiteral("s") + QString::number(i),
                               QStringLiteral("Med ") + QString::number(i), 10, kToday.addYears(1)));
    // One batch expired yesterday with no purchase rate: it shows in the expired list with No cost
    // and in the note on batches without a rate.
    Medicine noCost = stockBatch(QStringLiteral("nc"), QStringLiteral("Zinc"), 5, kToday.addDays(-1));
    noCost.purchasePrice = 0;
    rows.append(noCost);
    store(rows);
    StockValueSection* tab = valuationTab();

    const QList<StatCard*> cards = tab->findChildren<StatCard*>();
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards.at(0)->accessibleName(),
              QStringLiteral("Stock at cost: ₹640.00")); // 160 tablets at ₹40 / 10
    EXPECT_EQ(cards.at(1)->accessibleName(), QStringLiteral("Stock at MRP: ₹800.00"));
    // The only expired batch has no cost, so expired stock at cost stays zero.
    EXPECT_EQ(cards.at(3)->accessibleName(), QStringLiteral("Expired: ₹0.00"));
    EXPECT_TRUE(labelText(tab, QStringLiteral("noCostNote"))
                    .startsWith(QStringLiteral("1 batch has no purchase rate (₹25.00")));
    auto* expired = tab->findChild<BatchLineView*>(QStringLiteral("expiredList"));
    ASSERT_NE(expired, nullptr);
    EXPECT_EQ(expired->lines()->line(0).detail, QStringLiteral("Batch B-nc · 5 tablets · expired 1 day ago"));
    EXPECT_EQ(expired->lines()->line(0).value, QStringLiteral("No cost"));

    auto* list = tab->findChild<BatchLineView*>(QStringLiteral("batchList"));
    ASSERT_NE(list, nullptr);
    // The batch list stops at 15 lines and the header offers all 16. The click rebuilds both list
    // and header, so each is looked up again before checking 16 lines and Show less.
    EXPECT_EQ(list->lines()->rowCount(), 15);
    EXPECT_EQ(list->lines()->line(0).detail, QStringLiteral("Batch B-s0 · 10 tablets · exp Mar 27"));
    auto* header = tab->findChild<SectionHeader*>(QStringLiteral("batchHeader"));
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->actionTarget(), nullptr);
    EXPECT_EQ(header->actionTarget()->accessibleName(), QStringLiteral("Show all 16"));
    clickThroughWindow(header->actionTarget());
    settle();
    list = tab->findChild<BatchLineView*>(QStringLiteral("batchList"));
    EXPECT_EQ(list->lines()->rowCount(), 16);
    header = tab->findChild<SectionHeader*>(QStringLiteral("batchHeader"));
    EXPECT_EQ(header->actionTarget()->accessibleName(), QStringLiteral("Show less"));

    // Fifteen sellable batches: no action.
    testsupport::awaitTask(m_stock->remove(QStringLiteral("s15")));
    // Removing a batch makes the tab reload by itself; at exactly 15 sellable batches nothing is
    // hidden, so the header has no action.
    ASSERT_TRUE(waitFor(
        [tab] { return tab->valuation() && tab->valuation()->sellable.count == 15 && !tab->isLoading(); }));
    settle();
    EXPECT_EQ(tab->findChild<SectionHeader*>(QStringLiteral("batchHeader"))->actionTarget(), nullptr);
}

TEST_F(ReportTabsTest, ThePickerKeepsToItsBoundsAndPickingTodayActsAsToday) {
    store({stockBatch(QStringLiteral("a"), QStringLiteral("Dolo 650"), 10, kToday.addYears(1))});
    StockValueSection* tab = valuationTab();
    EXPECT_EQ(labelText(tab, QStringLiteral("asOfHeading")), QStringLiteral("As of today"));

    clickThroughWindow(tab->findChild<TapTarget*>(QStringLiteral("changeDate")));
    settle();
    auto* calendar = m_win->window->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
    ASSERT_NE(calendar, nullptr);
    // The calendar cannot go past today and opens on the day currently shown.
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), kToday);
    EXPECT_EQ(calendar->selectedDate(), kToday);
    calendar->setSelectedDate(kToday.addDays(-9));
    clickThroughWindow(m_win->window->findChild<QPushButton*>(QStringLiteral("datePickerOk")));
    ASSERT_TRUE(waitFor([tab] { return tab->valuation().has_value(); }));
    settle();
    // A past day is kept in asOf, named in the heading, and adds the history note.
    EXPECT_EQ(tab->asOf(), kToday.addDays(-9));
    EXPECT_EQ(labelText(tab, QStringLiteral("asOfHeading")), QStringLiteral("As of 1 Mar 2026"));
    EXPECT_NE(tab->findChild<QWidget*>(QStringLiteral("historyNote")), nullptr);

    clickThroughWindow(tab->findChild<TapTarget*>(QStringLiteral("changeDate")));
    settle();
    calendar = m_win->window->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), kToday.addDays(-9));
    // Choosing today in the picker sets asOf back to std::nullopt rather than storing today's
    // date, so the heading, the history note and the back-to-today link all return to the live
    // state.
    calendar->setSelectedDate(kToday);
    clickThroughWindow(m_win->window->findChild<QPushButton*>(QStringLiteral("datePickerOk")));
    ASSERT_TRUE(waitFor([tab] { return tab->valuation().has_value(); }));
    settle();
    EXPECT_EQ(tab->asOf(), std::nullopt);
    EXPECT_EQ(labelText(tab, QStringLiteral("asOfHeading")), QStringLiteral("As of today"));
    EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("historyNote")), nullptr);
    EXPECT_EQ(tab->findChild<TapTarget*>(QStringLiteral("asOfToday")), nullptr);
}

TEST_F(ReportTabsTest, AnOvertakenLoadIsDroppedAndAStockChangeReloadsWithoutTheSpinner) {
    store({stockBatch(QStringLiteral("a"), QStringLiteral("Dolo 650"), 10, kToday.addYears(1))});
    StockValueSection* tab = valuationTab();
    // Each setAsOf below starts a load, so the generation should rise by exactly two.
    const quint64 before = tab->generation();

    // A past day, then back to today before the first answer came.
    tab->setAsOf(kToday.addDays(-3));
    tab->setAsOf(std::nullopt);
    // Only the last request counts: the figures shown are today's, whichever answer arrives first.
    ASSERT_TRUE(waitFor([tab] { return tab->valuation().has_value() && !tab->isLoading(); }));
    settle();
    EXPECT_EQ(tab->generation(), before + 2);
    EXPECT_EQ(tab->valuation()->day, kToday.startOfDay());

    // A sale elsewhere: the figures on show stay until the new ones arrive, with no spinner.
    bool spinnerSeen = false;
    // On every stock change, notes whether a spinner is shown; tab is the connection's context, so
    // the lambda is dropped if the tab goes.
    QMetaObject::Connection watch =
        QObject::connect(m_stock.get(), &MedicineProvider::changed, tab, [&spinnerSeen, tab] {
            spinnerSeen = spinnerSeen || tab->findChild<QWidget*>(QStringLiteral("reportSpinner")) != nullptr;
        });
    spawn(tab, m_stock->adjustQuantity(QStringLiteral("a"), -4, StockReason::sell));
    // The reload after the sale keeps the old figures on screen with no spinner until the new ones
    // arrive, with units dropping from 10 to 6.
    ASSERT_TRUE(waitFor(
        [tab] { return !tab->isLoading() && tab->valuation() && tab->valuation()->sellable.units == 6; }));
    settle();
    QObject::disconnect(watch);
    EXPECT_FALSE(spinnerSeen);
    EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("reportSpinner")), nullptr);
}

TEST_F(ReportTabsTest, AFailedReadShowsTryAgainAndExportFailuresAreTold) {
    store({stockBatch(QStringLiteral("a"), QStringLiteral("Dolo 650"), 10, kToday.addYears(1))});
    // Renaming the movements table makes the valuation read fail; renaming it back lets Try again
    // succeed.
    m_db.run([](SqliteConnection& conn) { conn.exec("ALTER TABLE inv_movements RENAME TO held_movements"); });
    auto* tab = new StockValueSection(*m_stock, *m_settings, m_clock, m_share, folder());
    setRoot(tab);
    ASSERT_TRUE(waitFor([tab] { return tab->failed(); }));
    settle();
    // A failed read shows the failure panel and no spinner.
    EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("reportSpinner")), nullptr);
    ASSERT_NE(tab->findChild<QWidget*>(QStringLiteral("reportFailure")), nullptr);
    m_db.run([](SqliteConnection& conn) { conn.exec("ALTER TABLE held_movements RENAME TO inv_movements"); });
    clickThroughWindow(tab->findChild<TapTarget*>(QStringLiteral("tryAgain")));
    ASSERT_TRUE(waitFor([tab] { return tab->valuation().has_value(); }));
    settle();
    EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("reportFailure")), nullptr);

    clickThroughWindow(tab->findChild<QPushButton*>(QStringLiteral("exportCsv")));
    ASSERT_TRUE(waitFor([this] { return m_share->requests.size() == 1; }));
    // The CSV file name carries the as-of day and the subject the as-of heading.
    EXPECT_EQ(m_share->requests.at(0).files,
              QStringList{QDir(folder()).filePath(QStringLiteral("stock_value_2026-03-10.csv"))});
    EXPECT_EQ(m_share->requests.at(0).subject, QStringLiteral("Stock valuation - As of 10 Mar 2026"));
    // The PDF is made on a worker; until it has been handed over its button says so and takes no tap.
    m_share->hold = std::make_shared<RouteCompletion>();
    auto* pdf = tab->findChild<QPushButton*>(QStringLiteral("exportPdf"));
    clickThroughWindow(pdf);
    EXPECT_EQ(pdf->text(), ExportRow::kMakingPdf);
    EXPECT_FALSE(pdf->isEnabled());
    ASSERT_TRUE(waitFor([this] { return m_share->requests.size() == 2; }));
    // The button stays disabled after the request reaches the share sheet, until the held request
    // completes.
    EXPECT_FALSE(pdf->isEnabled());
    m_share->hold->complete({});
    ASSERT_TRUE(waitFor([pdf] { return pdf->isEnabled(); }));
    EXPECT_EQ(pdf->text(), QStringLiteral("Export PDF"));
    m_share->hold.reset();

    // A failing share shows the export failure in the bar and enables the button again.
    m_share->fail = true;
    clickThroughWindow(tab->findChild<QPushButton*>(QStringLiteral("exportPdf")));
    ASSERT_TRUE(waitFor([this] { return barText() == ExportRow::kFailure; }));
    EXPECT_TRUE(pdf->isEnabled());
}

TEST_F(ReportTabsTest, WritingOffAllExpiredStockAsksRecordsAndSyncsIt) {
    // Three expired batches of 10, 12 and 18 units, 40 in all, and one that expires tomorrow and
    // so is only in the expiring list.
    store({stockBatch(QStringLiteral("x1"), QStringLiteral("Crocin"), 10, kToday.addDays(-40)),
           stockBatch(QStringLiteral("x2"), QStringLiteral("Dolo 650"), 12, kToday.addDays(-20)),
           stockBatch(QStringLiteral("x3"), QStringLiteral("Zincovit"), 18, kToday.addDays(-2)),
           stockBatch(QStringLiteral("ok"), QStringLiteral("Azee 500"), 6, kToday.addDays(1))});
    ExpirySection* tab = expiryTab();
    auto* expiring = tab->findChild<BatchLineView*>(QStringLiteral("expiringList"));
    ASSERT_NE(expiring, nullptr);
    EXPECT_EQ(expiring->lines()->line(0).detail, QStringLiteral("Batch B-ok · 6 units · expires in 1 day"));
    auto* expired = tab->findChild<BatchLineView*>(QStringLiteral("expiredList"));
    ASSERT_NE(expired, nullptr);
    EXPECT_EQ(expired->lines()->line(0).trailingLabel, QStringLiteral("Write off Crocin, batch B-x1"));
    // Outbox rows before the write-off, to check that each batch written off is queued for sync.
    const qint64 outboxBefore = count("SELECT COUNT(*) FROM outbox");

    clickThroughWindow(tab->findChild<QPushButton*>(QStringLiteral("writeOffAll")));
    settle();
    QWidget* dialog = m_win->window->findChild<QWidget*>(QStringLiteral("confirmDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->accessibleName(), QStringLiteral("Write off all expired stock?"));
    bool textFound = false;
    for (PlainLabel* label : dialog->findChildren<PlainLabel*>())
        textFound = textFound || label->text().startsWith(
                                     QStringLiteral("40 units in 3 batches will be removed from stock"));
    EXPECT_TRUE(textFound);
    clickThroughWindow(dialog->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    // While writing, the line buttons and the write-off-all button take no taps.
    ASSERT_TRUE(waitFor([tab] { return tab->isBusy(); }));
    EXPECT_FALSE(tab->findChild<BatchLineView*>(QStringLiteral("expiredList"))->trailingEnabled());
    EXPECT_FALSE(tab->findChild<QPushButton*>(QStringLiteral("writeOffAll"))->isEnabled());

    ASSERT_TRUE(
        waitFor([this] { return barText() == QStringLiteral("Wrote off 40 units of expired stock."); }));
    EXPECT_FALSE(tab->isBusy());
    // One movement per batch, 3 in all, each with its own outbox row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_movements WHERE reason = 'expiry_writeoff'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM outbox") - outboxBefore, 3);
    ASSERT_TRUE(
        waitFor([tab] { return !tab->isLoading() && tab->loss() && tab->loss()->expiredRows.empty(); }));
    settle();
    // With no expired rows left the expired list is not built, and the written-off total is the 40
    // units.
    EXPECT_EQ(tab->findChild<BatchLineView*>(QStringLiteral("expiredList")), nullptr);
    EXPECT_EQ(tab->loss()->writtenOff.units, 40);
}

TEST_F(ReportTabsTest, OneBatchIsWrittenOffFromItsLineAndAFailurePartWayIsTold) {
    store({stockBatch(QStringLiteral("y1"), QStringLiteral("Crocin"), 1, kToday.addDays(-5))});
    ExpirySection* tab = expiryTab();
    // A single expired batch gets no write-off-all button, so its line's trailing button, clicked
    // at its centre in the viewport, is the only way.
    EXPECT_EQ(tab->findChild<QPushButton*>(QStringLiteral("writeOffAll")), nullptr);
    auto* view = tab->findChild<BatchLineView*>(QStringLiteral("expiredList"));
    ASSERT_NE(view, nullptr);
    clickThroughWindow(view->viewport(), Qt::LeftButton, view->trailingRect(0).center());
    settle();
    QWidget* dialog = m_win->window->findChild<QWidget*>(QStringLiteral("confirmDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->accessibleName(), QStringLiteral("Write off Crocin?"));
    clickThroughWindow(dialog->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    ASSERT_TRUE(
        waitFor([this] { return barText() == QStringLiteral("Wrote off 1 unit of expired stock."); }));

    // Two more expired batches, the second of which cannot be written.
    store({stockBatch(QStringLiteral("y2"), QStringLiteral("Dolo 650"), 4, kToday.addDays(-5)),
           stockBatch(QStringLiteral("y3"), QStringLiteral("Zincovit"), 6, kToday.addDays(-3))});
    m_db.run([](SqliteConnection& conn) {
        // A trigger refuses only the write-off of one of the two new batches, so one is recorded
        // and the other fails part way.
        conn.exec("CREATE TRIGGER refuse_y3 BEFORE INSERT ON inv_movements WHEN NEW.batch_id = 'y3' "
                  "AND NEW.reason = 'expiry_writeoff' BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    });
    ASSERT_TRUE(
        waitFor([tab] { return !tab->isLoading() && tab->loss() && tab->loss()->expiredRows.size() == 2; }));
    settle();
    clickThroughWindow(tab->findChild<QPushButton*>(QStringLiteral("writeOffAll")));
    settle();
    clickThroughWindow(m_win->window->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    // The failure message shows, the busy state ends and the tab reloads, leaving the refused
    // batch listed with its button enabled; write-offs number 2, the earlier one and the one that
    // went through.
    ASSERT_TRUE(waitFor([this] { return barText() == ExpirySection::kWriteOffFailure; }));
    EXPECT_FALSE(tab->isBusy());
    ASSERT_TRUE(
        waitFor([tab] { return !tab->isLoading() && tab->loss() && tab->loss()->expiredRows.size() == 1; }));
    settle();
    EXPECT_TRUE(tab->findChild<BatchLineView*>(QStringLiteral("expiredList"))->trailingEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_movements WHERE reason = 'expiry_writeoff'"), 2);
}

// Each expired line's write-off is the keyboard's too: Shift+Tab from "Write off all expired" comes back
// onto a line's write-off button with the ring, Up and Down go through the lines, and Enter or Space asks
// about that batch, as a click does. A list without such buttons is no Tab stop.
TEST_F(ReportTabsTest, EachExpiredLinesWriteOffIsReachedAndPressedByTheKeys) {
    store({stockBatch(QStringLiteral("z1"), QStringLiteral("Crocin"), 3, kToday.addDays(-30)),
           stockBatch(QStringLiteral("z2"), QStringLiteral("Dolo 650"), 4, kToday.addDays(-9)),
           stockBatch(QStringLiteral("ok"), QStringLiteral("Azee 500"), 6, kToday.addDays(1))});
    ExpirySection* tab = expiryTab();
    // The expiring list has no write-off buttons, so it takes no keyboard focus.
    EXPECT_EQ(tab->findChild<BatchLineView*>(QStringLiteral("expiringList"))->focusPolicy(), Qt::NoFocus);
    auto* view = tab->findChild<BatchLineView*>(QStringLiteral("expiredList"));
    ASSERT_NE(view, nullptr);
    QWindow* window = m_win->window->windowHandle();
    // Every key goes through the window handle and is followed by settle, so focus and dialogs
    // have caught up before the next check.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        testsupport::tapKey(window, key, modifiers);
        settle();
    };
    // The accessible name of the visible confirm dialog, or an empty string when none is shown.
    const auto question = [this] {
        QWidget* dialog = m_win->window->findChild<QWidget*>(QStringLiteral("confirmDialog"));
        return dialog && dialog->isVisible() ? dialog->accessibleName() : QString();
    };

    tab->findChild<QPushButton*>(QStringLiteral("writeOffAll"))->setFocus(Qt::TabFocusReason);
    // Shift+Tab from write-off-all lands on the expired list at its first line; moving down keeps
    // the ring on the same stop while the current line changes.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), view);
    ASSERT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(testsupport::ringedStop(*view), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(testsupport::ringedStop(*view), 0);
    press(Qt::Key_Return);
    EXPECT_EQ(question(), QStringLiteral("Write off Dolo 650?"));
    // Escape closes the question without writing anything off.
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return question().isEmpty(); }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_movements WHERE reason = 'expiry_writeoff'"), 0);

    view->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Up);
    ASSERT_EQ(view->currentIndex().row(), 0);
    press(Qt::Key_Space);
    EXPECT_EQ(question(), QStringLiteral("Write off Crocin?"));
    clickThroughWindow(m_win->window->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    ASSERT_TRUE(
        waitFor([this] { return barText() == QStringLiteral("Wrote off 3 units of expired stock."); }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_movements WHERE reason = 'expiry_writeoff' AND batch_id = "
                    "'z1'"),
              1);
}

// A line written off from the keys goes with its button, and the page is made anew: the keys go on to
// the write-off of the line that took its place, ringed, else of the line before; with no line left,
// to the tab's first choice, also when the tab is a page of a stack beside other controls (the shell's
// rail). The focus never goes nowhere.
TEST_F(ReportTabsTest, AWriteOffHandsTheKeysToTheWriteOffOfTheNextLine) {
    for (const bool inAFrame : {false, true}) {
        SCOPED_TRACE(inAFrame ? "a tab in a frame" : "the first page");
        // The round's own batches: the round before wrote its batches off.
        const QString round = inAFrame ? QStringLiteral("f") : QStringLiteral("w");
        store({stockBatch(round + u'1', QStringLiteral("Crocin"), 3, kToday.addDays(-30)),
               stockBatch(round + u'2', QStringLiteral("Dolo 650"), 4, kToday.addDays(-9)),
               stockBatch(round + u'3', QStringLiteral("Zincovit"), 5, kToday.addDays(-3))});
        ExpirySection* tab = expiryTab(inAFrame);
        QWindow* window = m_win->window->windowHandle();
        const auto press = [&](Qt::Key key) {
            testsupport::tapKey(window, key);
            settle();
        };
        const auto expired = [tab] {
            return tab->findChild<BatchLineView*>(QStringLiteral("expiredList"));
        };
        const auto focusName = [] {
            const QWidget* w = QApplication::focusWidget();
            return w ? w->objectName().toStdString() : std::string("none");
        };
        // Enter on the ringed write-off, then "Write off" in the question, by the keys; until it is read
        // anew.
        const auto writeOffByTheKeys = [&](size_t left) {
            press(Qt::Key_Return);
            QWidget* confirm = m_win->window->findChild<QPushButton*>(QStringLiteral("confirmButton"));
            // A lambda that returns bool cannot use ASSERT, so each failed step returns false for
            // the caller's ASSERT to report.
            if (!confirm || !confirm->isVisible())
                return false;
            // One Tab moves from where the question puts focus onto its confirm button; if focus
            // lands anywhere else, nothing is written off.
            press(Qt::Key_Tab);
            if (QApplication::focusWidget() != confirm)
                return false;
            press(Qt::Key_Return);
            const bool done = waitFor([&] {
                return !tab->isBusy() && !tab->isLoading() && tab->loss() &&
                       tab->loss()->expiredRows.size() == left;
            });
            settle();
            return done;
        };

        // The keys start on the middle line of three.
        expired()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Down);
        ASSERT_EQ(expired()->currentIndex().row(), 1);
        // The third line's title, which should move up into row 1 once row 1 is written off.
        const QString third = expired()->lines()->line(2).title;
        ASSERT_TRUE(writeOffByTheKeys(2));
        ASSERT_EQ(QApplication::focusWidget(), expired()) << focusName();
        EXPECT_EQ(expired()->currentIndex().row(), 1);
        EXPECT_EQ(expired()->lines()->line(1).title, third) << "the line that took its place";
        EXPECT_EQ(testsupport::ringedStop(*expired()), 0);
        press(Qt::Key_Up);
        EXPECT_EQ(expired()->currentIndex().row(), 0) << "the keys go on in the list";
        // Back on row 1, now the last line, so its removal leaves row 0 current.
        press(Qt::Key_Down);

        ASSERT_TRUE(writeOffByTheKeys(1));
        ASSERT_EQ(QApplication::focusWidget(), expired()) << focusName();
        EXPECT_EQ(expired()->currentIndex().row(), 0) << "the last line gone: the one before";
        EXPECT_EQ(testsupport::ringedStop(*expired()), 0);

        ASSERT_TRUE(writeOffByTheKeys(0));
        EXPECT_EQ(expired(), nullptr);
        // With the list gone, focus must stay inside the tab, on a control that is not avoided and
        // shows the ring, also in the frame where the rail button is another candidate.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(tab->isAncestorOf(focused)) << focusName();
        EXPECT_FALSE(FocusChoice::avoided(focused)) << focusName();
        EXPECT_TRUE(FocusRing::shows(focused)) << focusName();
    }
}

// Fourteen batches, each expiring on the 1st of a month further back, one per month; the month
// card shows only the twelve latest, newest first.
TEST_F(ReportTabsTest, FourteenMonthsOfLossShowTheTwelveLatest) {
    QList<Medicine> rows;
    for (int i = 0; i < 14; ++i)
        rows.append(stockBatch(QStringLiteral("m") + QString::number(i),
                               QStringLiteral("Med ") + QString::number(i), 2 + i,
                               QDate(kToday.year(), kToday.month(), 1).addMonths(-1 - i)));
    store(rows);
    ExpirySection* tab = expiryTab();
    ASSERT_EQ(tab->loss()->months.size(), 14u);
    QWidget* months = tab->findChild<QWidget*>(QStringLiteral("monthCard"));
    ASSERT_NE(months, nullptr);
    const QList<ValueBar*> bars = months->findChildren<ValueBar*>();
    ASSERT_EQ(bars.size(), 12);
    EXPECT_TRUE(bars.first()->accessibleName().startsWith(QStringLiteral("Feb 2026: ")));
    EXPECT_TRUE(bars.last()->accessibleName().startsWith(QStringLiteral("Mar 2025: ")));
    // The newest month holds the batch of 2 units, none of them written off.
    EXPECT_TRUE(bars.first()->accessibleName().endsWith(QStringLiteral(" · 2 not written off")));
}

} // namespace
