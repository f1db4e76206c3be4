/*
 * Tests the desk table's column geometry and its two forms: shrink-wrapped, which is as tall as
 * all its rows, and scrolling, which has a scroll bar and an optional footer under the last row.
 * The BillRows model generates six columns of bills from the row number alone and records each row
 * whose display text is read, so a test can tell which rows the table measured or painted. The
 * helpers find a row's vertical centre and send clicks and keys through the window, so events
 * reach the table as a user's would. The last test checks the cell delegate's size hints and the
 * page header's labels.
 */
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/DeskCellDelegate.h"
#include "presentation/widgets/DeskColumnGeometry.h"
#include "presentation/widgets/DeskPageHeader.h"
#include "presentation/widgets/DeskRow.h"
#include "presentation/widgets/DeskRowsView.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/StatusPill.h"
#include "support/WindowClicks.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// The flex weights 2, 2, 3, 1, 1, 2 add up to 11. Items and Amount are right-aligned, so Items
// followed by Payment is the only right-aligned column followed by a left-aligned one, and it gets
// the wide gap tested below.
const QList<DeskColumn> kBillColumns = {
    {QStringLiteral("Invoice no."), 2}, {QStringLiteral("Date & time"), 2},
    {QStringLiteral("Customer"), 3},    {QStringLiteral("Items"), 1, Qt::AlignRight},
    {QStringLiteral("Payment"), 1},     {QStringLiteral("Amount"), 2, Qt::AlignRight},
};

// Bills numbered from 0; the amount of bill i is (i * 37) % 101 rupees, so sorting by it reorders the rows.
// It remembers which rows it was asked to show, to tell which rows the table painted.
class BillRows : public QAbstractTableModel {
public:
    // With withBrand set, even rows carry a sub-text under the invoice number.
    explicit BillRows(int rows, bool withBrand = false)
        : m_rows(rows)
        , m_withBrand(withBrand) {}

    // For example, row 3 gives 111 % 101 = 10 rupees, so 1000 paise, and row 0 gives 0. Since 37
    // and 101 share no factor, rows 0 to 100 all get different amounts, so the 40-row sort test
    // has no ties.
    static qint64 paise(int row) { return (row * 37 % 101) * 100LL; }

    // The model is a flat table: a valid parent has no children, which QAbstractItemModelTester
    // checks.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    // checkIndex drops invalid or out-of-range indices before any row is recorded. Only
    // DisplayRole reads mark a row as shown, so reads of sort, tone or strong roles do not count
    // as painting.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        const int row = index.row();
        if (role == Qt::DisplayRole)
            m_shown.insert(row);
        // Row 3 traces to INV-3, 4 items (3 % 7 + 1), Due with the Attention tone (3 % 3 == 0) and
        // ₹10.00. That is the accessible name the key test expects.
        switch (index.column()) {
        case 0:
            if (role == Qt::DisplayRole)
                return QStringLiteral("INV-%1").arg(row);
            if (role == DeskTable::StrongRole)
                return true;
            if (role == DeskTable::SubTextRole && m_withBrand && row % 2 == 0)
                return QStringLiteral("Counter sale");
            // A role this column does not handle falls through to the empty QVariant at the end.
            break;
        case 1:
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("12 Mar 2025")) : QVariant();
        case 2:
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("Walk-in")) : QVariant();
        case 3:
            return role == Qt::DisplayRole ? QVariant(QString::number(row % 7 + 1)) : QVariant();
        case 4:
            if (role == Qt::DisplayRole)
                return row % 3 == 0 ? QStringLiteral("Due") : QStringLiteral("UPI");
            if (role == DeskTable::ToneRole && row % 3 == 0)
                return static_cast<int>(StatusPill::Tone::Attention);
            break;
        case 5:
            // Integer division leaves whole rupees, so the text always ends in ".00".
            if (role == Qt::DisplayRole)
                return QStringLiteral("₹%1.00").arg(paise(row) / 100);
            // The sort key is the number of paise, not the text. As strings, "₹9.00" would sort
            // after "₹10.00".
            if (role == DeskTable::SortRole)
                return paise(row);
            break;
        default:
            break;
        }
        return {};
    }

    // begin/endInsertRows announce rows added at the end, so views keep their position. Qt needs
    // the last index to be at least the first, so rows must be positive.
    void append(int rows) {
        beginInsertRows({}, m_rows, m_rows + rows - 1);
        m_rows += rows;
        endInsertRows();
    }
    // A reset makes views drop all their row state, as when a new list replaces the old one.
    void replace(int rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    // Signals a change in all six columns of one row without changing its data, so a test can see
    // that only that row is read again.
    void touch(int row) { Q_EMIT dataChanged(index(row, 0), index(row, 5)); }

    // This is public so tests can clear it before an action and then inspect which rows were read.
    mutable std::set<int> m_shown;

private:
    int m_rows;
    bool m_withBrand;
};

// Returns viewport coordinates: the row's vertical centre at x, where the default of 300 lands
// inside a cell.
QPoint inRow(const DeskTable& table, int row, int x = 300) {
    return {x, table.rowRect(row).center().y()};
}

void clickRow(DeskTable& table, int row, int x = 300) {
    testsupport::clickThroughWindow(table.rowsView()->viewport(), Qt::LeftButton, inRow(table, row, x));
}

// The key goes to the window, so whichever widget has focus receives it. processEvents lets posted
// events run before the test reads any state.
void press(QWidget* anyWidget, Qt::Key key) {
    QTest::keyClick(anyWidget->window()->windowHandle(), key);
    QApplication::processEvents();
}

} // namespace

// With the standard 16-pixel gap and 40 pixels after a right-aligned column that is followed by a
// left-aligned one, only the gap after Items (index 3) is wide.
TEST(DeskTableTest, OnlyTheGapAfterARightAlignedColumnBeforeALeftOneIsWide) {
    QList<int> gaps;
    for (int i = 0; i + 1 < kBillColumns.size(); ++i)
        gaps << DeskColumnGeometry::gapAfter(kBillColumns, i);
    EXPECT_EQ(gaps, QList<int>({16, 16, 16, 40, 16}));

    // With 1000 pixels, the gaps take 4 × 16 + 40 = 104, leaving 896 for 11 flex units. The test
    // takes column 2's width as the difference of cumulative boundaries, 896×7/11 − 896×4/11 = 570
    // − 325 = 245, so rounding never adds up along the row.
    const QList<DeskColumnGeometry::Span> spans = DeskColumnGeometry::columnSpans(kBillColumns, 1000);
    ASSERT_EQ(spans.size(), 6);
    EXPECT_EQ(spans[0].x, 0);
    for (int i = 0; i + 1 < spans.size(); ++i)
        EXPECT_EQ(spans[i + 1].x - (spans[i].x + spans[i].width), gaps[i]);
    // The last span ends exactly at the given width, with no pixel lost to rounding.
    EXPECT_EQ(spans.last().x + spans.last().width, 1000);
    // Widths follow flex: 2 : 2 : 3 : 1 : 1 : 2 of what the gaps leave.
    EXPECT_EQ(spans[2].width, (1000 - 104) * 7 / 11 - (1000 - 104) * 4 / 11);
}

// The inventory's columns at the widths of a 1000 and a 1280 pixel window: "BATCHES" (flex 1) keeps its
// whole word while the width allows, and the other columns share the rest by flex to the right edge.
TEST(DeskTableTest, AColumnIsNeverNarrowerThanTheLongestWordOfItsHeadingWhileThereIsRoom) {
    // Batches has the smallest flex, so its heading word is the one most at risk of being
    // squeezed.
    const QList<DeskColumn> columns = {{QStringLiteral("Medicine"), 5},
                                       {QStringLiteral("Category"), 2},
                                       {QStringLiteral("Stock"), 2},
                                       {QStringLiteral("Batches"), 1},
                                       {QStringLiteral("MRP"), 2, Qt::AlignRight},
                                       {QStringLiteral("Nearest expiry"), 2},
                                       {QStringLiteral("Status"), 2}};
    // Each of these widths is expected to leave room for every heading word.
    for (const int width : {620, 800, 1400}) {
        SCOPED_TRACE(width);
        const QList<DeskColumnGeometry::Span> spans = DeskColumnGeometry::columnSpans(columns, width);
        ASSERT_EQ(spans.size(), columns.size());
        for (int i = 0; i < columns.size(); ++i)
            EXPECT_GE(spans[i].width, DeskColumnGeometry::headingWordWidth(columns[i])) << i;
        EXPECT_EQ(spans.last().x + spans.last().width, width);
        // Medicine (flex 5) must stay wider than Category (flex 2) after the minimums are applied.
        EXPECT_GT(spans[0].width, spans[1].width) << "the rest still goes by flex";
    }
    // Too narrow for every word: flex alone, as before.
    const QList<DeskColumnGeometry::Span> tight = DeskColumnGeometry::columnSpans(columns, 200);
    // At 200 pixels the words cannot all fit, so only the fit to the right edge is checked.
    EXPECT_EQ(tight.last().x + tight.last().width, 200);
}

TEST(DeskTableTest, HeadingsAreUpperCasedAndAClickAnywhereOnARowReportsItsModelRow) {
    BillRows rows(6);
    // Fatal mode stops the test at the first break of the model's contract.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    DeskTable table(kBillColumns, &rows, DeskTable::Form::ShrinkWrapped);
    QList<int> activated;
    QObject::connect(&table, &DeskTable::rowActivated, [&](int row) { activated << row; });
    table.resize(1000, 600);
    table.show();
    QApplication::processEvents();
    // The heading is given as "Date & time" and shown as "DATE & TIME".
    EXPECT_EQ(table.headingRow()->cells().at(1)->text(), QStringLiteral("DATE & TIME"));

    // The wide gap between "Items" and "Payment", the first cell, and the right padding all belong to the
    // row.
    const QList<DeskColumnGeometry::Span> spans =
        DeskColumnGeometry::columnSpans(kBillColumns, 1000 - 2 * DeskRow::kPadX);
    // Clicks 20 pixels past the end of Items, the middle of its 40-pixel gap. Then it clicks 5
    // pixels into the first cell, then at 995, near the right edge.
    clickRow(table, 3, DeskRow::kPadX + spans[3].x + spans[3].width + 20);
    clickRow(table, 3, DeskRow::kPadX + 5);
    clickRow(table, 5, 995);
    EXPECT_EQ(activated, QList<int>({3, 3, 5}));
    // A press on one row released on another is no click.
    QWindow* window = table.window()->windowHandle();
    // QTest mouse calls on a QWindow take window coordinates, so the viewport's origin in the
    // window is added to each row point.
    const QPoint origin = table.rowsView()->viewport()->mapTo(table.window(), QPoint());
    QTest::mousePress(window, Qt::LeftButton, {}, origin + inRow(table, 1));
    QTest::mouseRelease(window, Qt::LeftButton, {}, origin + inRow(table, 2));
    // The count stays at 3: a press on row 1 released on row 2 activates nothing.
    EXPECT_EQ(activated.size(), 3);
}

TEST(DeskTableTest, ShrinkWrappedTableIsAsHighAsItsRowsEachAsHighAsItsCells) {
    // The customer column draws a tall badge on even rows.
    class TallOnEvenRows : public DeskCellDelegate {
    public:
        // Returns 60 on even rows and 10 on odd rows. The odd rows are expected to come out at the
        // minimum content height, so 10 is below that floor.
        QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
            return {40, index.row() % 2 == 0 ? 60 : 10};
        }
    };
    BillRows rows(8);
    DeskTable table(kBillColumns, &rows, DeskTable::Form::ShrinkWrapped);
    table.setColumnDelegate(2, new TallOnEvenRows);
    // The table is sized to its own height for the width, so all rows show at once.
    table.resize(1000, table.heightForWidth(1000));
    table.show();
    QApplication::processEvents();
    const int tall = table.rowRect(0).height();
    const int plain = table.rowRect(1).height();
    // A row is as tall as its tallest cell, but no less than kMinContentHeight, plus kPadY above
    // and below, plus one more pixel.
    EXPECT_EQ(plain, DeskRow::kMinContentHeight + 2 * DeskRow::kPadY + 1);
    EXPECT_EQ(tall, 60 + 2 * DeskRow::kPadY + 1);
    // Rows stack with no space between them: row 2 starts where the first tall and plain pair
    // ends.
    EXPECT_EQ(table.rowRect(2).top(), tall + plain);
    // Eight rows make four tall and plain pairs, under the heading row and one more pixel.
    EXPECT_EQ(table.heightForWidth(1000), table.headingRow()->height() + 1 + 4 * (tall + plain));
    EXPECT_EQ(table.rowsView()->height(), 4 * (tall + plain));
    EXPECT_EQ(table.scrollBar(), nullptr);
}

// A long ledger on the desktop: the rows are measured when they change, never on a resize of the page.
TEST(DeskTableTest, AShrinkWrappedTableMeasuresItsRowsOnceNotOnEachResize) {
    // The page's scroll area scrolls, not the table, so the table must be as tall as all 3000
    // rows.
    BillRows rows(3000);
    QScrollArea page;
    page.setWidgetResizable(true);
    auto* table = new DeskTable(kBillColumns, &rows, DeskTable::Form::ShrinkWrapped);
    page.setWidget(table);
    page.resize(1000, 400);
    page.show();
    QApplication::processEvents();
    const int tall = table->rowsView()->height();
    // The rows view is exactly as tall as the rows: it ends one pixel past the last row's bottom.
    EXPECT_EQ(tall, table->rowRect(2999).bottom() + 1);
    // The rows that fit in 400 pixels, plus 2 for rows partly shown at the top and bottom.
    const int perScreen = 400 / table->rowRect(1).height() + 2;

    for (const int width : {900, 1200, 1000}) {
        SCOPED_TRACE(width);
        rows.m_shown.clear();
        page.resize(width, 400);
        QApplication::processEvents();
        // A resize reads only the rows in view, so it does not measure all 3000 rows again.
        EXPECT_LE(static_cast<int>(rows.m_shown.size()), perScreen) << "only the rows in view are read";
    }

    rows.append(10);
    QApplication::processEvents();
    EXPECT_GT(table->rowsView()->sizeHint().height(), tall);
    // The appended rows are measured, and the size hint grows to reach past row 3009.
    EXPECT_EQ(table->rowsView()->sizeHint().height(), table->rowRect(3009).bottom() + 1);
}

TEST(DeskTableTest, AScrollingTableReadsOnlyTheRowsInViewAndShowsItsFooter) {
    BillRows rows(100'000);
    auto* footer = new QLabel(QStringLiteral("Load more"));
    DeskTable table(kBillColumns, &rows, DeskTable::Form::Scrolling, footer);
    table.resize(1000, 400);
    table.show();
    QApplication::processEvents();
    // The rows that fit in 400 pixels, plus one partly shown row.
    const int perScreen = 400 / table.rowRect(0).height() + 1;
    ASSERT_FALSE(rows.m_shown.empty());
    EXPECT_LE(static_cast<int>(rows.m_shown.size()), perScreen);
    // The set is sorted and holds distinct indices, so a largest index of size − 1 means the rows
    // read were exactly 0 to size − 1: the top of the list.
    EXPECT_EQ(*rows.m_shown.rbegin(), static_cast<int>(rows.m_shown.size()) - 1);

    rows.m_shown.clear();
    table.scrollBar()->setValue(table.scrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_LE(static_cast<int>(rows.m_shown.size()), perScreen);
    EXPECT_EQ(*rows.m_shown.rbegin(), 99'999);
    EXPECT_TRUE(footer->isVisible());
    // The footer follows the last row directly once the view is scrolled to the end.
    EXPECT_EQ(footer->geometry().top(), table.rowRect(99'999).bottom() + 1);

    // A changed row is read again; the rows around it are not.
    rows.m_shown.clear();
    rows.touch(99'995);
    QApplication::processEvents();
    // Only the touched row is read again; its neighbours in view are not.
    EXPECT_EQ(rows.m_shown, std::set<int>({99'995}));

    BillRows none(0);
    auto* emptyFooter = new QLabel(QStringLiteral("No bills here yet"));
    DeskTable empty(kBillColumns, &none, DeskTable::Form::Scrolling, emptyFooter);
    empty.resize(1000, 400);
    empty.show();
    QApplication::processEvents();
    EXPECT_TRUE(emptyFooter->isVisible());
    // With no rows, the footer sits at the top of the viewport.
    EXPECT_EQ(emptyFooter->y(), 0);
}

TEST(DeskTableTest, AppendingAPageKeepsTheShownRowsAndTheScrollPosition) {
    BillRows rows(60);
    // No form is given, and the table still has a scroll bar, so the default form scrolls.
    DeskTable table(kBillColumns, &rows);
    table.resize(1000, 400);
    table.show();
    QApplication::processEvents();
    QScrollBar* bar = table.scrollBar();
    bar->setValue(bar->maximum());
    const int value = bar->value();
    // The model row at the top of the viewport.
    const int firstShown = table.rowsView()->rowAt(0);
    const QRect last = table.rowRect(59);

    rows.append(60);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), value);
    EXPECT_EQ(table.rowsView()->rowAt(0), firstShown);
    EXPECT_EQ(table.rowRect(59), last);
    // Sixty more rows of the same height extend the scroll range by 60 row heights and leave the
    // position unchanged.
    EXPECT_EQ(bar->maximum(), value + 60 * last.height());

    // A new list starts at its top.
    rows.replace(30);
    // A reset scrolls back to the top. The new range is the height of 30 rows minus the viewport's
    // height.
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(table.rowsView()->rowAt(0), 0);
    EXPECT_EQ(bar->maximum(), 30 * last.height() - table.rowsView()->viewport()->height());
}

TEST(DeskTableTest, KeysMoveTheCurrentRowAndAHeadingClickSortsThroughTheWindow) {
    BillRows rows(40);
    DeskTable table(kBillColumns, &rows);
    table.setSortingEnabled(true);
    // This is the model the rows view reads. It is later found sorted while `rows` keeps its
    // order, so it is not `rows` itself.
    QAbstractItemModelTester tester(table.rowsView()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<int> activated;
    QObject::connect(&table, &DeskTable::rowActivated, [&](int row) { activated << row; });
    table.resize(1000, 400);
    table.show();
    QApplication::processEvents();

    // A click focuses the rows view and makes the row current, as well as activating it.
    clickRow(table, 2);
    EXPECT_TRUE(table.rowsView()->hasFocus());
    EXPECT_EQ(table.currentRow(), 2);
    press(&table, Qt::Key_Down);
    press(&table, Qt::Key_Down);
    EXPECT_EQ(table.currentRow(), 4);
    press(&table, Qt::Key_Up);
    EXPECT_EQ(table.currentRow(), 3);
    EXPECT_EQ(table.rowsView()->accessibleName(),
              QStringLiteral("INV-3, 12 Mar 2025, Walk-in, 4, Due, ₹10.00"));
    // End moves to row 39 and scrolls so that its bottom meets the viewport's bottom.
    press(&table, Qt::Key_End);
    EXPECT_EQ(table.currentRow(), 39);
    // The current row is scrolled into view.
    EXPECT_EQ(table.rowRect(39).bottom(), table.rowsView()->viewport()->height() - 1);
    press(&table, Qt::Key_PageUp);
    // The number of rows PageUp moved. PageDown from row 0 is expected to move the same number.
    const int page = 39 - table.currentRow();
    EXPECT_GT(page, 1);
    EXPECT_GE(table.rowRect(table.currentRow()).top(), 0);
    press(&table, Qt::Key_Home);
    EXPECT_EQ(table.currentRow(), 0);
    EXPECT_EQ(table.scrollBar()->value(), 0);
    press(&table, Qt::Key_PageDown);
    EXPECT_EQ(table.currentRow(), page);
    press(&table, Qt::Key_Return);
    // Both the click on row 2 and Return on the current row report model rows.
    EXPECT_EQ(activated, QList<int>({2, page}));

    // "Amount" sorts by the paise behind the text, up, then down; activation still names the model's row.
    QLabel* amount = table.headingRow()->cells().at(5);
    testsupport::clickThroughWindow(amount);
    EXPECT_EQ(table.sortColumn(), 5);
    EXPECT_EQ(amount->text(), QStringLiteral("AMOUNT ↑"));
    QList<qint64> shown;
    const QAbstractItemModel* view = table.rowsView()->model();
    for (int i = 0; i < view->rowCount(); ++i)
        shown << view->index(i, 5).data(DeskTable::SortRole).toLongLong();
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // Ascending order begins with row 0, the only row at 0 paise among these 40.
    EXPECT_EQ(shown.first(), 0);

    testsupport::clickThroughWindow(amount);
    EXPECT_EQ(table.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(amount->text(), QStringLiteral("AMOUNT ↓"));
    press(&table, Qt::Key_Home);
    press(&table, Qt::Key_Return);
    // Descending order puts the largest amount on top, so Home then Return reports that bill's
    // model row.
    const int richest = activated.last();
    for (int i = 0; i < rows.rowCount(); ++i)
        EXPECT_LE(BillRows::paise(i), BillRows::paise(richest)) << i;
    // setCurrentRow and rowRect take model rows: row 0 now sorts last, and it must be scrolled
    // into view before clickRow can hit it.
    table.setCurrentRow(0); // the cheapest bill, now last: brought into view
    clickRow(table, 0);
    EXPECT_EQ(activated.last(), 0);
}

TEST(DeskTableTest, CellsAreCutNotWrappedAndTonedCellsArePills) {
    QStandardItemModel model(1, 3);
    model.setData(model.index(0, 0), QStringLiteral("₹1,20,000.00"));
    model.setData(model.index(0, 0), QStringLiteral("incl. GST"), DeskTable::SubTextRole);
    model.setData(model.index(0, 1), QStringLiteral("Paracetamol 500 mg tablets with a very long name"));
    model.setData(model.index(0, 2), QStringLiteral("Low"));
    model.setData(model.index(0, 2), static_cast<int>(StatusPill::Tone::Attention), DeskTable::ToneRole);
    DeskCellDelegate delegate;
    QStyleOptionViewItem option;
    // Sixty pixels is far narrower than the long name, so a wrapping cell would grow taller than
    // one line.
    option.rect = QRect(0, 0, 60, 40);
    const int oneLine = delegate.sizeHint(option, model.index(0, 1)).height();
    // A cell with sub-text stands two lines high. The long name stays one line, since it is cut
    // rather than wrapped.
    EXPECT_GT(delegate.sizeHint(option, model.index(0, 0)).height(), oneLine);
    // A toned cell asks for exactly the pill's size.
    EXPECT_EQ(delegate.sizeHint(option, model.index(0, 2)), StatusPill::pillSize(QStringLiteral("Low")));

    DeskPageHeader header(QStringLiteral("Inventory"), QStringLiteral("120 medicines"));
    header.resize(800, 80);
    header.show();
    const auto labels = header.findChildren<PlainLabel*>();
    ASSERT_EQ(labels.size(), 2);
    // The title label takes most of the header's 800 pixels.
    EXPECT_GT(labels.at(0)->width(), 700);
}
