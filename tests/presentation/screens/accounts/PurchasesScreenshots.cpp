/*
 * Captures PNG grabs of the purchases list, the purchase detail and the return screens at two
 * window widths. Fake server routes are registered first, then each screen is built, opened as a
 * page and waited on until its data is shown. Each screen is grabbed and then popped from the
 * navigation stack before the next one opens. The list route is switched to an empty page for one
 * grab and switched back, so each width starts with the full list.
 */
#include "AccountsFixture.h"

#include "presentation/screens/accounts/PurchaseDetailScreen.h"
#include "presentation/screens/accounts/PurchasesScreen.h"
#include "presentation/screens/accounts/ReturnScreen.h"
#include "support/ManualTimers.h"
#include "support/ShotTheme.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

// Grabs of the purchases screens for review, each at 600 x 900 and 1280 x 900: the list with a
// cancelled purchase, the list with none, a part-paid and a cancelled purchase, a sale return with its refund
// pills and a return to the supplier. They go to $QUILLORA_SCREENSHOT_DIR when it is set, else to the test's
// temporary folder.
namespace {

// Builds one purchase line as the server would send it. Stock is (qty + free) × perPack, so 10 + 2
// packs of 15 give 180 units. The total scales 43225 paise for ten packs by qty, and batch may be
// a JSON null, as the second item shows.
Json shotItem(qint64 id, const char* name, Json batch, qint64 qty, qint64 free, qint64 perPack,
              qint64 returned) {
    return Json{{"id", id},
                {"name", name},
                {"batch_no", batch},
                {"expiry_date", "2027-09-30"},
                {"hsn", "3004"},
                {"qty", qty},
                {"free_qty", free},
                {"units_per_pack", perPack},
                {"stock_units", (qty + free) * perPack},
                {"rate_paise", 4550},
                {"discount_bp", 500},
                {"gst_rate_bp", 1200},
                {"total_paise", 43225 * qty / 10},
                {"returned_qty", returned}};
}

// One purchase serves both detail grabs. The flag picks the id, which matches a GET route, and
// makes it cancelled with a reason and nothing outstanding, or active with 40000 paise still owed
// and a null reason.
Json shotPurchase(bool cancelled) {
    return Json{{"id", cancelled ? "pur-c" : "pur-p"},
                {"party_id", "sup-1"},
                {"supplier_name", "Kumar Pharma Distributors"},
                {"supplier_gstin", "27AAFCK2231R1ZX"},
                {"supplier_invoice_no", "KPD/2291"},
                {"invoice_date", "2026-03-05"},
                {"is_inter_state", false},
                {"subtotal_paise", 91000},
                {"discount_paise", 4550},
                {"taxable_paise", 86450},
                {"cgst_paise", 5187},
                {"sgst_paise", 5187},
                {"igst_paise", 0},
                {"round_off_paise", 24},
                {"total_paise", 96848},
                {"outstanding_paise", cancelled ? 0 : 40000},
                {"status", cancelled ? "cancelled" : "active"},
                {"cancel_reason", cancelled ? Json("Entered twice by mistake") : Json(nullptr)},
                {"items", Json::array({shotItem(1, "Dolo 650 Tablet", "DL2401", 10, 2, 15, 4),
                                       shotItem(2, "Azithral 500 Tablet", nullptr, 10, 0, 3, 0)})}};
}

// A sale bill with one line already partly returned (5 of 30 units) and one line without a batch,
// used for the sale-return grab.
Json shotBill() {
    return Json{{"id", "bill-s"},
                {"invoice_no", "INV/25-26/000042"},
                {"payment_mode", "upi"},
                {"party_id", "c-1"},
                {"customer_name", "Meena Rao"},
                {"is_inter_state", false},
                {"items", Json::array({Json{{"id", 1},
                                            {"name", "Dolo 650 Tablet"},
                                            {"unit", "Tablets"},
                                            {"pack_size", 15},
                                            {"batch_no", "DL2401"},
                                            {"qty_units", 30},
                                            {"mrp_paise", 3340},
                                            {"discount_bp", 0},
                                            {"gst_rate_bp", 1200},
                                            {"returned_qty", 5}},
                                       Json{{"id", 2},
                                            {"name", "Benadryl Cough Syrup 150 ml"},
                                            {"unit", "Bottles"},
                                            {"pack_size", 1},
                                            {"batch_no", nullptr},
                                            {"qty_units", 2},
                                            {"mrp_paise", 14500},
                                            {"discount_bp", 1000},
                                            {"gst_rate_bp", 1800},
                                            {"returned_qty", 0}}})}};
}

} // namespace

TEST_F(AccountsFixture, PurchasesScreenshots) {
    testsupport::applyShotTheme();
    // The environment variable wins when set; otherwise the shots go to a "shots" subfolder.
    const QString target = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR", m_db.filePath("shots"));
    QDir dir(target);
    // mkpath(".") creates the target folder with any parents; the assertion stops the test before
    // any grab if that fails.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    // Events are processed and a short wait lets layout and painting settle before the whole
    // window is grabbed. A failed save is only an EXPECT, so the remaining shots are still taken.
    const auto grab = [&](const QString& name) {
        QApplication::processEvents();
        QTest::qWait(60);
        EXPECT_TRUE(m_window->grab().save(dir.filePath(name + QStringLiteral(".png"))));
    };
    Json rows = Json::array();
    const char* suppliers[] = {"Kumar Pharma Distributors", "Shree Ganesh Agencies", "Apex Pharma Pvt Ltd",
                               "Pune Health Mart"};
    // Eight rows cycle through the four suppliers, with dates 2026-03-01 to 03-08 and totals
    // rising by 98765 paise per row. Row 1 is cancelled, so the list shows one cancelled purchase.
    for (int i = 0; i < 8; ++i)
        rows.push_back(Json{{"id", "pur-" + std::to_string(i)},
                            {"supplier_name", suppliers[i % 4]},
                            {"supplier_invoice_no", "KPD/" + std::to_string(2291 + i)},
                            {"invoice_date", "2026-03-0" + std::to_string(1 + i % 9)},
                            {"total_paise", 1234500 + 98765 * i},
                            {"items_count", 1 + i * 3},
                            {"status", i == 1 ? "cancelled" : "active"}});
    const auto fullPage = FakeReply::json(200, Json{{"data", rows},
                                                    {"meta", {{"current_page", 1}, {"last_page", 1}}},
                                                    {"summary", {{"count", 7}, {"total_paise", 9876500}}}});
    const Json emptyPage{{"data", Json::array()},
                         {"meta", {{"current_page", 1}, {"last_page", 1}}},
                         {"summary", {{"count", 0}, {"total_paise", 0}}}};
    // Detail routes are keyed on the purchase id, so "pur-p" and "pur-c" each get their own reply.
    m_server.on("GET", "/purchases", fullPage);
    m_server.on("GET", "/purchases/pur-p", FakeReply::json(200, Json{{"purchase", shotPurchase(false)}}));
    m_server.on("GET", "/purchases/pur-c", FakeReply::json(200, Json{{"purchase", shotPurchase(true)}}));
    testsupport::ManualTimers timers;
    // Every screen is grabbed once at 600 and once at 1280 pixels wide, all at 900 high.
    for (const int width : {600, 1280}) {
        const QString size = QString::number(width);
        resize(width, 900);
        m_window->show();
        auto* list = new PurchasesScreen(*m_accounting, *m_auth, *m_registry, m_clock, timers.factory());
        openPage<bool>(list, width, 900, 1200);
        // The grab waits for a loaded page with loading finished; grabbing earlier would capture
        // the loading state.
        ASSERT_TRUE(waitUntil([&] { return list->lastPage().has_value() && !list->isLoading(); }));
        grab(QStringLiteral("purchases-list-") + size);
        m_nav->popRoute(list);

        // The empty page replaces the list route only for this second list. It is restored right
        // after popping, so the next width's first list sees rows again.
        m_server.on("GET", "/purchases", FakeReply::json(200, emptyPage));
        auto* empty = new PurchasesScreen(*m_accounting, *m_auth, *m_registry, m_clock, timers.factory());
        openPage<bool>(empty, width, 900, 1200);
        ASSERT_TRUE(waitUntil([&] { return empty->lastPage().has_value() && !empty->isLoading(); }));
        grab(QStringLiteral("purchases-empty-") + size);
        m_nav->popRoute(empty);
        m_server.on("GET", "/purchases", fullPage);

        // mid(4) drops the "pur-" prefix, giving names such as purchase-detail-p-600 and
        // purchase-detail-c-1280.
        for (const char* id : {"pur-p", "pur-c"}) {
            auto* detail =
                new PurchaseDetailScreen(QString::fromUtf8(id), *m_accounting, *m_auth, *m_registry, nullptr);
            openPage<bool>(detail, width, 900, 960);
            ASSERT_TRUE(waitUntil([&] { return detail->purchase().has_value(); }));
            grab(QStringLiteral("purchase-detail-") + QString::fromUtf8(id).mid(4) + QStringLiteral("-") +
                 size);
            m_nav->popRoute(detail);
        }

        // The sale return is built straight from the bill JSON. step(0, 1) is called twice and
        // step(1, 1) once so the grab shows chosen quantities, not an all-zero return.
        auto* sale = new ReturnScreen(std::nullopt, *Bill::fromJson(shotBill(), m_clock), *m_accounting,
                                      *m_auth, *m_registry, nullptr, nullptr);
        openPage<bool>(sale, width, 900, 960);
        sale->step(0, 1);
        sale->step(0, 1);
        sale->step(1, 1);
        grab(QStringLiteral("sale-return-") + size);
        m_nav->popRoute(sale);

        // A supplier return on the part-paid purchase, with two steps on its first line and a
        // typed reason, so the reason field is not blank in the shot.
        auto* back = new ReturnScreen(*Purchase::fromJson(shotPurchase(false), m_clock), std::nullopt,
                                      *m_accounting, *m_auth, *m_registry, nullptr, nullptr);
        openPage<bool>(back, width, 900, 960);
        back->step(0, 1);
        back->step(0, 1);
        back->findChild<QLineEdit*>(QStringLiteral("returnReason"))->setText(QStringLiteral("Short expiry"));
        grab(QStringLiteral("supplier-return-") + size);
        m_nav->popRoute(back);
    }
}
