// The wizard's file, header and column steps, driven through the window.
#include "ImportWizardFixture.h"

#include "core/BackgroundPool.h"
#include "presentation/screens/import/ImportColumnsStep.h"
#include "presentation/screens/import/ImportHeaderStep.h"
#include "presentation/screens/import/WizardPieces.h"
#include "presentation/widgets/DropDown.h"
#include "presentation/widgets/KitButton.h"
#include "presentation/widgets/MessageBar.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "services/import/ColumnGuesser.h"
#include "services/import/SpreadsheetReadWorker.h"
#include "services/import/SpreadsheetReader.h"
#include "support/AwaitTask.h"
#include "support/FilePermissions.h"
#include "support/LogCapture.h"
#include "support/WindowClicks.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace {

using Step = ImportWizardScreen::Step;

// A distributor's list: a title line, the column names, then two medicines.
QStringList distributorList() {
    // The title sits on row index 1 above the names, and 31/12/2027 can only be read day first, so
    // both the header and the date order have one right guess.
    return {QStringLiteral("Closing stock as on 15/06/2026"),
            QStringLiteral("Item Name,Company,Batch,Exp,Qty,MRP"),
            QStringLiteral("Dolo 650,Micro Labs,DL1,31/12/2027,30,33.60"),
            QStringLiteral("Azithral 500,Alembic,AZ1,30/11/2027,10,120")};
}

// One row of column names and then `count` medicines, so medicineRows(3, …) gives four rows with
// batches B1 to B3 and quantities 10, 20 and 30.
QList<QStringList> medicineRows(int count, const QString& prefix) {
    QList<QStringList> rows{{QStringLiteral("Item Name"), QStringLiteral("Batch"), QStringLiteral("Expiry"),
                             QStringLiteral("Qty")}};
    for (int i = 1; i <= count; ++i)
        rows.append({prefix + QString::number(i), QStringLiteral("B") + QString::number(i),
                     QStringLiteral("31/12/2027"), QString::number(10 * i)});
    return rows;
}

// Shows the text the field's drop-down displays, which is the column the wizard has matched to
// that field.
QString currentText(const ImportColumnsStep* step, ImportField field) {
    return step->columnChoice(field)->currentText();
}

} // namespace

TEST_F(ImportWizardFixture, APickedFileIsReadAndItsHeaderColumnsAndDatesGuessed) {
    EXPECT_EQ(m_wizard->step(), Step::file);
    auto* bar = find<WizardStepBar>(QStringLiteral("stepBar"));
    ASSERT_NE(bar, nullptr);
    // Before any pick the bar shows step 1 with no subtitle, since no file is named yet.
    EXPECT_EQ(bar->caption(), QStringLiteral("Step 1 of 4 · Choose a file"));
    EXPECT_EQ(bar->subtitle(), QString());
    EXPECT_EQ(primaryText(), QStringLiteral("Choose file"));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("backButton"))->isVisible());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("fileError"))->isVisible());
    EXPECT_EQ(unreachable(), QStringList());

    // With toColumns false the test stays on the header step after the guesses.
    pickCsv(distributorList(), false);
    // The picker was asked exactly once, with one group of types covering both spreadsheet kinds.
    EXPECT_EQ(m_files->openCalls, 1);
    ASSERT_EQ(m_files->lastTypes.size(), 1);
    const FileTypeGroup& types = m_files->lastTypes.front();
    EXPECT_EQ(types.label, QStringLiteral("Excel or CSV"));
    EXPECT_EQ(types.extensions, (QStringList{"xlsx", "csv", "xls"}));
    EXPECT_EQ(types.mimeTypes.size(), 7);
    EXPECT_TRUE(types.mimeTypes.contains(QStringLiteral("text/csv")));
    EXPECT_EQ(types.uniformTypes.size(), 4);

    // pickCsv writes its lines to stock.csv, the name the wizard then shows as the bar's subtitle.
    EXPECT_EQ(m_wizard->fileName(), QStringLiteral("stock.csv"));
    // The row is counted from 0, so index 1 is the names line that the message calls "row 2".
    EXPECT_EQ(m_wizard->headerRow(), 1);
    EXPECT_EQ(bar->caption(), QStringLiteral("Step 2 of 4 · Find the column names"));
    EXPECT_EQ(bar->subtitle(), QStringLiteral("stock.csv"));
    ImportHeaderStep* header = headerStep();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->sheetChoice(), nullptr) << "one sheet: no sheet choice";
    EXPECT_EQ(find<PlainLabel>(QStringLiteral("headerMessage"))->text(),
              QStringLiteral("It looks like row 2. Tap another row if that's not right."));
    // One tile for "No header row" at index 0 and one per file row, so tiles[1] is the title line
    // and tiles[2] the names.
    ASSERT_EQ(header->tiles().size(), 5);
    EXPECT_FALSE(header->tiles()[0]->isSelected());
    EXPECT_EQ(header->tiles()[1]->title(), QStringLiteral("Closing stock as on 15/06/2026"));
    EXPECT_TRUE(header->tiles()[2]->isSelected());
    EXPECT_EQ(header->tiles()[2]->title(),
              QStringLiteral("Item Name  ·  Company  ·  Batch  ·  Exp  ·  Qty  ·  MRP"));
    // Every named column maps to its field in file order, 0 to 5.
    const ColumnMap guessed{{ImportField::name, 0},     {ImportField::manufacturer, 1},
                            {ImportField::batchNo, 2},  {ImportField::expiryDate, 3},
                            {ImportField::quantity, 4}, {ImportField::mrp, 5}};
    EXPECT_EQ(m_wizard->columns(), guessed);
    EXPECT_EQ(m_wizard->dateOrder(), DateOrder::dayFirst);
    EXPECT_EQ(primaryText(), QStringLiteral("Match columns"));
    EXPECT_EQ(unreachable(), QStringList());

    clickNamed(QStringLiteral("primaryButton"));
    EXPECT_EQ(m_wizard->step(), Step::columns);
    EXPECT_EQ(bar->caption(), QStringLiteral("Step 3 of 4 · Match the columns"));
    ImportColumnsStep* columns = columnsStep();
    ASSERT_NE(columns, nullptr);
    // The drop-down shows the column's letter and its header name.
    EXPECT_EQ(currentText(columns, ImportField::name), QStringLiteral("A · Item Name"));
    EXPECT_EQ(currentText(columns, ImportField::category), QStringLiteral("Not in file"));
    // fieldRow_0 is the medicine-name field, and its sample is that column's value in the first
    // row under the header.
    const auto* nameRow = find<QWidget>(QStringLiteral("fieldRow_0"));
    EXPECT_EQ(nameRow->findChild<PlainLabel*>(QStringLiteral("fieldSample"))->text(),
              QStringLiteral("e.g. Dolo 650"));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("missingNotice"))->isVisible());
    // The date order shows because an expiry column is matched, and the unit starts at its first
    // choice.
    EXPECT_TRUE(find<QWidget>(QStringLiteral("dateOrder"))->isVisible());
    EXPECT_TRUE(find<PillChoice>(QStringLiteral("dayFirst"))->isSelected());
    EXPECT_EQ(find<DropDown>(QStringLiteral("unitChoice"))->currentText(), QStringLiteral("Tablets"));
    EXPECT_EQ(primaryText(), QStringLiteral("Check rows"));
    EXPECT_TRUE(primaryEnabled());
    EXPECT_EQ(unreachable(), QStringList());
}

TEST_F(ImportWizardFixture, ACancelledDialogChangesNothingAndSaysNothing) {
    // nullopt answers the picker as a cancel.
    pick(std::nullopt);
    EXPECT_EQ(m_files->openCalls, 1);
    EXPECT_EQ(m_wizard->step(), Step::file);
    EXPECT_FALSE(m_wizard->busy());
    EXPECT_EQ(m_wizard->error(), std::nullopt);
    EXPECT_FALSE(find<QWidget>(QStringLiteral("fileError"))->isVisible());
    EXPECT_EQ(primaryText(), QStringLiteral("Choose file"));
    EXPECT_TRUE(primaryEnabled());
}

// "Choose file" is disabled while its dialog is open and the file is read; the keys come back to it
// once it can take them, not to the wizard around it (where Enter and Space press nothing).
TEST_F(ImportWizardFixture, TheKeysComeBackToChooseFileOnceTheDialogIsGone) {
    auto* choose = find<KitButton>(QStringLiteral("chooseFileButton"));
    // Queues the picker's answer and then presses Space on the window, which hands the key to the
    // focused widget.
    const auto pressChoose = [&](const std::optional<QString>& answer) {
        m_files->answers.push_back(answer);
        QTest::keyClick(m_win->window->windowHandle(), Qt::Key_Space);
        waitForWorkers();
        settle();
    };
    choose->setFocus(Qt::TabFocusReason);
    pressChoose(std::nullopt);
    // After a cancel the button is enabled again and holds the keys.
    EXPECT_TRUE(choose->hasFocus()) << QApplication::focusWidget();

    // So Space presses it again. A file picked this time, the button goes with its step: the keys go
    // on to the next step's button, never back.
    pressChoose(writeCsv(QStringLiteral("stock.csv"), {"Item Name,Qty", "Dolo,5"}));
    EXPECT_EQ(m_files->openCalls, 2);
    EXPECT_EQ(m_wizard->step(), Step::header);
    // The file step's button is gone, so the keys land on the header step's primary button.
    EXPECT_EQ(QApplication::focusWidget(), find<QWidget>(QStringLiteral("primaryButton")))
        << QApplication::focusWidget();

    // Back by the keys: the file step's own button takes them again, not the close button.
    find<QWidget>(QStringLiteral("backButton"))->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(m_win->window->windowHandle(), Qt::Key_Space);
    settle();
    EXPECT_EQ(m_wizard->step(), Step::file);
    EXPECT_TRUE(choose->hasFocus()) << QApplication::focusWidget();
}

// A bar that shows while "Choose file" has the keys (the sign-in's) leaves it whole above the bar and in
// reach of a click; the bar's OK is the next stop after it, and the keys come back to it.
TEST_F(ImportWizardFixture, ChooseFileStandsAboveAMessageBar) {
    auto* choose = find<KitButton>(QStringLiteral("chooseFileButton"));
    choose->setFocus(Qt::TabFocusReason);
    settle();
    // Bars are found from the wizard, so the bar shown is the one laid over this window.
    MessageBars* bars = MessageBars::of(m_wizard);
    ASSERT_NE(bars, nullptr);
    bool acted = false;
    bars->show(QStringLiteral("You are signed in."), MessageBars::Action{QStringLiteral("OK"), [&acted] {
                                                                             acted = true;
                                                                         }});
    settle();
    // Both rectangles are taken relative to the navigator, so the button must lie wholly outside
    // the bar.
    EXPECT_FALSE(
        QRect(choose->mapTo(m_win->nav, QPoint()), choose->size()).intersects(bars->bar()->geometry()));
    // A visible region equal to its whole rect means no sibling covers any part of the button.
    EXPECT_EQ(choose->visibleRegion().boundingRect(), choose->rect()) << "Choose file cut off";
    EXPECT_TRUE(testsupport::pressReaches(choose));
    // Tab from the button must reach the bar's action next.
    QTest::keyClick(m_win->window->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bars->bar()->actionButton()) << QApplication::focusWidget();
    QTest::keyClick(m_win->window->windowHandle(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(acted);
    // After the bar's action runs, the keys return to the button and not to the wizard around it.
    EXPECT_TRUE(choose->hasFocus()) << QApplication::focusWidget();
}

TEST_F(ImportWizardFixture, FilesThatCannotBeImportedLeaveASentenceOnTheFileStep) {
    // Too large: refused by its size before a byte is read (the file is not even readable).
    const QString large = writeFile(QStringLiteral("large.csv"), {});
    {
        QFile file(large);
        ASSERT_TRUE(file.resize(kMaxSpreadsheetBytes + 1));
    }
    ASSERT_TRUE(QFile::setPermissions(large, QFileDevice::Permissions()));
    const QByteArray damagedBytes = QByteArray("PK\x03\x04", 4) + QByteArray("not really a workbook");
    const QString damaged = writeFile(QStringLiteral("damaged.xlsx"), damagedBytes);
    // Read straight from the bytes, the reader's own sentence is what the file step must show,
    // whatever its wording.
    const QString readerSentence =
        readSpreadsheetFile({damagedBytes, QStringLiteral("damaged.xlsx"), {}}).error;
    ASSERT_FALSE(readerSentence.isEmpty());
    // One row holding only blanks and one empty line: the file opens but has no data.
    const QString blank = writeCsv(QStringLiteral("blank.csv"), {QStringLiteral(" , "), QString()});
    // A path inside the temporary folder where nothing is written.
    const QString missing = m_db.filePath(QStringLiteral("gone.csv"));

    struct Case {
        const char* name;
        QString path;
        QString sentence;
    };
    const Case cases[] = {
        {"too large", large,
         QStringLiteral("The file is too large (over 25 MB). Split it into smaller files.")},
        {"refused by the reader", damaged, readerSentence},
        {"no data", blank, QStringLiteral("This file has no rows to import.")},
        {"cannot be opened", missing, QStringLiteral("This file could not be opened.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ObeyFilePermissions obey;
        testsupport::LogCapture log;
        pick(c.path);
        EXPECT_EQ(m_wizard->step(), Step::file);
        EXPECT_EQ(m_wizard->error(), c.sentence);
        auto* notice = find<WizardNotice>(QStringLiteral("fileError"));
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), c.sentence);
        // No file is accepted, so the wizard still names none.
        EXPECT_EQ(m_wizard->fileName(), QString());
        // Only the unopenable file writes the open failure to the log.
        EXPECT_EQ(log.joined().contains(QStringLiteral("[Import] could not open the file:")),
                  c.path == missing);
    }
}

TEST_F(ImportWizardFixture, AFileOfExactlyTheLimitIsRead) {
    const QString path = writeFile(QStringLiteral("limit.csv"), {});
    {
        QFile file(path);
        // Exactly at the limit, so the size check must let it through.
        ASSERT_TRUE(file.resize(kMaxSpreadsheetBytes));
    }
    m_files->answers.push_back(path);
    // Calls the pick directly, with no parent widget, to see what it answers for this path.
    const std::optional<PickedSpreadsheet> picked = testsupport::awaitTask(pickSpreadsheet(m_files, nullptr));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->path, path);
    EXPECT_EQ(picked->name, QStringLiteral("limit.csv"));
    // The reader takes it too: it reads every byte and finds them no text.
    EXPECT_EQ(readSpreadsheetFile({{}, picked->name, picked->path}).error,
              QStringLiteral("This file is not a CSV or Excel (.xlsx) file."));
}

TEST_F(ImportWizardFixture, OnlySheetsWithDataAreOfferedEachWithItsRowCount) {
    const QString empty = QStringLiteral("Notes");
    pick(writeFile(QStringLiteral("two.xlsx"),
                   ImportWizardFixture::workbook(
                       {{QStringLiteral("Stock"), medicineRows(2, QStringLiteral("Dolo "))}, {empty, {}}})));
    ASSERT_EQ(m_wizard->step(), Step::header);
    EXPECT_EQ(m_wizard->sheets().size(), 1);
    EXPECT_EQ(headerStep()->sheetChoice(), nullptr);
    EXPECT_EQ(find<WizardStepBar>(QStringLiteral("stepBar"))->subtitle(), QStringLiteral("two.xlsx"));

    clickNamed(QStringLiteral("backButton"));
    const QString tablets = QStringLiteral("Tablets");
    const QString syrups = QStringLiteral("Syrups");
    // Four sheets: the empty one is dropped, the syrups sheet has no column names, and the last
    // name holds a "%2".
    pick(writeFile(QStringLiteral("three.xlsx"),
                   ImportWizardFixture::workbook(
                       {{tablets, medicineRows(3, QStringLiteral("Tab "))},
                        {empty, {}},
                        {syrups,
                         {{QStringLiteral("Cough syrup"), QStringLiteral("CS1"), QStringLiteral("12/31/2027"),
                           QStringLiteral("01/15/2026"), QStringLiteral("4")},
                          {QStringLiteral("Benadryl"), QStringLiteral("BN2"), QStringLiteral("11/30/2027"),
                           QStringLiteral("02/20/2026"), QStringLiteral("6")}}},
                        {QStringLiteral("Injections %2"), medicineRows(1, QStringLiteral("Inj "))}})));
    ASSERT_EQ(m_wizard->step(), Step::header);
    ASSERT_EQ(m_wizard->sheets().size(), 3);
    DropDown* sheets = headerStep()->sheetChoice();
    ASSERT_NE(sheets, nullptr);
    QStringList items;
    // Counts include the names row: Tablets has 1 + 3 = 4 rows, Syrups 2 and Injections 1 + 1 = 2.
    for (int i = 0; i < sheets->count(); ++i)
        items << sheets->itemText(i);
    // A "%2" in a sheet's name stays as it is, whatever figure follows.
    EXPECT_EQ(items, (QStringList{"Tablets (4 rows)", "Syrups (2 rows)", "Injections %2 (2 rows)"}));
    EXPECT_EQ(find<WizardStepBar>(QStringLiteral("stepBar"))->subtitle(),
              QStringLiteral("three.xlsx · Tablets"));
    // With several sheets offered, the first is open and its names sit on row 0.
    EXPECT_EQ(m_wizard->headerRow(), 0);
    EXPECT_EQ(unreachable(), QStringList());

    // The syrups sheet has no column names: header and columns are guessed anew.
    chooseItem(headerStep()->sheetChoice(), 1);
    settle();
    EXPECT_EQ(m_wizard->sheetIndex(), 1);
    EXPECT_EQ(m_wizard->headerRow(), -1);
    EXPECT_EQ(m_wizard->columns(), ColumnMap());
    EXPECT_EQ(find<WizardStepBar>(QStringLiteral("stepBar"))->subtitle(),
              QStringLiteral("three.xlsx · Syrups"));
    EXPECT_TRUE(headerStep()->tiles()[0]->isSelected());
    // The "No header row" tile plus the sheet's two rows.
    EXPECT_EQ(headerStep()->tiles().size(), 3);
}

TEST_F(ImportWizardFixture, ASheetWithoutColumnNamesStartsWithEveryFieldNotInTheFile) {
    pickCsv({QStringLiteral("Dolo 650,DL1,31/12/2027,30,01/01/2026"),
             QStringLiteral("Azithral 500,AZ1,30/11/2027,10,02/02/2026")},
            false);
    // Neither row reads as column names, so no header row is chosen.
    EXPECT_EQ(m_wizard->headerRow(), -1);
    EXPECT_EQ(find<PlainLabel>(QStringLiteral("headerMessage"))->text(),
              QStringLiteral(
                  "We couldn't find column names. Tap the row that has them, or keep \"No header row\"."));
    EXPECT_TRUE(headerStep()->tiles()[0]->isSelected());
    EXPECT_EQ(m_wizard->columns(), ColumnMap());

    clickNamed(QStringLiteral("primaryButton"));
    ImportColumnsStep* columns = columnsStep();
    ASSERT_NE(columns, nullptr);
    // "Not in file" comes first, then one item per column with its letter and the first row's
    // value.
    QStringList items;
    for (int i = 0; i < columns->columnChoice(ImportField::name)->count(); ++i)
        items << columns->columnChoice(ImportField::name)->itemText(i);
    EXPECT_EQ(items, (QStringList{"Not in file", "Column A · e.g. Dolo 650", "Column B · e.g. DL1",
                                  "Column C · e.g. 31/12/2027", "Column D · e.g. 30",
                                  "Column E · e.g. 01/01/2026"}));
    for (const ImportField field : ImportFields::all)
        EXPECT_EQ(currentText(columns, field), QStringLiteral("Not in file"));
    // Lists the fields still needing a column: name, quantity and expiry date.
    EXPECT_EQ(find<WizardNotice>(QStringLiteral("missingNotice"))->text(),
              QStringLiteral("Choose a column for: Medicine name, Quantity, Expiry date"));
    // The date order shows only once a date column is matched.
    EXPECT_FALSE(find<QWidget>(QStringLiteral("dateOrder"))->isVisible());
    EXPECT_FALSE(primaryEnabled());

    // Without a header, item n is column n − 1: item 1 is A (name) and item 4 is D (quantity).
    chooseItem(columns->columnChoice(ImportField::name), 1);
    chooseItem(columns->columnChoice(ImportField::quantity), 4);
    EXPECT_EQ(find<WizardNotice>(QStringLiteral("missingNotice"))->text(),
              QStringLiteral("Choose a column for: Expiry date"));
    EXPECT_FALSE(primaryEnabled());
    // Item 3 is column C, the expiry dates.
    chooseItem(columns->columnChoice(ImportField::expiryDate), 3);
    // Its dates' order is guessed on a worker.
    waitForWorkers();
    EXPECT_FALSE(find<QWidget>(QStringLiteral("missingNotice"))->isVisible());
    EXPECT_TRUE(find<QWidget>(QStringLiteral("dateOrder"))->isVisible());
    EXPECT_TRUE(primaryEnabled());
}

TEST_F(ImportWizardFixture, ColumnChoicesMoveBetweenFieldsAndFollowTheDates) {
    pickCsv({QStringLiteral("Item Name,Batch,Exp,Qty,Mfg"),
             QStringLiteral("Dolo 650,DL1,12/31/2027,30,01/15/2026"),
             QStringLiteral("Azithral 500,AZ1,11/30/2027,10,02/20/2026")});
    ImportColumnsStep* columns = columnsStep();
    ASSERT_NE(columns, nullptr);
    // Expiry is matched to column 2, Exp.
    EXPECT_EQ(m_wizard->columns().at(ImportField::expiryDate), 2);
    EXPECT_EQ(m_wizard->dateOrder(), DateOrder::monthFirst) << "12/31/2027 can only be month first";
    EXPECT_TRUE(find<PillChoice>(QStringLiteral("monthFirst"))->isSelected());

    // The batch column given to the notes: the batch field loses it.
    chooseItem(columns->columnChoice(ImportField::notes), columns->itemOf(1));
    EXPECT_EQ(m_wizard->columns().count(ImportField::batchNo), 0u);
    EXPECT_EQ(m_wizard->columns().at(ImportField::notes), 1);
    EXPECT_EQ(currentText(columns, ImportField::batchNo), QStringLiteral("Not in file"));

    // Without the date columns the guess goes back to day first; the choice is the user's after that.
    // The guess is made on a worker, Check rows waiting for it.
    chooseItem(columns->columnChoice(ImportField::expiryDate), 0);
    chooseItem(columns->columnChoice(ImportField::mfgDate), 0);
    waitForWorkers();
    EXPECT_EQ(m_wizard->dateOrder(), DateOrder::dayFirst);
    EXPECT_FALSE(find<QWidget>(QStringLiteral("dateOrder"))->isVisible());
    {
        // The held pool keeps the date guess queued, so the wizard stays busy and Check rows stays
        // disabled until the block ends and the destructor releases the threads.
        PoolHold pool;
        chooseItem(columns->columnChoice(ImportField::expiryDate), columns->itemOf(2));
        EXPECT_TRUE(m_wizard->busy());
        EXPECT_FALSE(primaryEnabled());
    }
    waitForWorkers();
    EXPECT_EQ(m_wizard->dateOrder(), DateOrder::monthFirst);
    EXPECT_TRUE(primaryEnabled());
    // A pressed pill overrides the guessed order.
    click(find<PillChoice>(QStringLiteral("dayFirst"))->target());
    EXPECT_EQ(m_wizard->dateOrder(), DateOrder::dayFirst);
    // Item 1 of the unit drop-down is Strips.
    chooseItem(find<DropDown>(QStringLiteral("unitChoice")), 1);
    EXPECT_EQ(m_wizard->defaultUnit(), QStringLiteral("Strips"));

    // Another header row replaces every changed column with fresh guesses, once they come from the
    // worker.
    clickNamed(QStringLiteral("backButton"));
    // Row 1 and then row 0 again: each choice drops the hand-made matches.
    click(find<QWidget>(QStringLiteral("rowTile_1")));
    EXPECT_EQ(m_wizard->headerRow(), 1);
    click(find<QWidget>(QStringLiteral("rowTile_0")));
    EXPECT_EQ(m_wizard->headerRow(), 0);
    // Once the guesses arrive, batch is back on column 1, notes are unmatched and the dates are
    // month first again.
    waitForWorkers();
    EXPECT_EQ(m_wizard->columns().at(ImportField::batchNo), 1);
    EXPECT_EQ(m_wizard->columns().count(ImportField::notes), 0u);
    EXPECT_EQ(m_wizard->dateOrder(), DateOrder::monthFirst);
}

TEST_F(ImportWizardFixture, AGuessThatFailsEndsTheBusyStateAsAFileThatCouldNotBeRead) {
    // Whatever a guess throws on its worker (memory running out), the wizard is not left busy: it
    // says so as of a file it could not read, and a file can be picked again.
    for (const bool dateColumn : {false, true}) {
        SCOPED_TRACE(dateColumn ? "a date column chosen" : "a header row chosen");
        // With dateColumn set the helper goes on to the columns step; otherwise it stays on the
        // header step.
        pickCsv(distributorList(), dateColumn);
        m_wizard->setGuessFunction(
            [](const SheetGuessRequest&, SheetBudget&) -> SheetGuess { throw std::bad_alloc(); });
        testsupport::LogCapture log;
        if (dateColumn) {
            ImportColumnsStep* columns = columnsStep();
            ASSERT_NE(columns, nullptr);
            // Column D (index 3) for the manufacture date asks for a date guess, which throws.
            chooseItem(columns->columnChoice(ImportField::mfgDate), columns->itemOf(3));
        } else {
            // A new header row asks for a header guess, which throws.
            click(find<QWidget>(QStringLiteral("rowTile_0")));
        }
        waitForWorkers();
        EXPECT_FALSE(m_wizard->busy());
        EXPECT_EQ(m_wizard->step(), Step::file);
        EXPECT_EQ(m_wizard->error(), QStringLiteral("This file could not be read."));
        EXPECT_TRUE(find<QWidget>(QStringLiteral("fileError"))->isVisible());
        EXPECT_FALSE(find<QWidget>(QStringLiteral("busyLine"))->isVisible());
        EXPECT_TRUE(primaryEnabled());
        EXPECT_TRUE(log.joined().contains(QStringLiteral("[Import] guessing the columns failed:")));
        // Clears the throwing function so the next round, and the pick after the loop, guess
        // normally.
        m_wizard->setGuessFunction({});
    }
    // A fresh pick after the failures reads and guesses as usual and clears the error.
    pickCsv(distributorList());
    EXPECT_EQ(m_wizard->error(), std::nullopt);
}

TEST_F(ImportWizardFixture, GoingBackKeepsTheFileAndTheScreenClosesOnlyFromTheFileStep) {
    pickCsv(distributorList());
    // Escape in the desktop dialog goes back a step on columns and header.
    pressEscape();
    EXPECT_EQ(m_wizard->step(), Step::header);
    // Row 0 chosen by hand; the check after the failed pick shows this choice kept.
    click(find<QWidget>(QStringLiteral("rowTile_0")));
    pressEscape();
    EXPECT_EQ(m_wizard->step(), Step::file);
    ASSERT_FALSE(m_wizard.isNull());
    // Back on the file step the subtitle is cleared, even though the file is still held.
    EXPECT_EQ(find<WizardStepBar>(QStringLiteral("stepBar"))->subtitle(), QString());
    EXPECT_EQ(primaryText(), QStringLiteral("Choose file"));

    // A failed pick shows its sentence and keeps the file and the choices.
    pick(m_db.filePath(QStringLiteral("gone.csv")));
    EXPECT_EQ(m_wizard->error(), QStringLiteral("This file could not be opened."));
    EXPECT_EQ(m_wizard->fileName(), QStringLiteral("stock.csv"));
    EXPECT_EQ(m_wizard->sheets().size(), 1);
    EXPECT_EQ(m_wizard->headerRow(), 0);

    // On the file step Escape closes the wizard, so the guarded pointer goes null.
    pressEscape();
    EXPECT_TRUE(m_wizard.isNull()) << "Escape on the file step closes the wizard";
}

TEST_F(ImportWizardFixture, MatchColumnsPressedWhileTheColumnsAreGuessedIsTakenWithTheGuess) {
    pickCsv(distributorList(), false);
    {
        // The guess for another header row waits on its worker.
        PoolHold pool;
        // The new header row's guess stays queued while the pool is held.
        click(find<QWidget>(QStringLiteral("rowTile_0")));
        EXPECT_EQ(m_wizard->headerRow(), 0);
        EXPECT_TRUE(m_wizard->busy());
        EXPECT_TRUE(find<QWidget>(QStringLiteral("busyLine"))->isVisible());
        EXPECT_EQ(primaryText(), QStringLiteral("Match columns"));
        EXPECT_TRUE(primaryEnabled()) << "the button is always enabled on the header step";
        // Pressed while busy, the step waits for the guess instead of moving on.
        clickNamed(QStringLiteral("primaryButton"));
        EXPECT_EQ(m_wizard->step(), Step::header) << "the columns step waits for its guess";
        // Released, the guess lands and the waiting press takes the wizard to the columns step.
        pool.release();
        waitForWorkers();
    }
    EXPECT_EQ(m_wizard->step(), Step::columns);
    ImportColumnsStep* columns = columnsStep();
    ASSERT_NE(columns, nullptr);
    // The guess of row 1, the title line.
    EXPECT_EQ(m_wizard->columns(), ColumnGuesser::guessColumns(m_wizard->sheet(), 0));
    EXPECT_EQ(currentText(columns, ImportField::name), QStringLiteral("Not in file"));

    // A press that waits is dropped by a step back; the guess that comes then changes no step.
    clickNamed(QStringLiteral("backButton"));
    ASSERT_EQ(m_wizard->step(), Step::header);
    {
        // A press left waiting is dropped by Escape back to the file step; after the release,
        // waitForDone() and settle() deliver the late guess.
        PoolHold pool;
        click(find<QWidget>(QStringLiteral("rowTile_1")));
        clickNamed(QStringLiteral("primaryButton"));
        pressEscape();
        EXPECT_EQ(m_wizard->step(), Step::file);
        pool.release();
        backgroundPool().waitForDone();
        settle();
    }
    EXPECT_EQ(m_wizard->step(), Step::file);
    EXPECT_FALSE(m_wizard->busy());
}

TEST_F(ImportWizardFixture, TheHeaderStepOffersTheFirstThirtyRowsWithData) {
    // The names, one blank line and 38 medicines make 40 lines.
    QStringList lines{QStringLiteral("Item Name,Batch,Exp,Qty"), QString()};
    for (int i = 1; i <= 38; ++i)
        lines << QStringLiteral("Medicine %1,B%1,31/12/2027,%1").arg(i);
    pickCsv(lines, false);
    ImportHeaderStep* header = headerStep();
    ASSERT_NE(header, nullptr);
    // The last tile is row 30, lines[29], which is "Medicine 28" because lines[2] holds Medicine
    // 1.
    ASSERT_EQ(header->tiles().size(), 1 + 29) << "rows 1 to 30, the blank row 2 left out";
    EXPECT_EQ(header->tiles().last()->title(), QStringLiteral("Medicine 28  ·  B28  ·  31/12/2027  ·  28"));
}

TEST_F(ImportWizardFixture, ClosingTheWizardWhileItReadsStopsTheRead) {
    // A workbook whose rows of pseudo-random numbers make a few hundred kilobytes to inflate.
    QRandomGenerator random(56);
    QList<QStringList> rows{{QStringLiteral("Item Name"), QStringLiteral("Qty"), QStringLiteral("Rate")}};
    for (int r = 0; r < 20'000; ++r)
        rows.append({QString::number(random.generate()), QString::number(random.generate()),
                     QString::number(random.generate())});
    const QString path = writeFile(QStringLiteral("slow.xlsx"), workbook({{QStringLiteral("Stock"), rows}}));
    // The steps of one uninterrupted read are counted through stepsTaken and serve as the
    // yardstick for the held read.
    qint64 wholeRead = 0;
    SheetLimits counted;
    counted.stepsTaken = &wholeRead;
    ASSERT_EQ(SpreadsheetReader::readFile(path, QStringLiteral("slow.xlsx"), counted).size(), 1);

    // The hold goes on before the pick, so the wizard's read is held from the start.
    ReadHold hold(*m_wizard);
    m_files->answers.push_back(path);
    click(find<KitButton>(QStringLiteral("chooseFileButton")));
    ASSERT_TRUE(hold.waitUntilHeld()) << "the read waits inside the file";
    EXPECT_TRUE(m_wizard->busy());
    EXPECT_EQ(primaryText(), QStringLiteral("Opening file…"));
    // Escape from the keyboard: to the window, whose focus widget takes it first.
    QTest::keyClick(m_win->window->windowHandle(), Qt::Key_Escape);
    settle();
    // Escape reaches the file step even while the read runs, and the wizard is closed.
    EXPECT_TRUE(m_wizard.isNull()) << "the file step closes while the file is read";

    // Let go, the read ends at its next look at the wizard's stop, long before the file's end.
    hold.finish();
    settle();
    EXPECT_TRUE(hold.stopped());
    // Fewer than half the steps of the whole read.
    EXPECT_LT(hold.steps(), wholeRead / 2);
}

TEST_F(ImportWizardFixture, ALongTextInACellIsShownCutToItsStart) {
    const QString notes = QString(300'000, u'x');
    // The trailing comma leaves a fourth column with no name, holding the long notes.
    pickCsv({QStringLiteral("Item Name,Qty,Exp,"), QStringLiteral("Dolo 650,10,31/12/2027,") + notes,
             QStringLiteral("Crocin,5,30/11/2027,") + notes});
    ImportColumnsStep* columns = columnsStep();
    ASSERT_NE(columns, nullptr);
    // Cut where a guess cuts it, its first few hundred characters and an ellipsis.
    const QString shown = notes.first(ColumnGuesser::guessedCharacters - 1) + u'…';
    // shownText leaves this string unchanged, so it is already in the form the widgets display.
    ASSERT_EQ(shownText(shown), shown);
    // The notes column offered by its example, cut; picked, its example is cut too.
    DropDown* notesChoice = columns->columnChoice(ImportField::notes);
    // Column D, the one holding the notes.
    const int item = columns->itemOf(3);
    ASSERT_GE(item, 0);
    EXPECT_EQ(notesChoice->itemText(item), QStringLiteral("Column D · e.g. ") + shown);
    chooseItem(notesChoice, item);
    const QList<PlainLabel*> samples = columns->findChildren<PlainLabel*>(QStringLiteral("fieldSample"));
    // Thirteen field rows, one per field in field order, so int(ImportField::notes) indexes the
    // notes row.
    ASSERT_EQ(samples.size(), 13);
    EXPECT_EQ(samples.at(int(ImportField::notes))->text(), QStringLiteral("e.g. ") + shown);
}
