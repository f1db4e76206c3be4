// Names from the server, a file or the user reach tooltips in many places; Qt reads a tooltip as
// rich text when a tag or an entity comes early in it. Every place shows such a name as typed.
#include "presentation/widgets/PlainTip.h"
#include "core/Clock.h"
#include "data/models/BillSummary.h"
#include "data/models/PurchaseSummary.h"
#include "domain/InvoiceDraftLine.h"
#include "domain/ReturnDraft.h"
#include "presentation/screens/accounts/PurchasesListModel.h"
#include "presentation/screens/accounts/ReturnLineDelegate.h"
#include "presentation/screens/accounts/ReturnLinesModel.h"
#include "presentation/screens/billing/BillsListModel.h"
#include "presentation/screens/invoices/LineCardDelegate.h"
#include "presentation/screens/invoices/ReviewLinesModel.h"
#include "presentation/screens/reports/BatchLineModel.h"
#include "presentation/screens/reports/BatchLineView.h"
#include "presentation/widgets/ElidedButton.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "presentation/widgets/TileDelegate.h"
#include "presentation/widgets/TilePaint.h"
#include "support/QtPrinters.h"
#include "support/ShownText.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using testsupport::shownText;

namespace {

// Names as suppliers, bills and spreadsheets have sent them.
QStringList outsideNames() {
    // Covers a leading tag, an inline tag pair, text already written as entities, a bare
    // ampersand, quotes with an apostrophe and a doubled space, and a name with no markup at all.
    return {QStringLiteral("<img src=x>Dolo"),       QStringLiteral("<b>Bold</b> Pharma"),
            QStringLiteral("&lt;Kumar&gt;"),         QStringLiteral("Kumar & Sons"),
            QStringLiteral("Dr. \"Reddy's\"  Labs"), QStringLiteral("Dolo 650")};
}

// Just what a return draft reads of a purchase.
struct ReturnedItem {
    // The test below fills these fields by position, so their order matters: {1, name,
    // std::nullopt, 3, 0, 500} gives id 1, no batch, 3 bought, none returned yet and a rate of 500
    // paise, with discountBp and gstRateBp left at zero.
    qint64 id = 0;
    QString name;
    std::optional<QString> batchNo;
    qint64 qty = 0;
    qint64 returnedQty = 0;
    qint64 ratePaise = 0;
    qint64 discountBp = 0;
    qint64 gstRateBp = 0;
};
// Built by position as {"pur-1", false, {item}}: a purchase with isInterState false and a single
// item.
struct ReturnedPurchase {
    QString id;
    bool isInterState = false;
    QList<ReturnedItem> items;
};

// Shows `view` over `model`, each row painted by `delegate`; answers the first row.
QModelIndex showFirstRow(QListView& view, QAbstractItemModel& model, QStyledItemDelegate& delegate,
                         QSize size) {
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.resize(size);
    view.show();
    // EXPECT and not ASSERT, because gtest's fatal assertions return from the enclosing function
    // and so compile only in one that returns void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Only row 0, column 0 is answered, so callers give a model whose first row is the one under
    // test.
    return model.index(0, 0);
}

// The tooltip `delegate` shows for a pointer over `index` of `view`, at the point `at` finds in the
// row's rectangle.
QString delegateTip(QAbstractItemView& view, QStyledItemDelegate& delegate, const QModelIndex& index,
                    const std::function<QPoint(const QRect&)>& at) {
    // Clears any tip left by an earlier probe, so a probe whose delegate shows nothing reads empty
    // and not a stale text.
    QToolTip::hideText();
    const QRect row = view.visualRect(index);
    const QPoint point = at(row);
    // visualRect is in viewport coordinates, so the local point is taken as is and only the global
    // point is mapped through the viewport.
    QHelpEvent help(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
    // Only the row's rectangle is filled in; the delegate works out its hit areas from
    // option.rect, and every other option field stays at its default.
    QStyleOptionViewItem option;
    option.rect = row;
    // Goes straight to the delegate and not through the view's event path; the answer is whatever
    // the delegate passed to QToolTip.
    delegate.helpEvent(&help, &view, option, index);
    return QToolTip::text();
}

} // namespace

TEST(PlainTipTest, ShowsEveryTextAsWrittenAndLeavesPlainTextAlone) {
    QStringList cases = outsideNames();
    // Adds a line break, spaces before a tag and the empty string to the outside names.
    cases << QStringLiteral("Line one\nline two") << QStringLiteral("  <i>leading") << QString();
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        // Whatever plainTip turns the text into, shownText must give back the text exactly.
        EXPECT_EQ(shownText(plainTip(text)), text);
        // Text that Qt would not read as rich text must come back from plainTip unchanged, not
        // escaped.
        if (!Qt::mightBeRichText(text)) {
            EXPECT_EQ(plainTip(text), text);
        }
    }
}

TEST(PlainTipTest, KitWidgetsShowNamesInTheirTooltipsAsWritten) {
    for (const QString& name : outsideNames()) {
        SCOPED_TRACE(name.toStdString());
        // The long suffix leaves the label and the button in the 160-pixel window with text to
        // cut; their tooltips must still carry all of it.
        const QString longName = name + QStringLiteral(" Distributors of Greater Bengaluru Private Limited");
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* icon = new IconButton(Glyph::Delete, QStringLiteral("Remove ") + name, [] {});
        auto* target = new TapTarget(
            name, [] {}, nullptr);
        auto* label = new PlainLabel(longName);
        label->setElided(true);
        auto* button = new ElidedButton;
        button->setText(longName);
        // The casts give the initializer list one element type; the four pointers differ in type.
        for (QWidget* w : {static_cast<QWidget*>(icon), static_cast<QWidget*>(target),
                           static_cast<QWidget*>(label), static_cast<QWidget*>(button)})
            column->addWidget(w);
        window.resize(160, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A synchronous paint at the laid-out width runs before the label's tooltip is read.
        label->repaint();
        EXPECT_EQ(shownText(icon->toolTip()), QStringLiteral("Remove ") + name);
        EXPECT_EQ(shownText(target->toolTip()), name);
        EXPECT_EQ(shownText(label->toolTip()), longName);
        EXPECT_EQ(shownText(button->toolTip()), longName);
    }
}

TEST(PlainTipTest, ListsShowNamesInTheirTooltipsAsWritten) {
    // A fixed clock keeps the parsed dates the same from one run to the next.
    const FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    for (const QString& name : outsideNames()) {
        SCOPED_TRACE(name.toStdString());
        const std::string text = name.toStdString();

        PurchasesListModel purchases;
        // fromJson answers something the test dereferences; this purchase is expected to parse.
        purchases.replace({*PurchaseSummary::fromJson(Json{{"id", "p1"},
                                                           {"supplier_name", text},
                                                           {"supplier_invoice_no", "KPD/1"},
                                                           {"invoice_date", "2026-03-05"},
                                                           {"total_paise", 100},
                                                           {"items_count", 1},
                                                           {"status", "active"}},
                                                      clock)});
        // The row's ToolTipRole must show the supplier name as written.
        EXPECT_EQ(shownText(purchases.index(0).data(Qt::ToolTipRole).toString()), name);

        BillsListModel bills;
        bills.replace({BillSummary::fromJson(Json{{"id", "b1"},
                                                  {"invoice_no", text},
                                                  {"bill_date", "2026-03-10"},
                                                  {"status", "final"},
                                                  {"payment_mode", "cash"},
                                                  {"total_paise", 100},
                                                  {"items_count", 1},
                                                  {"balance_paise", 0}},
                                             clock)
                           .value()});
        EXPECT_EQ(shownText(bills.index(0, 0).data(Qt::ToolTipRole).toString()), name);

        BatchLineView batches;
        // The last field is the text of the row's trailing button, and it is what the tooltip
        // checks below expect.
        batches.lines()->setLines({{name, QStringLiteral("Batch B1"), QStringLiteral("₹1.00"), QString(),
                                    QStringLiteral("Write off ") + name}});
        // Widens the view and keeps its height, so the row has room for the trailing button.
        batches.resize(600, batches.height());
        batches.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&batches));
        EXPECT_EQ(shownText(batches.lines()->index(0).data(Qt::ToolTipRole).toString()),
                  QStringLiteral("Write off ") + name);
        QToolTip::hideText();
        // Unlike delegateTip, this help event goes through the viewport's own event handling, at
        // the centre of the trailing button of row 0.
        const QPoint onButton = batches.trailingRect(0).center();
        QHelpEvent help(QEvent::ToolTip, onButton, batches.viewport()->mapToGlobal(onButton));
        QApplication::sendEvent(batches.viewport(), &help);
        EXPECT_EQ(shownText(QToolTip::text()), QStringLiteral("Write off ") + name);

        QStandardItemModel tiles;
        auto* tile = new QStandardItem;
        // Four copies of the suffix make the title longer than a 260-pixel tile.
        const QString longName = name + QStringLiteral(" Distributors Private Limited").repeated(4);
        tile->setData(QVariant::fromValue(TileLook{.title = longName}), TileDelegate::LookRole);
        tiles.appendRow(tile);
        QListView tileView;
        TileDelegate tileDelegate(16);
        const QModelIndex tileIndex = showFirstRow(tileView, tiles, tileDelegate, QSize(260, 200));
        // &QRect::center is a member pointer; std::function calls it on the row rectangle.
        EXPECT_EQ(shownText(delegateTip(tileView, tileDelegate, tileIndex, &QRect::center)), longName);
    }
    // Hides the last tip so that none is left showing after the test.
    QToolTip::hideText();
}

TEST(PlainTipTest, LineButtonsNameTheLineAsWritten) {
    for (const QString& name : outsideNames()) {
        SCOPED_TRACE(name.toStdString());

        ReviewLinesModel review;
        InvoiceDraftLine line;
        line.id = QStringLiteral("l0");
        line.name = name;
        // One draft line holding only an id and the outside name.
        review.reset({line});
        QListView reviewView;
        LineCardDelegate cards(review, &reviewView);
        const QModelIndex card = showFirstRow(reviewView, review, cards, QSize(600, 400));
        // editRect and removeRect find each button from the row rectangle alone, so the probe
        // points follow whatever rectangle the view gives the row.
        const auto editAt = [](const QRect& r) {
            return LineCardDelegate::editRect(r).center();
        };
        const auto removeAt = [](const QRect& r) {
            return LineCardDelegate::removeRect(r).center();
        };
        EXPECT_EQ(shownText(delegateTip(reviewView, cards, card, editAt)), QStringLiteral("Edit ") + name);
        EXPECT_EQ(shownText(delegateTip(reviewView, cards, card, removeAt)),
                  QStringLiteral("Remove ") + name);

        // One item, 3 bought and none yet returned, so both the minus and the plus button are
        // drawn on the row.
        const ReturnDraft draft = ReturnDraft::forPurchase(ReturnedPurchase{
            QStringLiteral("pur-1"), false, {ReturnedItem{1, name, std::nullopt, 3, 0, 500}}});
        ReturnLinesModel returns(draft);
        QListView returnView;
        ReturnLineDelegate steps(returns, false, &returnView);
        const QModelIndex row = showFirstRow(returnView, returns, steps, QSize(600, 300));
        const auto minusAt = [](const QRect& r) {
            return ReturnLineDelegate::minusRect(r).center();
        };
        const auto plusAt = [](const QRect& r) {
            return ReturnLineDelegate::plusRect(r).center();
        };
        // Each step button's tooltip names the line, and the name must show as written.
        EXPECT_EQ(shownText(delegateTip(returnView, steps, row, minusAt)),
                  QStringLiteral("One less ") + name);
        EXPECT_EQ(shownText(delegateTip(returnView, steps, row, plusAt)), QStringLiteral("One more ") + name);
    }
    QToolTip::hideText();
}
