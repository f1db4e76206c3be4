/*
 * Tests the product page and batch page of the inventory screens against stock stored through the
 * fixture. Product pages are checked for their summary labels, the order and pills of batch tiles,
 * the removed state and the add-batch form. Batch pages are checked for status chips, plus and
 * minus steps, movement history, prices in the settings' symbol, and delete with undo. Widgets are
 * found by object name, and tests pop back to the root between pages.
 */
#include "InventoryFixture.h"

#include "core/Spawn.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/screens/inventory/MedicineDetailScreen.h"
#include "presentation/screens/inventory/MovementHistory.h"
#include "presentation/screens/inventory/ProductDetailScreen.h"
#include "presentation/screens/medicine/AddEditMedicineScreen.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/MedicineTile.h"
#include "presentation/widgets/MessageBar.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/StatusPill.h"

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QTest>

namespace {

class DetailPagesTest : public InventoryFixture {
protected:
    QString label(const char* name) const {
        auto* l = find<PlainLabel>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Collects the texts of all status pills on a tile, in the order findChildren returns them.
    QStringList pillsOf(QWidget* tile) const {
        QStringList out;
        for (const StatusPill* p : tile->findChildren<StatusPill*>())
            out << p->text();
        return out;
    }
    // Waits until the movement history has finished fetching, so its rows and visibility are final
    // before a test reads them.
    MedicineDetailScreen* openBatchPage(const QString& id) {
        auto* page =
            open<MedicineDetailScreen>(new MedicineDetailScreen(*m_stock, *m_settings, *m_screens, id));
        EXPECT_TRUE(waitFor([page] { return !page->history()->isFetching(); }));
        settle();
        return page;
    }
};

TEST_F(DetailPagesTest, ProductPageShowsStockCardLinesAndBatchTiles) {
    // Batch a holds all 25 tablets, which at 10 per strip is 2 strips and 5 tablets. That is above
    // the threshold of 10, so no stock pill shows. Batch b is expired and empty. Batch c is empty,
    // with no batch number and a selling price of 0.
    Medicine a = batch("a", "p1", "Dolo 650", 25, kToday.addDays(10));
    Medicine b = batch("b", "p1", "Dolo 650", 0, kToday.addDays(-2));
    Medicine c = batch("c", "p1", "Dolo 650", 0, kToday.addYears(1));
    c.batchNo.clear();
    c.sellingPrice = 0;
    store({a, b, c});
    open<ProductDetailScreen>(new ProductDetailScreen(*m_stock, *m_screens, productOf("a")));

    EXPECT_EQ(label("productLine"),
              QStringLiteral("Micro Labs · Antipyretic (Fever) · Tablets · 10 per strip"));
    EXPECT_EQ(label("stockTotal"), QStringLiteral("25 Tablets"));
    EXPECT_EQ(label("stockLine"), QStringLiteral("2 strips + 5 tablets · in stock across 3 batches"));
    EXPECT_EQ(find<StatusPill>(QStringLiteral("stockPill")), nullptr);
    EXPECT_EQ(label("lowStockLine"), QStringLiteral("Low-stock alert at 10 Tablets"));
    // Earliest expiry first; an expired batch without stock reads "Out of stock".
    const struct {
        const char* id;
        const char* pill;
    } tiles[] = {{"b", "Out of stock"}, {"a", "Expiring"}, {"c", "Out of stock"}};
    // Tiles run by expiry: b (past), a (10 days), then c (a year), which also shows only "Out of
    // stock".
    for (const auto& t : tiles) {
        SCOPED_TRACE(t.id);
        auto* tile = find<MedicineTile>(QStringLiteral("batch_") + QLatin1String(t.id));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(pillsOf(tile), QStringList{QString::fromLatin1(t.pill)});
    }
    EXPECT_TRUE(find<MedicineTile>(QStringLiteral("batch_a"))
                    ->accessibleName()
                    .startsWith(QStringLiteral("Batch B-a, MRP ₹50/strip")));
    EXPECT_TRUE(find<MedicineTile>(QStringLiteral("batch_c"))
                    ->accessibleName()
                    .startsWith(QStringLiteral("No batch no., Out of stock")));
}

TEST_F(DetailPagesTest, ProductPageLowCardAndRemovedProduct) {
    // A single batch of 10 Bottles leaves out the per-strip part and the strips. 10 against a
    // threshold of 10 shows the Low pill.
    Medicine bottle = batch("a", "p1", "Benadryl", 10, kToday.addYears(1));
    bottle.unit = QStringLiteral("Bottles");
    store({bottle});
    open<ProductDetailScreen>(new ProductDetailScreen(*m_stock, *m_screens, productOf("a")));
    EXPECT_EQ(label("productLine"), QStringLiteral("Micro Labs · Antipyretic (Fever) · Bottles"));
    EXPECT_EQ(label("stockLine"), QStringLiteral("in stock across 1 batch"));
    ASSERT_NE(find<StatusPill>(QStringLiteral("stockPill")), nullptr);
    EXPECT_EQ(find<StatusPill>(QStringLiteral("stockPill"))->text(), QStringLiteral("Low"));

    m_nav()->popUntilFirst();
    // An id with no product shows the removed text and hides the add-batch button.
    open<ProductDetailScreen>(new ProductDetailScreen(*m_stock, *m_screens, QStringLiteral("nope")));
    EXPECT_EQ(label("removedText"), QStringLiteral("This medicine was removed."));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("addBatchButton"))->isVisible());
}

TEST_F(DetailPagesTest, AddBatchOpensTheFormWithTheFirstBatchAsTemplate) {
    store({batch("a", "p1", "Dolo 650", 25, kToday.addYears(1))});
    open<ProductDetailScreen>(new ProductDetailScreen(*m_stock, *m_screens, productOf("a")));
    formtest::clickThroughWindow(find<QPushButton>(QStringLiteral("addBatchButton")));
    settle();
    auto* form = qobject_cast<AddEditMedicineScreen*>(m_nav()->topPage());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->mode(), AddEditMedicineScreen::Mode::AddBatch);
}

TEST_F(DetailPagesTest, BatchPageChipsFollowStateQuantityAndLow) {
    // Product totals: each product's threshold is 10.
    struct Case {
        const char* name;
        int qty;
        int otherQty; // a second batch of the product, far from expiry
        int days;
        QStringList chips;
    };
    // Each case gets its own product, and otherQty adds a second batch expiring in two years. So
    // in the "empty" cases a batch at 0 belongs to a product totalling 50, which is not low: it
    // reads Out of stock without Low. Days of 400, 5 and -5 give ok, expiring and expired.
    const Case cases[] = {
        {"ok", 50, 0, 400, {QStringLiteral("In stock")}},
        {"ok low", 5, 0, 400, {QStringLiteral("Low")}},
        {"ok empty", 0, 50, 400, {QStringLiteral("Out of stock")}},
        {"expiring", 50, 0, 5, {QStringLiteral("Expiring")}},
        {"expiring low", 5, 0, 5, {QStringLiteral("Expiring"), QStringLiteral("Low")}},
        {"expired empty", 0, 50, -5, {QStringLiteral("Expired"), QStringLiteral("Out of stock")}},
        {"expired low", 5, 0, -5, {QStringLiteral("Expired"), QStringLiteral("Low")}},
    };
    QList<Medicine> rows;
    int n = 0;
    for (const Case& c : cases) {
        // Product pN gets batch pNx and optionally pNy. The second loop resets n to open each pNx
        // in case order.
        const QString p = QStringLiteral("p%1").arg(n++);
        rows << batch(p + QStringLiteral("x"), p, QString::fromLatin1(c.name), c.qty, kToday.addDays(c.days));
        if (c.otherQty > 0)
            rows << batch(p + QStringLiteral("y"), p, QString::fromLatin1(c.name), c.otherQty,
                          kToday.addYears(2));
    }
    store(rows);
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openBatchPage(QStringLiteral("p%1x").arg(n++));
        // The header card exposes its chip texts as its "chips" property.
        EXPECT_EQ(find<CardSurface>(QStringLiteral("headerCard"))->property("chips").toStringList(), c.chips);
        m_nav()->popUntilFirst();
        settle();
    }
}

TEST_F(DetailPagesTest, BatchPageStepsAndHistory) {
    Medicine m = batch("a", "p1", "Dolo 650", 5, kToday.addYears(1));
    Medicine empty = batch("z", "p2", "Zero", 0, kToday.addYears(1));
    store({m, empty});
    MedicineDetailScreen* page = openBatchPage(QStringLiteral("a"));
    // The stored opening stock is the first movement.
    EXPECT_EQ(page->history()->rowTexts(), QStringList{QStringLiteral("+5 add")});
    EXPECT_EQ(label("quantityText"), QStringLiteral("5"));

    // Plus then minus takes the quantity from 5 to 6 and back to 5. The history, newest first,
    // gains "+1 add", then "-1 sell", above the opening stock.
    formtest::clickThroughWindow(find<QPushButton>(QStringLiteral("plusButton")));
    ASSERT_TRUE(waitFor([this] { return m_stock->findById(QStringLiteral("a"))->quantity == 6; }));
    settle();
    formtest::clickThroughWindow(find<QPushButton>(QStringLiteral("minusButton")));
    ASSERT_TRUE(waitFor([this] { return m_stock->findById(QStringLiteral("a"))->quantity == 5; }));
    // The history refetches after the steps. Waiting for three rows and no fetch in flight keeps
    // the read off a stale list.
    ASSERT_TRUE(waitFor(
        [page] { return page->history()->rowTexts().size() == 3 && !page->history()->isFetching(); }));
    settle();
    EXPECT_EQ(label("quantityText"), QStringLiteral("5"));
    EXPECT_EQ(page->history()->rowTexts(),
              (QStringList{QStringLiteral("-1 sell"), QStringLiteral("+1 add"), QStringLiteral("+5 add")}));
    EXPECT_TRUE(page->history()->isVisible());
    m_nav()->popUntilFirst();
    settle();

    // Minus at 0 records nothing.
    MedicineDetailScreen* zero = openBatchPage(QStringLiteral("z"));
    // Counts the batch's movement rows straight from the database, outside the stock provider.
    const auto movementsOfZ = [this] {
        return m_db.run([](SqliteConnection& conn) {
            return std::get<qint64>(conn.scalar("SELECT COUNT(*) FROM inv_movements WHERE batch_id = 'z'"));
        });
    };
    const qint64 before = movementsOfZ();
    formtest::clickThroughWindow(find<QPushButton>(QStringLiteral("minusButton")));
    // A movement would be written by a job sent at the click, so before this read.
    EXPECT_EQ(movementsOfZ(), before);
    // The empty batch stays at 0, and with no movements its history is hidden.
    ASSERT_TRUE(waitFor([zero] { return !zero->history()->isFetching(); }));
    EXPECT_EQ(m_stock->findById(QStringLiteral("z"))->quantity, 0);
    EXPECT_TRUE(zero->history()->rowTexts().isEmpty());
    EXPECT_FALSE(zero->history()->isVisible());
}

TEST_F(DetailPagesTest, HistoryShowsTheTwentyNewest) {
    // The opening stock of 100 is stored at 07:00, then 25 restocks of 1 to 25 units follow a
    // minute apart from 08:00. Newest first, the twenty shown run from +25 down to +6 (25 - 20 +
    // 1). The opening +100 and restocks 1 to 5 fall out.
    m_clock.set(QDateTime(kToday, QTime(7, 0)));
    store({batch("a", "p1", "Dolo 650", 100, kToday.addYears(1))});
    for (int i = 0; i < 25; ++i) {
        m_clock.set(QDateTime(kToday, QTime(8, 0)).addSecs(60 * i));
        testsupport::awaitTask(m_stock->adjustQuantity(QStringLiteral("a"), i + 1, StockReason::restock));
    }
    MedicineDetailScreen* page = openBatchPage(QStringLiteral("a"));
    const QStringList rows = page->history()->rowTexts();
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows.first(), QStringLiteral("+25 add"));
    EXPECT_EQ(rows.last(), QStringLiteral("+6 add"));
}

TEST_F(DetailPagesTest, BatchPageDetailsUseTheSettingsSymbol) {
    // Settings read the symbol when init runs on the prefs, so it is set first.
    m_prefs->setValue(QStringLiteral("currency_symbol"), QStringLiteral("Rs "));
    m_settings->init(*m_prefs);
    Medicine tabs = batch("a", "p1", "Dolo 650", 25, QDate(2027, 8, 31));
    Medicine strips = batch("b", "p2", "Strip Med", 4, QDate(2027, 8, 31));
    strips.unit = QStringLiteral("Strips");
    strips.purchasePrice = 0;
    store({tabs, strips});
    openBatchPage(QStringLiteral("a"));
    // 25 tablets at 10 per strip is 2 strips and 5 tablets. The stock value, 25 x (50 / 10) = 125,
    // follows the MRP of 50 per strip, not the purchase price of 40.
    EXPECT_EQ(label("detail_Quantity"), QStringLiteral("25 Tablets (2 strips + 5 tablets)"));
    EXPECT_EQ(label("detail_Expiry date"), QStringLiteral("31 Aug 2027"));
    EXPECT_EQ(label("detail_MRP per strip"), QStringLiteral("Rs 50"));
    EXPECT_EQ(label("detail_Purchase price per strip"), QStringLiteral("Rs 40"));
    EXPECT_EQ(label("detail_Stock value"), QStringLiteral("Rs 125"));
    m_nav()->popUntilFirst();
    settle();
    // A batch counted in strips labels its price without "per strip", and a purchase price of 0
    // leaves that row out.
    openBatchPage(QStringLiteral("b"));
    EXPECT_EQ(label("detail_Selling price"), QStringLiteral("Rs 50"));
    EXPECT_EQ(find<PlainLabel>(QStringLiteral("detail_Purchase price")), nullptr);
}

TEST_F(DetailPagesTest, DeleteClosesThePageAndUndoBringsTheBatchBack) {
    store({batch("a", "p1", "Dolo 650", 25, kToday.addYears(1))});
    MedicineDetailScreen* page = openBatchPage(QStringLiteral("a"));
    // The QPointer clears when the page is deleted, which is how the test sees the page close.
    const QPointer<MedicineDetailScreen> guard(page);
    // deleteBatch waits for confirmation, so it runs as a coroutine tied to the page while the
    // test clicks confirm.
    spawn(page, page->deleteBatch());
    settle();
    auto* yes = find<QPushButton>(QStringLiteral("confirmButton"));
    ASSERT_NE(yes, nullptr);
    formtest::clickThroughWindow(yes);
    ASSERT_TRUE(waitFor([&guard] { return guard.isNull(); }));
    settle();
    EXPECT_FALSE(m_stock->findById(QStringLiteral("a")).has_value());
    EXPECT_EQ(barText(), QStringLiteral("Deleted Dolo 650"));
    // The bar's action button undoes the delete, bringing the batch back.
    auto* undo = m_nav()->messages()->bar()->actionButton();
    ASSERT_NE(undo, nullptr);
    formtest::clickThroughWindow(undo);
    ASSERT_TRUE(waitFor([this] { return m_stock->findById(QStringLiteral("a")).has_value(); }));

    // An id with no batch gives the not-found text.
    openBatchPage(QStringLiteral("gone"));
    EXPECT_EQ(label("notFoundText"), QStringLiteral("Medicine not found"));
}

// From the product page to a batch, Delete: the product page shows the batches left, or, when the
// deleted batch was its last, closes with the batch page (nothing is left to show; the bar offers UNDO).
TEST_F(DetailPagesTest, DeletingTheLastBatchFromItsPageClosesTheProductPageToo) {
    for (const bool last : {true, false}) {
        SCOPED_TRACE(last ? "its last batch" : "one of two batches");
        m_nav()->popUntilFirst();
        // Each pass stores its own product under batch id "l" or "t", so the passes share no
        // stock.
        const QString id = last ? QStringLiteral("l") : QStringLiteral("t");
        QList<Medicine> batches{
            batch(id, id + QStringLiteral("p"), QStringLiteral("Dolo 650 ") + id, 25, kToday.addYears(1))};
        if (!last)
            batches.append(batch(id + QStringLiteral("2"), id + QStringLiteral("p"),
                                 QStringLiteral("Dolo 650 ") + id, 5, kToday.addYears(2)));
        store(batches);
        // A QPointer to the product page tells whether the delete closed it too.
        const QPointer<ProductDetailScreen> product(open<ProductDetailScreen>(
            new ProductDetailScreen(*m_stock, *m_screens, productOf(id.toLatin1()))));
        formtest::clickThroughWindow(find<MedicineTile>(QStringLiteral("batch_") + id));
        settle();
        auto* page = qobject_cast<MedicineDetailScreen*>(m_nav()->topPage());
        ASSERT_NE(page, nullptr);
        const QPointer<MedicineDetailScreen> guard(page);
        spawn(page, page->deleteBatch());
        settle();
        formtest::clickThroughWindow(find<QPushButton>(QStringLiteral("confirmButton")));
        ASSERT_TRUE(waitFor([&guard] { return guard.isNull(); }));
        settle();
        EXPECT_EQ(barText(), QStringLiteral("Deleted Dolo 650 ") + id);
        if (!last) {
            ASSERT_FALSE(product.isNull());
            EXPECT_EQ(m_nav()->topPage(), product.data());
            // The product page now shows only the second batch's 5 tablets.
            EXPECT_EQ(label("stockTotal"), QStringLiteral("5 Tablets"));
            continue;
        }
        // When its last batch goes, the product page closes too, leaving only the root, and undo
        // restores the batch.
        EXPECT_TRUE(waitFor([&product] { return product.isNull(); }));
        EXPECT_EQ(m_nav()->depth(), 1);
        formtest::clickThroughWindow(m_nav()->messages()->bar()->actionButton());
        ASSERT_TRUE(waitFor([&] { return m_stock->findById(id).has_value(); }));
    }
}

// The product disappears while its page is open (deleted elsewhere, or by a sync), then comes back: the
// page says it was removed, then shows the medicine again, whether the delete was still waiting to be
// sent (the batch comes back in place) or had reached the server (it comes back as a new product).
TEST_F(DetailPagesTest, AProductThatComesBackIsShownAgainOnItsPage) {
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "sent" : "waiting");
        m_nav()->popUntilFirst();
        const QString id = sent ? QStringLiteral("s") : QStringLiteral("w");
        store(
            {batch(id, id + QStringLiteral("p"), QStringLiteral("Dolo 650 ") + id, 25, kToday.addYears(1))});
        open<ProductDetailScreen>(new ProductDetailScreen(*m_stock, *m_screens, productOf(id.toLatin1())));
        // Removing the only batch removes the product while its page is open, switching the page
        // to its removed text.
        static_cast<void>(testsupport::awaitTask(m_stock->remove(id)));
        settle();
        EXPECT_EQ(label("removedText"), QStringLiteral("This medicine was removed."));
        if (sent) {
            // The sync sent the deletes and the server took them.
            testsupport::awaitTask(
                m_db.helper().run([](SqliteConnection& conn) { conn.execute("DELETE FROM outbox"); }));
        }
        // Once undo brings the batch back, the page drops the removed text and shows the 25
        // tablets and add-batch button again.
        testsupport::awaitTask(m_stock->undoDelete(id));
        ASSERT_TRUE(waitFor([this] { return !m_stock->loading() && m_stock->products().size() >= 1; }));
        settle();
        EXPECT_EQ(find<PlainLabel>(QStringLiteral("removedText")), nullptr);
        EXPECT_EQ(label("stockTotal"), QStringLiteral("25 Tablets"));
        EXPECT_TRUE(find<QPushButton>(QStringLiteral("addBatchButton"))->isVisible());
        // Marks every batch and product deleted and reloads, so the next pass starts from empty
        // stock.
        testsupport::awaitTask(m_db.helper().run([](SqliteConnection& conn) {
            conn.execute("UPDATE batches SET is_deleted = 1");
            conn.execute("UPDATE products SET is_deleted = 1");
        }));
        reload();
    }
}

} // namespace
