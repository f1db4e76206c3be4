// The wizard's small views, the check step's row model and its filter, on their own.
#include "core/Fmt.h"
#include "presentation/screens/import/ColumnChoices.h"
#include "presentation/screens/import/ImportCheckStep.h"
#include "presentation/screens/import/ImportRowDelegate.h"
#include "presentation/screens/import/ImportRowFilter.h"
#include "presentation/screens/import/ImportRowModel.h"
#include "presentation/screens/import/WizardPieces.h"
#include "presentation/widgets/PlainLabel.h"
#include "services/import/ColumnGuesser.h"
#include "support/QtPrinters.h"
#include "theme/AppTheme.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using Filter = ImportRowFilter::Filter;

// Builds a row with only its sheet row number, action and name set. Every other field keeps its
// default, so detail, warnings and errors stay empty unless a test fills them in.
ImportRow plannedRow(int number, RowAction action, const QString& name) {
    ImportRow r;
    r.row = number;
    r.action = action;
    r.name = name;
    return r;
}

// Rows of every kind: imported with and without a warning, skipped with errors.
QList<ImportRow> mixedRows() {
    // This is the only row with a warning, so the warnings filter keeps just sheet row 3.
    ImportRow withWarning = plannedRow(3, RowAction::newBatch, QStringLiteral("Dolo 650"));
    withWarning.warnings << QStringLiteral("Unit \"Qwerty\" not recognised");
    ImportRow skipped = plannedRow(4, RowAction::skip, QString());
    skipped.errors << QStringLiteral("Medicine name is missing");
    // The skipped row also gets a detail, so a later test can switch this same row to addStock and
    // see that detail appear in its spoken text.
    skipped.detail = QStringLiteral("Adds 5 to the batch already in stock");
    return {plannedRow(2, RowAction::newMedicine, QStringLiteral("Azithral 500")), withWarning, skipped,
            plannedRow(5, RowAction::addStock, QStringLiteral("Crocin"))};
}

// Reads each visible row's sheet row through SheetRowRole, in view order. A filter's result can
// then be compared as a plain list such as {2, 3, 5}.
QList<int> sheetRowsOf(const QAbstractItemModel& model) {
    QList<int> rows;
    for (int i = 0; i < model.rowCount(); ++i)
        rows << model.index(i, 0).data(ImportRowModel::SheetRowRole).toInt();
    return rows;
}

} // namespace

TEST(ImportWizardViewsTest, TheRowModelAndItsFilterPassTheModelTester) {
    ImportRowModel model;
    ImportRowFilter filter;
    filter.setRowModel(&model);
    // Both testers are attached before setRows, so the reset that loads the rows is checked on the
    // model and on the proxy as it happens. Fatal mode stops the test at the first inconsistency.
    QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester filterTester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(mixedRows());

    struct Case {
        Filter filter;
        QList<int> rows;
    };
    // Rows 2, 3 and 5 are newMedicine, newBatch and addStock, so they import. Row 4 is the only
    // skip. Row 3 alone carries a warning.
    const Case cases[] = {{Filter::all, {2, 3, 4, 5}},
                          {Filter::importing, {2, 3, 5}},
                          {Filter::skipped, {4}},
                          {Filter::warnings, {3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.filter));
        filter.setFilter(c.filter);
        EXPECT_EQ(sheetRowsOf(filter), c.rows);
    }
    // A new plan keeps the filter.
    model.setRows({plannedRow(7, RowAction::skip, QStringLiteral("Pan 40")),
                   plannedRow(8, RowAction::newMedicine, QString())});
    // The loop left the filter on warnings, and neither new row has one, so nothing shows.
    EXPECT_EQ(sheetRowsOf(filter), (QList<int>{}));
    filter.setFilter(Filter::skipped);
    EXPECT_EQ(sheetRowsOf(filter), (QList<int>{7}));
    // Row 8 has an empty name, so its display text falls back to "(no name)".
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("(no name)"));
}

TEST(ImportWizardViewsTest, ARowTileSaysWhatTheRowHolds) {
    ImportRow full = plannedRow(12, RowAction::newBatch, QStringLiteral("Dolo 650"));
    full.maker = QStringLiteral("Micro Labs");
    full.batchNo = QStringLiteral("DL1");
    full.quantity = 30;
    full.unit = QStringLiteral("Tablets");
    full.expiry = QDate(2027, 12, 31);
    ImportRow noUnit = plannedRow(13, RowAction::newMedicine, QStringLiteral("Crocin"));
    noUnit.quantity = 4;
    struct Case {
        const char* name;
        ImportRow row;
        QString details;
    };
    // Parts that are present are joined with " · ". A quantity without a unit reads "Qty 4". A row
    // with no parts gives an empty string.
    const Case cases[] = {
        {"every part", full,
         QStringLiteral("Micro Labs · Batch DL1 · 30 Tablets · Exp ") + Fmt::date(QDate(2027, 12, 31))},
        {"a quantity without a unit", noUnit, QStringLiteral("Qty 4")},
        {"nothing", plannedRow(14, RowAction::skip, QStringLiteral("Pan")), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImportRowModel::detailsLine(c.row), c.details);
    }

    // A skipped row says "Skipped" and its errors, never its detail.
    const ImportRow skipped = mixedRows().at(2);
    const QString spoken = ImportRowModel::spoken(skipped);
    // Row 4's name is empty, so the spoken line uses "(no name)" and then its error.
    EXPECT_EQ(spoken, QStringLiteral("Row 4, Skipped, (no name), Medicine name is missing"));
    // The same row with only its action changed now speaks its detail.
    ImportRow imported = skipped;
    imported.action = RowAction::addStock;
    EXPECT_TRUE(
        ImportRowModel::spoken(imported).contains(QStringLiteral("Adds 5 to the batch already in stock")));

    // Its tile has a red-tinted border; one without any part has no grey line and is lower.
    ImportRowModel model;
    ImportRowDelegate delegate(model);
    // Tile heights depend on this width; at 400 the 60-character name below wraps.
    delegate.setWidth(400);
    const ImportRow bare = plannedRow(14, RowAction::newMedicine, QStringLiteral("Pan"));
    ImportRow withLine = bare;
    withLine.batchNo = QStringLiteral("P1");
    EXPECT_LT(delegate.tileHeight(bare), delegate.tileHeight(withLine));
    ImportRow longName = bare;
    longName.name = QString(60, QLatin1Char('W'));
    EXPECT_GT(delegate.tileHeight(longName), delegate.tileHeight(bare)) << "a long name takes two lines";
    // The image is one tile tall and 400 wide, so pixel (200, 0) lies on the tile's top edge at
    // its middle.
    QImage image(400, delegate.tileHeight(skipped), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        delegate.paintTile(p, image.rect(), skipped);
    }
    const QColor border = image.pixelColor(200, 0);
    // The border counts as red-tinted when its red channel exceeds its green channel by more than
    // 20.
    EXPECT_GT(border.red(), border.green() + 20) << border.name().toStdString();
}

TEST(ImportWizardViewsTest, TheSummaryAndTheChipsCountThePlan) {
    ImportPlan plan;
    plan.rows = mixedRows();
    plan.skipped = 1;
    plan.newMedicines = 1;
    plan.newBatches = 0;
    plan.stockAdditions = 2;
    // Skips are left out of the summary and each count takes its plural form: 1 new medicine, 2
    // stock additions.
    EXPECT_EQ(ImportCheckStep::summaryLine(plan), QStringLiteral("1 new medicine · 2 stock additions"));
    plan.newMedicines = 0;
    plan.newBatches = 1;
    plan.stockAdditions = 1;
    EXPECT_EQ(ImportCheckStep::summaryLine(plan),
              QStringLiteral("1 new batch of known medicines · 1 stock addition"));
    plan.newBatches = 3;
    EXPECT_EQ(ImportCheckStep::summaryLine(plan),
              QStringLiteral("3 new batches of known medicines · 1 stock addition"));
    plan.newBatches = 0;
    plan.stockAdditions = 0;
    // When every import count is zero, the summary is empty even though one row is skipped.
    EXPECT_EQ(ImportCheckStep::summaryLine(plan), QString());

    // Here the new-medicine, new-batch and stock-addition counters are all zero. The counts 4 and
    // 3 therefore come from the rows: four rows, one of them skipped.
    EXPECT_EQ(ImportCheckStep::chipLabel(Filter::all, plan), QStringLiteral("All · 4"));
    EXPECT_EQ(ImportCheckStep::chipLabel(Filter::importing, plan), QStringLiteral("To import · 3"));
    EXPECT_EQ(ImportCheckStep::chipLabel(Filter::skipped, plan), QStringLiteral("Skipped · 1"));
    EXPECT_EQ(ImportCheckStep::chipLabel(Filter::warnings, plan), QStringLiteral("Warnings · 1"));

    struct Case {
        int count;
        QString caption;
    };
    // The caption is singular only for 1. Both 0 and 3 take "rows".
    for (const Case& c :
         {Case{1, QStringLiteral("row will be imported")}, Case{0, QStringLiteral("rows will be imported")},
          Case{3, QStringLiteral("rows will be imported")}}) {
        SCOPED_TRACE(c.count);
        // The test owns the returned widget and frees it through the unique_ptr.
        std::unique_ptr<QWidget> count(
            wizardCount(c.count, QStringLiteral("will be imported"), AppTheme::success));
        EXPECT_EQ(count->findChild<PlainLabel*>(QStringLiteral("countNumber"))->text(),
                  QString::number(c.count));
        EXPECT_EQ(count->findChild<PlainLabel*>(QStringLiteral("countLabel"))->text(), c.caption);
    }
}

TEST(ImportWizardViewsTest, TheStepBarFillsTheBarsUpToItsStep) {
    // With the light theme, filled bars have a lightness under 100 and unfilled ones do not, which
    // is the test used below.
    AppTheme::apply(AppTheme::light());
    for (const int step : {0, 3}) {
        SCOPED_TRACE(step);
        WizardStepBar bar;
        bar.setStep(step, QStringLiteral("Choose a file"), QString());
        // At width 406, bars are sampled at x = 50, 156, 262 and 368, two pixels from the top.
        bar.resize(406, bar.sizeHint().height());
        const QImage image = bar.grab().toImage();
        int dark = 0;
        for (int i = 0; i < 4; ++i) {
            const QColor c = image.pixelColor(i * 106 + 50, 2);
            if (c.lightness() < 100)
                ++dark;
        }
        // Step 0 fills one bar; step 3 fills all four.
        EXPECT_EQ(dark, step + 1);
        // The caption counts steps from 1, so step 0 reads "Step 1 of 4".
        EXPECT_EQ(bar.caption(), QStringLiteral("Step %1 of 4 · Choose a file").arg(step + 1));
    }
}

TEST(ImportWizardViewsTest, ColumnsAreNamedAsSpreadsheetsNameThem) {
    // Column names count from A with no zero digit. So 26 is AA, 27 is AB, 701 is ZZ and 702 is
    // AAA.
    const std::pair<int, const char*> cases[] = {{0, "A"},   {25, "Z"},  {26, "AA"},  {27, "AB"},
                                                 {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [column, letters] : cases)
        EXPECT_EQ(ColumnChoices::letters(column), QString::fromLatin1(letters)) << column;

    // A column with neither a header nor a value is not offered.
    SheetTable sheet;
    // Column B is empty in every row, so it is not offered. Column C has a blank header " " but
    // holds "late", so it is offered by its letter with that example.
    sheet.rows = {SheetRow{QStringLiteral("Item"), CellValue{}, QStringLiteral(" "), QStringLiteral("Qty")},
                  SheetRow{QStringLiteral("Dolo"), CellValue{}, CellValue{}, qint64(4)}, SheetRow{},
                  SheetRow{CellValue{}, CellValue{}, QStringLiteral("late")}};
    const ColumnChoices choices(sheet, 0, ColumnGuesser::guessSheet(sheet, 0).firstValues);
    QStringList items;
    for (const ColumnChoices::Item& item : choices.items())
        items << item.text;
    EXPECT_EQ(items, (QStringList{"A · Item", "Column C · e.g. late", "D · Qty"}));
    // Column B has no value, so it has no sample. Column D's sample is the 4 from the Dolo row.
    EXPECT_EQ(choices.sample(1), std::nullopt);
    EXPECT_EQ(choices.sample(3), std::optional<CellValue>(qint64(4)));
}

TEST(ImportWizardViewsTest, ALongTextIsLaidOutFromItsFirstThousandCharacters) {
    const QString start = QStringLiteral("Paracetamol 500 ").repeated(62) + QStringLiteral("Para");
    // "Paracetamol 500 " is 16 characters; 62 copies make 992, and "Para" brings the total to 996.
    ASSERT_EQ(start.size(), 996);
    const QString longText = start + QString(500'000, u'x');
    // shownText keeps the first thousand characters (the 996 plus four x's) and adds an ellipsis.
    // A shorter text, like start below, comes back unchanged.
    const QString shown = start + QStringLiteral("xxxx…");
    EXPECT_EQ(shownText(longText), shown);
    EXPECT_EQ(shownText(start), start);

    // The lines of a long text are those of its start: a layout never reads the rest.
    const QFont font = AppTheme::bodyFont(14, 600);
    // This lays out at most two lines at width 300. The result equals the layout of the cut text,
    // and the last line ends in an ellipsis.
    const QStringList lines = elidedLines(longText, font, 300, 2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines, elidedLines(shown, font, 300, 2));
    EXPECT_TRUE(lines.last().endsWith(u'…'));
}
