// Grabs of every step of the import wizard at the phone and desktop widths in both themes, for review
// (a program, not a test run). They go to $QUILLORA_SCREENSHOT_DIR when it is set, else to the
// temporary folder. Under Xvfb: QT_QPA_PLATFORM=xcb xvfb-run -a import_wizard_screenshots
#include "ImportWizardFixture.h"

#include "data/db/SqliteConnection.h"
#include "presentation/screens/import/ImportCheckStep.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "support/AwaitTask.h"
#include "support/MedicineBuilder.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

using Step = ImportWizardScreen::Step;

// A distributor's closing stock of 10,001 medicines: some repeated, some of quantity 0, some with a
// unit the import does not know, some without an expiry date.
QStringList distributorStock() {
    // The list opens with a title line and then the column names, so the header guess has a row to
    // skip before it finds them; 10,001 data lines follow, making 10,003 lines in all.
    QStringList lines{QStringLiteral("M/s Sri Balaji Pharma Distributors - Closing Stock"),
                      QStringLiteral("Item Description,Mfr,Batch No,Exp,Pack,Qty,MRP,Rate")};
    // Makers and packs are both taken by i % 5, so they cycle together every five rows; row 7, for
    // instance, takes makers[2] and packs[2].
    const QStringList makers{QStringLiteral("Cipla Ltd"), QStringLiteral("Sun Pharma"),
                             QStringLiteral("Mankind"), QStringLiteral("Alkem Laboratories"),
                             QStringLiteral("Micro Labs")};
    const QStringList packs{QStringLiteral("10 Tab"), QStringLiteral("Strip"), QStringLiteral("100 ML"),
                            QStringLiteral("Box of 10"), QStringLiteral("15 Cap")};
    // Holds the last line built, so a repeated row copies the one just before it; at i = 37 it
    // copies row 36, which always exists because row 1 is built first.
    QString previous;
    for (int i = 1; i <= 10001; ++i) {
        // Every 37th row repeats the one before it, as merged order lists do.
        if (i % 37 == 0) {
            lines << previous;
            continue;
        }
        // Every 97th row gets a long name carrying its own index. The others cycle through 900
        // strengths, so rows 1 and 901 both read "101 mg" and differ only in batch and the values
        // after it.
        const QString name = i % 97 == 0
                                 ? QStringLiteral("Amoxycillin + Potassium Clavulanate Dry Syrup %1").arg(i)
                                 : QStringLiteral("Paracetamol %1 mg Tablet").arg(100 + i % 900);
        // The 53rd-row test comes first, so a row that is a multiple of both 53 and 61 has no
        // expiry. The 01/2026 dates fall before the fixture's day. The rest take a two-digit
        // month, e.g. row 11 gives 1 + 11 % 12 = 12, "12/2027".
        const QString expiry = i % 53 == 0   ? QString()
                               : i % 61 == 0 ? QStringLiteral("01/2026")
                                             : QStringLiteral("%1/2027").arg(1 + i % 12, 2, 10, QChar(u'0'));
        // Every 29th row takes a pack outside the five regular ones.
        const QString pack = i % 29 == 0 ? QStringLiteral("Jar") : packs[i % 5];
        // Quantities run from 10 to 99, with 0 on every 41st row.
        const int quantity = i % 41 == 0 ? 0 : 10 + i % 90;
        // The markers fill in order: name and maker, then the batch "B" with the index, expiry and
        // pack, quantity, MRP from 35 to 334 and rate from 25 to 274. Row 1 ends
        // ",B1,02/2027,Strip,11,36,26".
        previous = QStringLiteral("%1,%2,B%3,%4,%5,%6,%7,%8")
                       .arg(name, makers[i % 5])
                       .arg(i)
                       .arg(expiry, pack)
                       .arg(quantity)
                       .arg(35 + i % 300)
                       .arg(25 + i % 250);
        lines << previous;
    }
    return lines;
}

// Lets a chip's change of look (150 ms) end before a grab.
void waitForAnimations() {
    // 250 ms leaves a margin past the 150 ms change, so the grab shows the chip at rest.
    QTest::qWait(250);
}

} // namespace

TEST_F(ImportWizardFixture, ScreenshotsOfEveryStep) {
    // When the variable is unset, the shots go to a "shots" folder inside the temporary database's
    // folder.
    const QString target = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR", m_db.filePath("shots"));
    QDir dir(target);
    // mkpath(".") creates the folder and any missing parents; it fails only when the folder cannot
    // be made.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QString stockFile = writeCsv(QStringLiteral("sri-balaji-closing-stock.csv"), distributorStock());
    // The bytes make a file the reader refuses, so the first shot shows the file step's error.
    const QString damaged = writeFile(QStringLiteral("stock-list.xlsx"),
                                      QByteArray("PK\x03\x04", 4) + QByteArray("not a workbook"));
    // Three sheets: the first has a title line above its column names and month-first dates, while
    // the other two hold a single row each with no column names.
    const QString sheets =
        writeFile(QStringLiteral("Stock March.xlsx"),
                  workbook({{QStringLiteral("Tablets"),
                             {{QStringLiteral("Stock statement as on 31/03/2026")},
                              {QStringLiteral("Product"), QStringLiteral("Batch"), QStringLiteral("Expiry"),
                               QStringLiteral("Qty"), QStringLiteral("MRP")},
                              {QStringLiteral("Dolo 650"), QStringLiteral("DL24A"),
                               QStringLiteral("12/31/2027"), QStringLiteral("40"), QStringLiteral("33.60")},
                              {QStringLiteral("Pan 40"), QStringLiteral("PN901"),
                               QStringLiteral("11/30/2027"), QStringLiteral("25"), QStringLiteral("155")}}},
                            {QStringLiteral("Syrups"),
                             {{QStringLiteral("Benadryl"), QStringLiteral("BN1"), QStringLiteral("4")}}},
                            {QStringLiteral("Injections"),
                             {{QStringLiteral("Insulin"), QStringLiteral("IN1"), QStringLiteral("2")}}}}));
    // This batch has the same name, maker, batch number and expiry month as the stock file's first
    // data row, so the check step meets a row already in stock.
    store({testsupport::MedicineBuilder(QStringLiteral("b-1"))
               .name(QStringLiteral("Paracetamol 101 mg Tablet"))
               .brand(QStringLiteral("Sun Pharma"))
               .batchNo(QStringLiteral("B1"))
               .quantity(20)
               .expiry(QDate(2027, 2, 28))
               .stamped(m_clock.now())});

    // Two themes at two widths give four rounds. Each round reopens the wizard and ends by putting
    // the stock back as it was.
    for (const bool dark : {false, true}) {
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        for (const int width : {600, 1280}) {
            SCOPED_TRACE(width);
            // Names come out as, e.g., "import-4-check-dark-600.png". settle() runs first so the
            // grab shows the window after pending layout and paint work.
            const auto shot = [&](const char* what) {
                settle();
                const QString name =
                    QStringLiteral("import-%1-%2-%3.png").arg(what).arg(dark ? "dark" : "light").arg(width);
                EXPECT_TRUE(m_win->window->grab().save(dir.filePath(name))) << name.toStdString();
            };
            // Reopening replaces the window and the wizard, so each round starts on the file step.
            // 600 px is below the 900 px at which the wizard becomes a dialog, so that round shows
            // the full page.
            openWizard(width, 900);
            pick(damaged);

            shot("1-file-error");

            pick(sheets);
            ASSERT_EQ(m_wizard->step(), Step::header);
            shot("2-header-sheets");

            // A guess that fails (memory running out) is told as a file that could not be read.
            m_wizard->setGuessFunction(
                [](const SheetGuessRequest&, SheetBudget&) -> SheetGuess { throw std::bad_alloc(); });
            // A new header row asks for a fresh guess, which the throwing function turns into the
            // file step's error.
            click(find<QWidget>(QStringLiteral("rowTile_0")));
            waitForWorkers();
            shot("1-file-guess-failed");
            // Clears the throwing function before the workbook is picked again.
            m_wizard->setGuessFunction({});
            pick(sheets);
            ASSERT_EQ(m_wizard->step(), Step::header);

            clickNamed(QStringLiteral("primaryButton"));
            // Removing the quantity column makes the shot show the notice for a missing required
            // field.
            m_wizard->setColumn(ImportField::quantity, std::nullopt);
            shot("3-columns-missing");
            auto* page = find<QScrollArea>(QStringLiteral("columnsStep"));
            // Scrolled to the bottom, the shot takes in the part of the page below the first view.
            page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
            shot("3-columns-dates");

            // Two steps back, columns to header and then header to file, so a new file can be
            // picked.
            clickNamed(QStringLiteral("backButton"));
            clickNamed(QStringLiteral("backButton"));
            pick(stockFile);
            ASSERT_EQ(m_wizard->step(), Step::header);
            clickNamed(QStringLiteral("primaryButton"));
            shot("3-columns-guessed");
            checkRows();
            ASSERT_EQ(m_wizard->step(), Step::check);
            shot("4-check");
            // Shows only the rows that carry warnings.
            click(checkStep()->chip(ImportWizardScreen::Filter::warnings)->target());
            waitForAnimations();
            shot("4-check-warnings");
            auto* check = find<QScrollArea>(QStringLiteral("checkStep"));
            check->verticalScrollBar()->setValue(check->verticalScrollBar()->maximum() / 2);
            shot("4-check-scrolled");
            click(checkStep()->chip(ImportWizardScreen::Filter::all)->target());
            waitForAnimations();

            // The wait ends once half the rows are saved or the wizard has left the saving step. A
            // save that ends before the check sees it skips the "5-saving" shot.
            clickNamed(QStringLiteral("primaryButton"));
            ASSERT_TRUE(waitUntil([&] {
                return m_wizard->step() != Step::saving || m_wizard->savedRows() * 2 >= m_wizard->totalRows();
            }));
            if (m_wizard->step() == Step::saving)
                shot("5-saving");
            ASSERT_TRUE(waitUntil([&] { return m_wizard->step() == Step::done; }));
            shot("6-done");
            // The next round imports the same file again; start from the stock of before.
            m_db.run([](SqliteConnection& conn) {
                conn.exec("DELETE FROM inv_movements WHERE batch_id <> 'b-1'");
                conn.exec("DELETE FROM outbox");
                conn.exec("DELETE FROM batches WHERE id <> 'b-1'");
                conn.exec("DELETE FROM products WHERE id NOT IN (SELECT product_id FROM batches)");
            });
            // The stock view reloads from the trimmed database before the next round.
            testsupport::awaitTask(m_stock->load());
        }
    }
    // Leaves the light theme applied after the last, dark round.
    AppTheme::apply(AppTheme::light());
}
