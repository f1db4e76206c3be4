#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/DeskCell.h"
#include "presentation/widgets/DeskPageHeader.h"
#include "presentation/widgets/DeskRow.h"
#include "presentation/widgets/PlainLabel.h"
#include "support/WindowClicks.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QList<DeskColumn> kBillColumns = {
    {QStringLiteral("Invoice no."), 2}, {QStringLiteral("Date & time"), 2},
    {QStringLiteral("Customer"), 3},    {QStringLiteral("Items"), 1, Qt::AlignRight},
    {QStringLiteral("Payment"), 1},     {QStringLiteral("Amount"), 2, Qt::AlignRight},
};

QList<QWidget*> billCells(int i) {
    return {new DeskCell(QStringLiteral("INV-%1").arg(i), true),
            new DeskCell(QStringLiteral("12 Mar 2025")),
            new DeskCell(QStringLiteral("Walk-in")),
            new DeskCell(QString::number(i + 1), false, {}, Qt::AlignRight),
            new DeskCell(QStringLiteral("UPI")),
            new DeskCell(QStringLiteral("₹120.00"), true, {}, Qt::AlignRight)};
}

} // namespace

TEST(DeskTableTest, OnlyTheGapAfterARightAlignedColumnBeforeALeftOneIsWide) {
    QList<int> gaps;
    for (int i = 0; i + 1 < kBillColumns.size(); ++i)
        gaps << DeskTable::gapAfter(kBillColumns, i);
    EXPECT_EQ(gaps, QList<int>({16, 16, 16, 40, 16}));

    const QList<DeskTable::Span> spans = DeskTable::columnSpans(kBillColumns, 1000);
    ASSERT_EQ(spans.size(), 6);
    EXPECT_EQ(spans[0].x, 0);
    for (int i = 0; i + 1 < spans.size(); ++i)
        EXPECT_EQ(spans[i + 1].x - (spans[i].x + spans[i].width), gaps[i]);
    EXPECT_EQ(spans.last().x + spans.last().width, 1000);
    // Widths follow flex: 2 : 2 : 3 : 1 : 1 : 2 of what the gaps leave.
    EXPECT_EQ(spans[2].width, (1000 - 104) * 7 / 11 - (1000 - 104) * 4 / 11);
}

TEST(DeskTableTest, HeadingsAreUpperCasedAndARowTapAnywhereReportsItsIndex) {
    int tapped = -1;
    DeskTable table(
        kBillColumns, 6, billCells, [&](int i) { tapped = i; }, true);
    table.resize(1000, 600);
    table.show();
    auto* heading = qobject_cast<DeskRow*>(table.headingRow());
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(heading->cells().at(1))->text(), QStringLiteral("DATE & TIME"));

    DeskRow* row = table.rowWidget(3);
    ASSERT_NE(row, nullptr);
    // Between the "Items" cell and the "Payment" cell lies the wide empty gap.
    const QRect items = row->cells().at(3)->geometry();
    testsupport::clickThroughWindow(row, Qt::LeftButton, QPoint(items.right() + 20, row->height() / 2));
    EXPECT_EQ(tapped, 3);
    testsupport::clickThroughWindow(row->cells().at(0));
    EXPECT_EQ(tapped, 3);
    testsupport::clickThroughWindow(table.rowWidget(5));
    EXPECT_EQ(tapped, 5);

    // The right-aligned amount ends at the row's right padding.
    const QRect amount = row->cells().at(5)->geometry();
    EXPECT_EQ(amount.right() + 1, row->width() - DeskRow::kPadX);
}

TEST(DeskTableTest, ShrinkWrappedTableIsAsHighAsItsRows) {
    DeskTable table(
        kBillColumns, 8, billCells, [](int) {}, true);
    table.resize(1000, table.sizeHint().height());
    table.show();
    const int rowHeight = table.rowWidget(0)->height();
    EXPECT_GE(rowHeight, DeskRow::kMinContentHeight + 2 * DeskRow::kPadY);
    EXPECT_EQ(table.sizeHint().height(), table.headingRow()->sizeHint().height() + 1 + 8 * rowHeight);
    EXPECT_EQ(table.scrollBar(), nullptr);
}

TEST(DeskTableTest, ScrollingTableBuildsRowsInViewAndShowsItsFooter) {
    auto* footer = new QLabel(QStringLiteral("Load more"));
    DeskTable table(
        kBillColumns, 500, billCells, [](int) {}, false, footer);
    table.resize(1000, 400);
    table.show();
    QApplication::processEvents();
    EXPECT_NE(table.rowWidget(0), nullptr);
    EXPECT_EQ(table.rowWidget(400), nullptr);
    table.scrollBar()->setValue(table.scrollBar()->maximum());
    EXPECT_NE(table.rowWidget(499), nullptr);
    EXPECT_EQ(table.rowWidget(0), nullptr);
    EXPECT_TRUE(footer->isVisible());

    auto* emptyFooter = new QLabel(QStringLiteral("No bills here yet"));
    DeskTable empty(
        kBillColumns, 0, billCells, [](int) {}, false, emptyFooter);
    empty.resize(1000, 400);
    empty.show();
    QApplication::processEvents();
    EXPECT_EQ(empty.rowWidget(0), nullptr);
    EXPECT_TRUE(emptyFooter->isVisible());
    EXPECT_EQ(emptyFooter->y(), 0);
}

TEST(DeskTableTest, CellsAreCutNotWrapped) {
    DeskCell end(QStringLiteral("₹1,20,000.00"), true, QStringLiteral("incl. GST"), Qt::AlignRight);
    EXPECT_EQ(end.accessibleName(), QStringLiteral("₹1,20,000.00, incl. GST"));
    DeskCell single(QStringLiteral("Paracetamol 500 mg tablets with a very long name"));
    const int oneLine = single.sizeHint().height();
    single.resize(60, oneLine);
    single.show();
    EXPECT_EQ(single.sizeHint().height(), oneLine);
    EXPECT_GT(end.sizeHint().height(), oneLine);

    DeskPageHeader header(QStringLiteral("Inventory"), QStringLiteral("120 medicines"));
    header.resize(800, 80);
    header.show();
    const auto labels = header.findChildren<PlainLabel*>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_GT(labels.at(0)->width(), 700);
}
