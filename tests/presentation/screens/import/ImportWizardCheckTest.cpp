// The wizard's check, saving and done steps, driven through the window over a real stock store.
#include "ImportWizardFixture.h"

#include "data/db/SqliteConnection.h"
#include "presentation/screens/import/ImportCheckStep.h"
#include "presentation/screens/import/ImportRowModel.h"
#include "presentation/screens/import/ImportRowsView.h"
#include "presentation/screens/import/WizardPieces.h"
#include "presentation/screens/profile/ToggleSwitch.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "support/AwaitTask.h"
#include "support/LogCapture.h"
#include "support/MedicineBuilder.h"

#include <QProgressBar>

#include <QThreadPool>
#include <algorithm>

namespace {

using Step = ImportWizardScreen::Step;
using Filter = ImportWizardScreen::Filter;

// Builds the batch the mixed list repeats: its name, brand and batch match the list's first data
// row, so that row plans against stock, and its 20 units are what a top-up adds to (20 + 30 = 50
// in the saving test).
Medicine storedDolo() {
    return testsupport::MedicineBuilder(QStringLiteral("b-dolo"))
        .name(QStringLiteral("Dolo 650"))
        .brand(QStringLiteral("Micro Labs"))
        .batchNo(QStringLiteral("DL1"))
        .quantity(20)
        .unit(QStringLiteral("Tablets"))
        .expiry(QDate(2027, 12, 31))
        .stamped(QDateTime(kImportToday, QTime(9, 0)));
}

// A stored batch again (DL1), a new batch of it, a row of quantity 0, a new medicine repeated twice
// more, and a row without a name.
QStringList mixedList() {
    // Under the default choices and with the stored batch in place, these seven data rows plan as
    // 2 to import and 5 to skip.
    return {QStringLiteral("Item Name,Company,Batch,Exp,Qty,MRP"),
            QStringLiteral("Dolo 650,Micro Labs,DL1,31/12/2027,30,33.60"),
            QStringLiteral("Dolo 650,Micro Labs,DL2,30/06/2027,10,33.60"),
            QStringLiteral("Azithral 500,Alembic,AZ1,30/11/2027,0,120"),
            QStringLiteral("Shelcal 500,Torrent,S1,31/10/2027,15,150"),
            QStringLiteral("Shelcal 500,Torrent,S1,31/10/2027,5,150"),
            QStringLiteral("Shelcal 500,Torrent,S1,31/10/2027,2,150"),
            QStringLiteral(",Torrent,X1,31/10/2027,5,150")};
}

// Lists each row's planned action in sheet order, so a whole plan can be compared with one
// expected list.
QList<RowAction> actionsOf(const ImportPlan& plan) {
    QList<RowAction> actions;
    for (const ImportRow& row : plan.rows)
        actions << row.action;
    return actions;
}

// Counts what the check step's view shows, which follows the chosen filter chip rather than the
// whole plan.
int shownRows(const ImportCheckStep* step) {
    return step->rowsView()->model()->rowCount();
}

} // namespace

TEST_F(ImportWizardFixture, TheCheckStepShowsThePlanItsChoicesAndTheChosenRows) {
    store({storedDolo()});
    pickCsv(mixedList());
    checkRows();
    // checkRows waits for the plan run, so reaching the check step means the plan has arrived.
    ASSERT_EQ(m_wizard->step(), Step::check);
    ASSERT_TRUE(m_wizard->plan().has_value());
    const ImportPlan& plan = *m_wizard->plan();
    // Traced with the stored DL1: the repeat of stock is skipped, DL2 is a new batch, the
    // quantity-0 row is skipped, the first S1 row is new, and its two repeats and the nameless row
    // are skipped.
    EXPECT_EQ(actionsOf(plan),
              (QList<RowAction>{RowAction::skip, RowAction::newBatch, RowAction::skip, RowAction::newMedicine,
                                RowAction::skip, RowAction::skip, RowAction::skip}));
    EXPECT_EQ(find<WizardStepBar>(QStringLiteral("stepBar"))->caption(),
              QStringLiteral("Step 4 of 4 · Check the rows"));
    ImportCheckStep* check = checkStep();
    ASSERT_NE(check, nullptr);
    const QList<PlainLabel*> counts = find<QWidget>(QStringLiteral("summary"))->findChildren<PlainLabel*>();
    QStringList texts;
    for (const PlainLabel* label : counts)
        texts << label->text();
    // The two rows to import are DL2 and the first S1 row, which is why the detail line splits
    // them into one new medicine and one new batch.
    EXPECT_EQ(texts, (QStringList{"2", "rows will be imported", "5", "rows will be skipped",
                                  "1 new medicine · 1 new batch of known medicines"}));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("truncatedNotice"))->isVisible());
    EXPECT_TRUE(find<QWidget>(QStringLiteral("duplicatesPanel"))->isVisible());
    // The three are DL1 against stock and the two later S1 rows against the first S1 row.
    EXPECT_EQ(find<PlainLabel>(QStringLiteral("duplicatesText"))->text(),
              QStringLiteral("3 rows have a medicine and batch already in stock or on an earlier row"));
    EXPECT_TRUE(find<PillChoice>(QStringLiteral("skipDuplicates"))->isSelected());
    EXPECT_EQ(find<PlainLabel>(QStringLiteral("zeroText"))->text(),
              QStringLiteral("Skip rows with quantity 0 (1)"));
    EXPECT_TRUE(find<ToggleSwitch>(QStringLiteral("skipZeroSwitch"))->isChecked());
    // Each chip's label carries its own count; none of these rows carries a warning, hence 0.
    EXPECT_EQ(check->chip(Filter::all)->label(), QStringLiteral("All · 7"));
    EXPECT_EQ(check->chip(Filter::importing)->label(), QStringLiteral("To import · 2"));
    EXPECT_EQ(check->chip(Filter::skipped)->label(), QStringLiteral("Skipped · 5"));
    EXPECT_EQ(check->chip(Filter::warnings)->label(), QStringLiteral("Warnings · 0"));
    EXPECT_EQ(shownRows(check), 7);
    EXPECT_EQ(primaryText(), QStringLiteral("Import 2 rows"));
    EXPECT_TRUE(primaryEnabled());
    EXPECT_EQ(unreachable(), QStringList());

    // Choosing a chip sets the wizard's filter and moves the selection, and the view then keeps
    // only rows of that kind.
    click(check->chip(Filter::skipped)->target());
    EXPECT_EQ(m_wizard->filter(), Filter::skipped);
    EXPECT_TRUE(check->chip(Filter::skipped)->isSelected());
    EXPECT_FALSE(check->chip(Filter::all)->isSelected());
    ASSERT_EQ(shownRows(check), 5);
    const QModelIndex first = check->rowsView()->model()->index(0, 0);
    // The first skipped row is the DL1 repeat; its sheet row is 2 because the header is sheet row
    // 1.
    EXPECT_EQ(first.data(ImportRowModel::SheetRowRole).toInt(), 2);
    EXPECT_TRUE(first.data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("Already in stock")));
    click(check->chip(Filter::warnings)->target());
    // No row has a warning, so the empty notice takes the place of the list.
    EXPECT_EQ(shownRows(check), 0);
    EXPECT_TRUE(find<QWidget>(QStringLiteral("noRows"))->isVisible());
    EXPECT_FALSE(check->rowsView()->isVisible());

    // The switch off: the row of quantity 0 is imported with 0 units, the filter stays.
    click(find<ToggleSwitch>(QStringLiteral("skipZeroSwitch")));
    // Turning the switch starts a new plan run; waiting for the workers lets its plan arrive
    // before the checks.
    waitForWorkers();
    EXPECT_FALSE(m_wizard->skipZeroQuantity());
    // Index 2 is the quantity-0 row, now planned as a new medicine instead of skipped.
    EXPECT_EQ(m_wizard->plan()->rows.at(2).action, RowAction::newMedicine);
    EXPECT_EQ(m_wizard->filter(), Filter::warnings);
    EXPECT_EQ(checkStep(), check) << "the step stays while the rows are planned again";
    // Three to import now: DL2, the first S1 row and the quantity-0 row.
    EXPECT_EQ(check->chip(Filter::importing)->label(), QStringLiteral("To import · 3"));
    EXPECT_TRUE(check->chip(Filter::warnings)->isSelected());
    EXPECT_EQ(primaryText(), QStringLiteral("Import 3 rows"));
}

TEST_F(ImportWizardFixture, AddQuantityPlansTheRepeatsAgainAndTheFilterStays) {
    pickCsv({QStringLiteral("Item Name,Batch,Exp,Qty,Pack"),
             QStringLiteral("Shelcal 500,S1,31/10/2027,15,Tablets"),
             QStringLiteral("Shelcal 500,S1,31/10/2027,5,Tablets"),
             QStringLiteral("Shelcal 500,S1,31/10/2027,2,Tablets"),
             QStringLiteral("Becosules,BC1,31/10/2027,4,Qwerty")});
    checkRows();
    ASSERT_EQ(m_wizard->step(), Step::check);
    ImportCheckStep* check = checkStep();
    EXPECT_EQ(check->chip(Filter::warnings)->label(), QStringLiteral("Warnings · 1"));
    click(check->chip(Filter::warnings)->target());
    EXPECT_EQ(shownRows(check), 1);
    // The run id counts plan runs, so comparing with it shows the choice below starts exactly one
    // new run.
    const int runBefore = m_wizard->runId();

    // The hold makes the next plan run wait at its gate, so the busy state can be checked before
    // the run ends.
    PlanHold hold(*m_wizard);
    click(find<PillChoice>(QStringLiteral("addQuantity"))->target());
    EXPECT_TRUE(m_wizard->busy());
    EXPECT_EQ(m_wizard->runId(), runBefore + 1);
    EXPECT_TRUE(find<QWidget>(QStringLiteral("busyLine"))->isVisible());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("primaryButton"))->isEnabled());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("backButton"))->isEnabled());
    // While a run is busy, the buttons and the plan choices are disabled, since each of them would
    // start or depend on a plan.
    EXPECT_FALSE(find<QWidget>(QStringLiteral("skipDuplicates"))->isEnabled());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("skipZeroSwitch"))->isEnabled());
    EXPECT_TRUE(check->chip(Filter::all)->isEnabled()) << "the chips stay usable";
    // One permit lets the held run go on; waitForWorkers then waits for its plan.
    hold.release();
    waitForWorkers();

    EXPECT_EQ(m_wizard->duplicatePolicy(), DuplicatePolicy::addQuantity);
    // Under addQuantity the two S1 repeats add stock to the first S1 row instead of being skipped.
    EXPECT_EQ(actionsOf(*m_wizard->plan()), (QList<RowAction>{RowAction::newMedicine, RowAction::addStock,
                                                              RowAction::addStock, RowAction::newMedicine}));
    // Two stock rows: the three S1 lines merged into one batch of 15 + 5 + 2 = 22 units, and the
    // last row.
    ASSERT_EQ(m_wizard->plan()->stockRows.size(), 2u);
    EXPECT_EQ(m_wizard->plan()->stockRows.front().medicine.quantity, 15 + 5 + 2);
    EXPECT_EQ(m_wizard->filter(), Filter::warnings);
    EXPECT_TRUE(check->chip(Filter::warnings)->isSelected());
    EXPECT_EQ(check->chip(Filter::skipped)->label(), QStringLiteral("Skipped · 0"));
    // Nothing is skipped any more, so all four rows are counted for import.
    EXPECT_EQ(primaryText(), QStringLiteral("Import 4 rows"));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("busyLine"))->isVisible());
}

TEST_F(ImportWizardFixture, BackWhilePlanningDropsTheLatePlan) {
    pickCsv(mixedList());
    {
        // Kept inside this block so that its gate is opened and the background pool drained before
        // the checks that follow.
        PlanHold hold(*m_wizard);
        // The wizard is on the columns step here; its primary button starts a plan run that waits
        // at the gate.
        clickNamed(QStringLiteral("primaryButton"));
        ASSERT_TRUE(m_wizard->busy());
        EXPECT_FALSE(primaryEnabled());
        // A close request still goes back while busy, and stops the run.
        pressEscape();
        EXPECT_EQ(m_wizard->step(), Step::header) << "Escape went back from the columns step";
        EXPECT_FALSE(m_wizard->busy());
        // Opening the gate lets the stopped run go on; it throws WorkStopped, which the hold
        // counts before passing it on.
        hold.finish();
        EXPECT_EQ(hold.stoppedRuns(), 1);
    }
    // The run's answer arrives after the wizard went back and is dropped, so no plan is kept.
    settle();
    EXPECT_EQ(m_wizard->step(), Step::header);
    EXPECT_FALSE(m_wizard->plan().has_value()) << "the late plan was dropped";

    // From the check step Back keeps the plan until a new run replaces it.
    clickNamed(QStringLiteral("primaryButton"));
    checkRows();
    ASSERT_EQ(m_wizard->step(), Step::check);
    // Back from the check step leaves the plan in place; only a new run replaces it.
    clickNamed(QStringLiteral("backButton"));
    EXPECT_EQ(m_wizard->step(), Step::columns);
    EXPECT_TRUE(m_wizard->plan().has_value());
}

TEST_F(ImportWizardFixture, ASheetCutAtTenThousandRowsSaysSoAndCountsWhatWasRead) {
    QStringList lines{QStringLiteral("Item Name,Batch,Exp,Qty")};
    // Quantities run 1 + i % 9, from 1 to 9 and never 0, and every name and batch differ, so no
    // row is skipped and only the cut lowers the count.
    for (int i = 1; i <= 10001; ++i)
        lines << QStringLiteral("Medicine %1,B%1,31/12/2027,%2").arg(i).arg(1 + i % 9);
    pickCsv(lines);
    checkRows();
    ASSERT_EQ(m_wizard->step(), Step::check);
    EXPECT_TRUE(find<QWidget>(QStringLiteral("truncatedNotice"))->isVisible());
    EXPECT_EQ(find<WizardNotice>(QStringLiteral("truncatedNotice"))->text(),
              QStringLiteral("Only the first 10000 rows were read. Import the rest from a second file."));
    // The chip groups thousands with a separator while the button's count does not.
    EXPECT_EQ(checkStep()->chip(Filter::all)->label(), QStringLiteral("All · 10,000"));
    EXPECT_EQ(primaryText(), QStringLiteral("Import 10000 rows"));
    EXPECT_EQ(shownRows(checkStep()), 10000);
}

// The plan is made against the stock of when its run started; a batch deleted before the save is
// stored again as a new one, not topped up while deleted.
TEST_F(ImportWizardFixture, ABatchDeletedAfterPlanningIsStoredAsANewOne) {
    store({storedDolo()});
    pickCsv({QStringLiteral("Item Name,Company,Batch,Exp,Qty"),
             QStringLiteral("Dolo 650,Micro Labs,DL1,31/12/2027,30")});
    checkRows();
    // Under addQuantity the repeated DL1 plans as stock added to the stored batch.
    click(find<PillChoice>(QStringLiteral("addQuantity"))->target());
    waitForWorkers();
    ASSERT_EQ(m_wizard->plan()->rows.at(0).action, RowAction::addStock);
    // The stored batch goes away after planning, while the plan still says addStock for it.
    ASSERT_TRUE(testsupport::awaitTask(m_stock->remove(QStringLiteral("b-dolo"))).has_value());

    clickNamed(QStringLiteral("primaryButton"));
    // Waits for the saving step to end, whichever way it ends, before checking which step follows.
    ASSERT_TRUE(waitUntil([&] { return m_wizard->step() != Step::saving; }));
    ASSERT_EQ(m_wizard->step(), Step::done);
    ASSERT_TRUE(m_wizard->result().has_value());
    // Nothing is added to the deleted batch; one batch of 30 units is created instead.
    EXPECT_EQ(m_wizard->result()->batchesRestocked, 0);
    EXPECT_EQ(m_wizard->result()->batchesCreated, 1);
    EXPECT_EQ(m_wizard->result()->unitsAdded, 30);
    const QList<Medicine> live = m_stock->medicines();
    ASSERT_EQ(live.size(), 1);
    // A new id shows it is a new batch, not the deleted one brought back.
    EXPECT_NE(live.first().id, QStringLiteral("b-dolo"));
    EXPECT_EQ(live.first().batchNo, QStringLiteral("DL1"));
    EXPECT_EQ(live.first().quantity, 30);
}

TEST_F(ImportWizardFixture, TheImportButtonCountsTheRowsToImport) {
    struct Case {
        const char* name;
        QStringList lines;
        QString label;
        bool enabled;
    };
    const QString header = QStringLiteral("Item Name,Batch,Exp,Qty");
    // The first case's rows lack a name and an expiry, so both are skipped and the button is
    // disabled; the second keeps one of two rows, and the label is singular.
    const Case cases[] = {
        {"every row skipped",
         {header, QStringLiteral(",B1,31/12/2027,4"), QStringLiteral("Dolo,B2,,4")},
         QStringLiteral("Nothing to import"),
         false},
        {"one row",
         {header, QStringLiteral("Dolo 650,B1,31/12/2027,4"), QStringLiteral(",B2,31/12/2027,4")},
         QStringLiteral("Import 1 row"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh wizard for each case, so the file and plan of the earlier case don't carry over.
        openWizard();
        pickCsv(c.lines);
        checkRows();
        ASSERT_EQ(m_wizard->step(), Step::check);
        EXPECT_EQ(primaryText(), c.label);
        EXPECT_EQ(primaryEnabled(), c.enabled);
        // The skipped chip must agree with the plan's own skipped count.
        EXPECT_EQ(checkStep()->chip(Filter::skipped)->label(),
                  QStringLiteral("Skipped · ") + QString::number(m_wizard->plan()->skipped));
    }
}

TEST_F(ImportWizardFixture, SavingShowsItsProgressAndTheResult) {
    store({storedDolo()});
    // The DL1 repeat, a nameless row, and then 450 new medicines with i units each.
    QStringList lines{QStringLiteral("Item Name,Company,Batch,Exp,Qty,MRP"),
                      QStringLiteral("Dolo 650,Micro Labs,DL1,31/12/2027,30,33.60"),
                      QStringLiteral(",Nobody,X,31/12/2027,1,10")};
    for (int i = 1; i <= 450; ++i)
        lines << QStringLiteral("Medicine %1,Cipla,M%1,31/12/2027,%1,20").arg(i);
    pickCsv(lines);
    checkRows();
    // Under addQuantity the DL1 repeat tops up stock, so 450 new rows plus that one are imported
    // and only the nameless row is skipped.
    click(find<PillChoice>(QStringLiteral("addQuantity"))->target());
    waitForWorkers();
    ASSERT_EQ(primaryText(), QStringLiteral("Import 451 rows"));

    // A database job waits at this gate, so the save's writes queue behind it and the wizard stays
    // on the saving step until release.
    DatabaseHold hold(m_db.helper());
    clickNamed(QStringLiteral("primaryButton"));
    EXPECT_EQ(m_wizard->step(), Step::saving);
    EXPECT_FALSE(find<QWidget>(QStringLiteral("bottomBar"))->isVisible());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("stepBar"))->isVisible());
    // Nothing has been written while the database is held, so the count starts at 0.
    EXPECT_EQ(find<PlainLabel>(QStringLiteral("saveCount"))->text(), QStringLiteral("0 of 451 rows"));
    // Every report moves the bar (a report is applied as it arrives).
    QList<int> reported;
    auto* bar = find<QProgressBar>(QStringLiteral("saveProgress"));
    ASSERT_NE(bar, nullptr);
    // Records every bar value, to show the progress moves forward in steps and ends at the total.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&reported](int value) { reported << value; });
    QString lastCount;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [this, &lastCount] {
        lastCount = find<PlainLabel>(QStringLiteral("saveCount"))->text();
    });
    // Escape is refused while saving.
    pressEscape();
    // The wizard still exists after the refused Escape.
    EXPECT_FALSE(m_wizard.isNull());
    EXPECT_EQ(m_wizard->step(), Step::saving);
    // Freeing the database lets the queued writes run.
    hold.release();
    ASSERT_TRUE(waitUntil([&] { return m_wizard->step() != Step::saving; }));
    settle();
    ASSERT_GE(reported.size(), 3) << "progress in steps as the writes are done";
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.last(), 451);
    EXPECT_EQ(lastCount, QStringLiteral("451 of 451 rows"));

    ASSERT_EQ(m_wizard->step(), Step::done);
    EXPECT_EQ(m_wizard->savedRows(), 451);
    EXPECT_EQ(m_wizard->totalRows(), 451);
    QStringList lineTexts;
    const QList<PlainLabel*> labels =
        find<QWidget>(QStringLiteral("resultPanel"))->findChildren<PlainLabel*>();
    for (const PlainLabel* label : labels) {
        if (label->objectName() == QStringLiteral("resultLabel") ||
            label->objectName() == QStringLiteral("resultCount"))
            lineTexts << label->text();
    }
    // Only the labels and counts are collected: 450 medicines and batches added, one batch topped
    // up, and the nameless row skipped.
    EXPECT_EQ(lineTexts,
              (QStringList{"Medicines added", "450", "Batches added", "450", "Batches with stock added", "1",
                           "Units added", "1,01,505", "Rows skipped", "1"}))
        << "30 + 450 * 451 / 2 units, grouped the Indian way";
    EXPECT_EQ(m_stock->medicines().size(), 451);
    // The stored 20 units plus the repeat's 30.
    EXPECT_EQ(m_stock->findById(QStringLiteral("b-dolo"))->quantity, 50);
    EXPECT_EQ(primaryText(), QStringLiteral("Done"));
    EXPECT_EQ(unreachable(), QStringList());

    // "Import more" starts again with the choices kept.
    clickNamed(QStringLiteral("backButton"));
    EXPECT_EQ(m_wizard->step(), Step::file);
    EXPECT_EQ(m_wizard->fileName(), QString());
    EXPECT_FALSE(m_wizard->plan().has_value());
    EXPECT_EQ(m_wizard->headerRow(), 0);
    EXPECT_EQ(m_wizard->duplicatePolicy(), DuplicatePolicy::addQuantity);
    EXPECT_EQ(m_wizard->filter(), Filter::all);
}

TEST_F(ImportWizardFixture, AFailedSaveStoresNothingAndGoesBackToTheCheck) {
    pickCsv({QStringLiteral("Item Name,Batch,Exp,Qty"), QStringLiteral("Dolo 650,DL1,31/12/2027,4"),
             QStringLiteral("Crocin,C1,31/12/2027,6")});
    checkRows();
    ASSERT_EQ(primaryText(), QStringLiteral("Import 2 rows"));
    // The second batch's write fails, after the first one was written in the same transaction.
    m_db.run([](SqliteConnection& conn) {
        conn.exec("CREATE TRIGGER refuse_crocin BEFORE INSERT ON batches WHEN NEW.batch_no = 'C1' "
                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    });
    // Collects log output from here on, so the failure line can be checked.
    testsupport::LogCapture log;
    clickNamed(QStringLiteral("primaryButton"));
    ASSERT_TRUE(waitUntil([&] { return m_wizard->step() != Step::saving; }));
    settle();
    EXPECT_EQ(m_wizard->step(), Step::check);
    EXPECT_EQ(toast(), QStringLiteral("Import failed and nothing was saved. Please try again."));
    EXPECT_TRUE(log.joined().contains(QStringLiteral("[Import] save failed:")));
    // Neither batches nor products remain, so the first row's write went back with the failed one.
    EXPECT_EQ(m_stock->medicines().size(), 0);
    const qint64 products = m_db.run([](SqliteConnection& conn) {
        SqliteStatement st = conn.prepare("SELECT COUNT(*) FROM products");
        return st.step() ? st.int64(0) : -1;
    });
    EXPECT_EQ(products, 0);
    EXPECT_EQ(primaryText(), QStringLiteral("Import 2 rows")) << "the same plan, ready to try again";
    EXPECT_TRUE(primaryEnabled());
}

TEST_F(ImportWizardFixture, TheResultLeavesOutEmptyLinesAndDoneCloses) {
    pickCsv({QStringLiteral("Item Name,Batch,Exp,Qty"), QStringLiteral("Dolo 650,DL1,31/12/2027,4")});
    checkRows();
    clickNamed(QStringLiteral("primaryButton"));
    ASSERT_TRUE(waitUntil([&] { return m_wizard->step() == Step::done; }));
    settle();
    QStringList labels;
    for (const PlainLabel* label :
         find<QWidget>(QStringLiteral("resultPanel"))->findChildren<PlainLabel*>()) {
        if (label->objectName() == QStringLiteral("resultLabel"))
            labels << label->text();
    }
    // Only the three non-zero lines are shown; restocked batches and skipped rows are both zero
    // here.
    EXPECT_EQ(labels, (QStringList{"Medicines added", "Batches added", "Units added"}));
    clickNamed(QStringLiteral("primaryButton"));
    // On the done step the primary button closes the wizard, and the guarded pointer goes null
    // once the screen is deleted.
    EXPECT_TRUE(m_wizard.isNull());
}
