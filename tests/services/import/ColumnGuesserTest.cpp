#include "services/import/ColumnGuesser.h"

#include "CellPrinters.h"

#include <gtest/gtest.h>

namespace {

SheetRow texts(std::initializer_list<const char*> cells) {
    SheetRow row;
    for (const char* cell : cells)
        row.append(textCell(cell));
    return row;
}

struct ScoreCase {
    ImportField field;
    const char* header;
    int score;
};

class HeaderScoreTest : public testing::TestWithParam<ScoreCase> {};

TEST_P(HeaderScoreTest, scoresHeaderTextForField) {
    const ScoreCase& c = GetParam();
    EXPECT_EQ(ColumnGuesser::headerScore(c.field, QString::fromUtf8(c.header)), c.score)
        << c.header << " for field " << int(c.field);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderScoreTest,
    testing::Values(
        ScoreCase{ImportField::name, "Product Name", 199}, ScoreCase{ImportField::name, "Name", 197},
        // a partial match on "name", rejected by "supplier"
        ScoreCase{ImportField::name, "Supplier Name", 0}, ScoreCase{ImportField::quantity, "Qty.", 200},
        ScoreCase{ImportField::quantity, "Free Qty", 0},
        // no exact match; partial on qty and on nos
        ScoreCase{ImportField::quantity, "Qty (Nos)", 56}, ScoreCase{ImportField::mrp, "M.R.P.", 200},
        ScoreCase{ImportField::mrp, "Sale Rate", 195}, ScoreCase{ImportField::purchaseRate, "Sale Rate", 0},
        ScoreCase{ImportField::purchaseRate, "Rate", 195}, ScoreCase{ImportField::mfgDate, "Mfg", 199},
        ScoreCase{ImportField::manufacturer, "Mfg", 196}, ScoreCase{ImportField::batchNo, "B No", 197},
        ScoreCase{ImportField::batchNo, "B. No", 197},
        ScoreCase{ImportField::name, "Medicine Name (Generic)", 0},
        ScoreCase{ImportField::notes, "Medicine Name (Generic)", 64},
        ScoreCase{ImportField::mrp, "Old Price", 0},
        // the longest partial synonym scores
        ScoreCase{ImportField::expiryDate, "Expiry Date (MM/YY)", 70},
        ScoreCase{ImportField::unit, "Pack Size Details", 66},
        // an accented letter splits the word: "cat" and "gory"; blanks alone are no header
        ScoreCase{ImportField::category, "Catégory", 56}, ScoreCase{ImportField::name, " - ", 0},
        ScoreCase{ImportField::name, "", 0}));

TEST(ColumnGuesserWordsTest, joinsOneLetterRunsAndSplitsTheRest) {
    EXPECT_EQ(ColumnGuesser::words(QStringLiteral("M.R.P.")), QStringList{QStringLiteral("mrp")});
    EXPECT_EQ(ColumnGuesser::words(QStringLiteral("P T R")), QStringList{QStringLiteral("ptr")});
    EXPECT_EQ(ColumnGuesser::words(QStringLiteral("B. No")), (QStringList{"b", "no"}));
    EXPECT_EQ(ColumnGuesser::words(QStringLiteral("Qty (Nos)")), (QStringList{"qty", "nos"}));
    // a single digit ends a run of letters and is a word of its own
    EXPECT_EQ(ColumnGuesser::words(QStringLiteral("a b 1 c d")), (QStringList{"ab", "1", "cd"}));
    EXPECT_EQ(ColumnGuesser::compact(QStringLiteral("Batch No.")), QStringLiteral("batchno"));
}

TEST(GuessHeaderRowTest, findsHeaderBelowTitleRows) {
    SheetTable table;
    table.rows = {texts({"Shree Medicals"}),
                  texts({"12 MG Road, Pune"}),
                  {},
                  texts({"Item Name", "Batch", "Qty", "Expiry"}),
                  texts({"Dolo 650", "B1", "10", "12/27"})};
    EXPECT_EQ(ColumnGuesser::guessHeaderRow(table), 3);
}

TEST(GuessHeaderRowTest, aRowNamingOneFieldOnlyIsNoHeader) {
    // "Qty" and "Stock" both name the quantity: one distinct field, so the fallback decides; the first
    // row with data is that row, holding no date, so it is the header.
    SheetTable table;
    table.rows = {texts({"Qty", "Stock"}), texts({"10", "12"})};
    EXPECT_EQ(ColumnGuesser::guessHeaderRow(table), 0);
}

TEST(GuessHeaderRowTest, headerPastTheSearchedRowsFallsBackToFirstDataRow) {
    SheetTable table;
    for (int i = 0; i < 35; ++i)
        table.rows.append(i == 0 ? texts({"Stock list"}) : SheetRow{});
    table.rows.append(texts({"Item Name", "Batch", "Qty", "Expiry"}));
    EXPECT_EQ(ColumnGuesser::guessHeaderRow(table), 0);

    table.rows[0] = SheetRow{textCell("Stock list"), dateCell(2026, 4, 1), wholeCell(5)};
    EXPECT_EQ(ColumnGuesser::guessHeaderRow(table), -1);
}

TEST(GuessHeaderRowTest, fallbackCountsDatesButNotNumbersWrittenAsText) {
    SheetTable table;
    table.rows = {texts({"Crocin", "B12", "40", "31/12/2027"})};
    EXPECT_EQ(ColumnGuesser::guessHeaderRow(table), 0);
    // "45000" would read as a spreadsheet day number; as text it is not data
    table.rows = {texts({"Crocin", "45000", "46000", "31/12/2027"})};
    EXPECT_EQ(ColumnGuesser::guessHeaderRow(table), 0);
    table.rows = {texts({"Crocin", "B12", "31/12/2027", "01/2025"})};
    EXPECT_EQ(ColumnGuesser::guessHeaderRow(table), -1);
    table.rows = {SheetRow{textCell("Crocin"), wholeCell(40), realCell(2.5)}};
    EXPECT_EQ(ColumnGuesser::guessHeaderRow(table), -1);
    EXPECT_EQ(ColumnGuesser::guessHeaderRow(SheetTable{}), -1);
}

TEST(GuessColumnsTest, assignsEachFieldOneColumnByScore) {
    SheetTable table;
    table.rows = {texts({"Item Name", "Mfg", "Qty", "Qty", "Expiry", "Sale Rate", "Rate", "Free Qty"}),
                  SheetRow{textCell("Dolo 650"), textCell("Micro Labs"), wholeCell(10), wholeCell(2),
                           dateCell(2027, 12, 1, false), realCell(30.5), realCell(22), wholeCell(1)},
                  SheetRow{textCell("Crocin"), textCell("GSK"), wholeCell(5), wholeCell(0), textCell("11/27"),
                           realCell(20), realCell(15), wholeCell(0)}};
    const ColumnMap expected{{ImportField::name, 0},     {ImportField::manufacturer, 1},
                             {ImportField::quantity, 2}, {ImportField::expiryDate, 4},
                             {ImportField::mrp, 5},      {ImportField::purchaseRate, 6}};
    EXPECT_EQ(ColumnGuesser::guessColumns(table, 0), expected);
}

TEST(GuessColumnsTest, contentPenaltyDecidesBetweenMakerAndMfgDate) {
    SheetTable table;
    table.rows = {texts({"Name", "Mfg", "Mfg"}),
                  SheetRow{textCell("Dolo"), textCell("Micro Labs"), dateCell(2025, 1, 1)},
                  SheetRow{textCell("Crocin"), textCell("GSK"), textCell("02/2025")}};
    // Over dates mfgDate keeps 199 and takes column 2 first; the maker names cost mfgDate 150 in
    // column 1, leaving it to the manufacturer.
    const ColumnMap expected{
        {ImportField::name, 0}, {ImportField::manufacturer, 1}, {ImportField::mfgDate, 2}};
    EXPECT_EQ(ColumnGuesser::guessColumns(table, 0), expected);

    table.rows = {texts({"Mfg", "Name"}), SheetRow{textCell("Micro Labs"), textCell("Dolo")}};
    const ColumnMap makerOnly{{ImportField::manufacturer, 0}, {ImportField::name, 1}};
    EXPECT_EQ(ColumnGuesser::guessColumns(table, 0), makerOnly);
}

TEST(GuessColumnsTest, headerRowOutsideSheetGivesEmptyMapAndLastRowHasNoPenalty) {
    SheetTable table;
    table.rows = {texts({"Name", "Qty"})};
    EXPECT_TRUE(ColumnGuesser::guessColumns(table, -1).empty());
    EXPECT_TRUE(ColumnGuesser::guessColumns(table, 1).empty());
    const ColumnMap expected{{ImportField::name, 0}, {ImportField::quantity, 1}};
    EXPECT_EQ(ColumnGuesser::guessColumns(table, 0), expected);
}

TEST(SampleValuesTest, skipsEmptyCellsAndShortRowsAndStopsAtMax) {
    SheetTable table;
    table.rows = {texts({"Name", "Qty"}),
                  SheetRow{textCell("a"), textCell("  ")},
                  SheetRow{textCell("b")},
                  SheetRow{textCell("c"), std::monostate{}},
                  SheetRow{textCell("d"), wholeCell(4)},
                  SheetRow{textCell("e"), textCell(" 5 ")},
                  SheetRow{textCell("f"), wholeCell(6)}};
    EXPECT_EQ(ColumnGuesser::sampleValues(table, 0, 1, 2), (QList<CellValue>{wholeCell(4), textCell(" 5 ")}));
    EXPECT_EQ(ColumnGuesser::sampleValues(table, -1, 1).size(), 4);
    EXPECT_TRUE(ColumnGuesser::sampleValues(table, 0, 7).isEmpty());
}

TEST(SampleValuesTest, columnsAtOnceMatchColumnByColumn) {
    SheetTable table;
    SheetRow sparse;
    sparse.set(0, textCell("g"));
    sparse.set(2, wholeCell(7));
    table.rows = {texts({"Name", "Qty", "Rate"}),
                  SheetRow{textCell("a"), textCell("  "), realCell(1.5)},
                  {},
                  sparse,
                  SheetRow{textCell("b"), wholeCell(4)},
                  SheetRow{textCell("c"), wholeCell(5), realCell(2.5), textCell("past the header")}};
    for (const int max : {1, 2, 30}) {
        SCOPED_TRACE(max);
        const QList<QList<CellValue>> all = ColumnGuesser::sampleColumns(table, 0, 3, max);
        ASSERT_EQ(all.size(), 3);
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(all[column], ColumnGuesser::sampleValues(table, 0, column, max)) << column;
    }
}

// A guess looks at the columns a sheet can keep, and a text too long for a column name names none.
TEST(GuessColumnsTest, columnsPastTheLimitAndLongTextsNameNoField) {
    SheetRow header = texts({"Item Name", "Batch"});
    header.set(3, CellValue(QStringLiteral("Expiry ") + QString(100, u'.')));
    header.set(520, textCell("Qty"));
    SheetRow data{textCell("Dolo"), textCell("B1"), CellValue{}, dateCell(2027, 12, 1)};
    data.set(520, wholeCell(10));
    SheetTable table;
    table.rows = {header, data};
    const ColumnMap expected{{ImportField::name, 0}, {ImportField::batchNo, 1}};
    EXPECT_EQ(ColumnGuesser::guessColumns(table, 0), expected);

    // Only a long text and columns past the limit name fields in the second row, so it is not taken
    // for the header; the first row with data is, as it holds fewer than two dates or numbers.
    SheetRow late{
        CellValue(QStringLiteral("Stock on ") + QString(100, u'-') + QStringLiteral(" Qty Batch Expiry"))};
    late.set(510, textCell("Item Name"));
    late.set(511, textCell("Qty"));
    table.rows = {data, late};
    EXPECT_EQ(ColumnGuesser::guessHeaderRow(table), 0);
    EXPECT_TRUE(ColumnGuesser::guessColumns(table, 1).empty());
}

// Matching a header text and reading a value for its kind cost what their characters do, so texts four
// times as long cost the guess about that many times the steps (each value once took four steps).
TEST(GuessSheetTest, headerMatchingAndValueReadingAreChargedByTheirCharacters) {
    const QStringList words = {"Item Name", "Batch No", "Expiry Date", "Qty", "MRP", "Rate", "Pack", "Mfr"};
    // 31 rows of 50 texts alike, each two field names and a word of no meaning up to `length`
    // characters, so every row looks like a header and every value below like one.
    const auto lookAlike = [&](qsizetype length) {
        SheetTable table;
        for (int r = 0; r < 31; ++r) {
            SheetRow row;
            for (int c = 0; c < 50; ++c) {
                QString text = words.at((r + c) % words.size()) + u' ' + words.at((r + c + 1) % words.size());
                text += u' ' + QString(length - text.size() - 1, u'x');
                row.append(CellValue(text));
            }
            table.rows.append(row);
        }
        return table;
    };
    const auto stepsOf = [](const SheetTable& table) {
        qint64 steps = 0;
        SheetLimits limits;
        limits.stepsTaken = &steps;
        {
            SheetBudget budget(limits);
            EXPECT_EQ(ColumnGuesser::guessSheet(table, std::nullopt, &budget).headerRow, 0);
        }
        return steps;
    };
    const qint64 shortTexts = stepsOf(lookAlike(24));
    const qint64 longTexts = stepsOf(lookAlike(96));
    EXPECT_GE(longTexts, 5 * shortTexts / 2);
    // Each of the 31 x 50 texts is matched as a header (the first 30 rows) or read as a value at least
    // once, at two steps a character or more.
    EXPECT_GE(longTexts, 2 * 31 * 50 * 85);
}

TEST(ImportFieldTest, labelsAndRequiredFieldsFollowDeclaredOrder) {
    QStringList labels;
    QList<ImportField> required;
    for (ImportField field : ImportFields::all) {
        labels.append(ImportFields::label(field));
        if (ImportFields::isRequired(field))
            required.append(field);
    }
    EXPECT_EQ(labels,
              (QStringList{"Medicine name", "Manufacturer / brand", "Category", "Batch no.", "Barcode",
                           "Quantity", "Unit / pack", "Low-stock alert at", "Purchase rate",
                           "MRP / selling price", "Mfg date", "Expiry date", "Notes"}));
    EXPECT_EQ(required,
              (QList<ImportField>{ImportField::name, ImportField::quantity, ImportField::expiryDate}));
}

} // namespace
