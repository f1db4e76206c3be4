// The supplier bills queue and the scan screen against the trial server: bills added through the
// picker are uploaded, read over the following reloads, and one opens for review; a bill the server
// cannot read is removed.
#include "ImportFixture.h"

#include "presentation/screens/invoices/InvoiceReviewView.h"
#include "presentation/screens/invoices/InvoiceScanScreen.h"
#include "presentation/screens/invoices/ReviewLinesModel.h"
#include "presentation/screens/invoices/SupplierBillsModel.h"
#include "presentation/screens/invoices/SupplierBillsScreen.h"
#include "presentation/widgets/PlainLabel.h"
#include "support/AwaitTask.h"
#include "support/TestPictures.h"
#include "support/trial/TrialServer.h"

#include <QListView>
#include <QPushButton>

using formtest::clickThroughWindow;

class TrialInvoiceScanTest : public ImportFixture {
protected:
    // Signs in to the trial server's seeded account and points the invoice reader at it.
    void signInTo(const trial::TrialServer& server) {
        // Signing in first through a bare ApiClient checks that the seeded credentials work, and
        // returns the token that the AuthService below starts from.
        ApiClient api(ApiClientOptions{server.baseUrl(), 0.5});
        const ApiResponse login = testsupport::awaitTask(
            api.login(QString::fromStdString(trial::TrialServer::seedEmail()),
                      QString::fromStdString(trial::TrialServer::seedPassword()), QStringLiteral("dev-1")));
        ASSERT_EQ(login.status, 200);
        // The token goes into the shared holder before AuthService is built, so the
        // InMemoryTokenStore it wraps already carries it when init runs; the assert after init
        // checks that the service accepted it.
        m_tokens->token = QString::fromStdString(login.body->at("token").get<std::string>());
        m_auth = std::make_unique<AuthService>(QStringLiteral("dev-1"), *m_prefs,
                                               std::make_unique<InMemoryTokenStore>(m_tokens),
                                               ApiClientOptions{server.baseUrl(), 0.5});
        testsupport::awaitTask(m_auth->init());
        ASSERT_TRUE(m_auth->isLoggedIn());
        // The screens opened by the fixture read auth from m_services, so it must point at this
        // service before any queue or scan screen is opened.
        m_services.auth = m_auth.get();
        useServer(server.baseUrl());
    }

    // Clicks one part of a queue row: the delegate maps the row's visual rect and its bill to that
    // part's rect.
    void clickRow(SupplierBillsScreen* screen, int row, SupplierBillDelegate::Part part) {
        const QRect rect = screen->view()->visualRect(screen->model().index(row));
        const QRect target = screen->delegate().partRect(rect, screen->model().at(row), part);
        // An empty rect means the row draws no such part, so the helper fails here instead of
        // clicking empty space.
        ASSERT_FALSE(target.isEmpty());
        clickThroughWindow(screen->view()->viewport(), Qt::LeftButton, target.center());
        settle();
    }
};

TEST_F(TrialInvoiceScanTest, TwoBillsAreReadAndOneOpensForReview) {
    trial::ServerOptions options;
    options.seed = true;
    options.clock = &m_clock;
    trial::TrialServer server(options);
    signInTo(server);

    SupplierBillsScreen* queue = openQueue();
    // Waiting for the first load of scans makes the zero row count below mean an empty queue, not
    // one that has not loaded yet.
    ASSERT_TRUE(waitFor([&] { return queue->scans().has_value(); }));
    EXPECT_EQ(queue->model().rowCount(), 0);

    // The unreadable bill is given the same bytes as the readable PDF, so what sets the two apart
    // is only the file name.
    const QByteArray pdf = QByteArray("%PDF-1.4 supplier bill ") + QByteArray::number(1042);
    const QByteArray png = testsupport::encodePicture(testsupport::redLeftBlueRight(900, 1200), "PNG");
    m_picker->manyAnswers.push_back({writeFile(QStringLiteral("Balaji March.pdf"), pdf),
                                     writeFile(QStringLiteral("Medplus 0310.png"), png),
                                     writeFile(QStringLiteral("unreadable crumpled.pdf"), pdf)});
    // The add button opens the picker, which hands back the three files queued above in one
    // answer.
    clickThroughWindow(m_win->find<QWidget>(QStringLiteral("addBills")));
    // Both conditions are needed: the rows can appear while uploads are still in progress.
    ASSERT_TRUE(waitFor([&] { return !queue->progress() && queue->model().rowCount() == 3; }));
    settle();
    EXPECT_EQ(queue->failures(), QStringList());
    // Newest first, each reported once since it came: being read.
    EXPECT_EQ(queue->model().index(0).data().toString(), QStringLiteral("unreadable crumpled.pdf"));
    EXPECT_EQ(queue->model().index(1).data().toString(), QStringLiteral("Medplus 0310.jpg"));
    // Only the first line of the status text is compared, since the status role can carry more
    // lines after it.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(
            queue->model().index(row).data(SupplierBillsModel::StatusRole).toString().section('\n', 0, 0),
            QStringLiteral("Reading…"));
    // While any bill is still being read, the queue keeps a reload scheduled.
    ASSERT_TRUE(queue->isReloadPending());

    // After one reload every bill has an outcome: the unreadable one failed but can be retried,
    // and the other two are done.
    reloadOnce(queue);
    ASSERT_EQ(queue->model().rowCount(), 3);
    EXPECT_TRUE(queue->model().at(0).isFailed());
    EXPECT_TRUE(queue->model().at(0).canRetry);
    EXPECT_TRUE(queue->model().at(1).isDone());
    EXPECT_TRUE(queue->model().at(2).isDone());
    // Once read, a row shows the supplier name the server found instead of the file name it was
    // uploaded under.
    EXPECT_EQ(queue->model().index(2).data().toString(), QStringLiteral("Shree Balaji Pharma Distributors"));
    EXPECT_FALSE(queue->isReloadPending()) << "nothing is being read any more";

    // The unreadable bill leaves the list.
    clickRow(queue, 0, SupplierBillDelegate::Part::remove);
    ASSERT_TRUE(waitFor([&] { return queue->model().rowCount() == 2; }));

    // After the removal the rows are the picture bill and the PDF bill, so row 1 is the PDF bill
    // whose supplier was read.
    clickRow(queue, 1, SupplierBillDelegate::Part::row);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<InvoiceScanScreen*>(topPage()) != nullptr; }));
    auto* scan = qobject_cast<InvoiceScanScreen*>(topPage());
    // The review stage is only reached once the scan's draft is loaded, so the draft can be
    // checked right after.
    ASSERT_TRUE(waitFor([&] { return scan->stage() == InvoiceScanScreen::Stage::review; }));
    ASSERT_TRUE(scan->draft().has_value());
    EXPECT_EQ(scan->draft()->lines.size(), 4) << "three medicines of the stock and a new one";
    EXPECT_EQ(scan->reviewView()->model().rowCount(), 4);
    EXPECT_EQ(scan->draft()->lines.back().name, QStringLiteral("Nutrizen Kids Multivitamin Syrup 200ml"));
    EXPECT_TRUE(scan->invoiceNo().startsWith(QStringLiteral("SBP/")));

    // Leaving a scan with a draft asks first; answering Discard lets the page go back to the
    // queue.
    m_win->nav->maybePop();
    answer(QStringLiteral("Discard"));
    ASSERT_TRUE(waitFor([&] { return topPage() == queue; }));
    EXPECT_EQ(queue->model().rowCount(), 2) << "opening and leaving closes nothing";
    server.stop();
}

TEST_F(TrialInvoiceScanTest, ARecordedBillAddsItsStockOnceOnTheServer) {
    trial::ServerOptions options;
    options.seed = true;
    options.clock = &m_clock;
    trial::TrialServer server(options);
    signInTo(server);
    // The raw pointer is captured so that the session below reads the current token each time it
    // is asked.
    AuthService* auth = m_auth.get();

    // A supplier of the seeded shop, and a bill of one new medicine.
    AccountingApi accounts(ApiClientOptions{server.baseUrl(), 0.5},
                           ApiSession{[auth] { return auth->token().value_or(QString()); }, {}}, m_clock);
    // The supplier is taken from the server's own list, so the bill's name matches a party that
    // already exists.
    const auto suppliers = testsupport::awaitTask(accounts.parties(std::nullopt, PartyType::Supplier));
    ASSERT_TRUE(suppliers.value.has_value());
    ASSERT_FALSE(suppliers.value->items.isEmpty());
    const Party supplier = suppliers.value->items.first();
    // The bill mirrors a scan result the server would return: one line of a product the shop does
    // not stock, batch "TZ" + "250" = "TZ250".
    const Json bill{{"supplier_name", supplier.name.toStdString()},
                    {"invoice_no", "TR/" + std::to_string(77)},
                    {"invoice_date", "2026-03-09"},
                    {"items", Json::array({Json{{"product_name", "Trialzin 250"},
                                                {"manufacturer", "Orbit Labs"},
                                                {"batch_no", "TZ" + std::to_string(250)},
                                                {"expiry_date", "2028-06"},
                                                {"quantity", 6},
                                                {"mrp", 48.0},
                                                {"purchase_rate", 30.0}}})}};
    InvoiceScanRequest request;
    // The scan is built as already done with this bill as its result, so the screen opens it
    // without any upload or polling.
    request.scan = InvoiceScan::fromJson(scanJson(5001, "done", {{"result", bill}}));
    InvoiceScanScreen* screen = openScan(request);
    // Supplier matching and the duplicate check run after opening; the assertions below need both
    // to have finished.
    ASSERT_TRUE(waitFor([&] { return !screen->isFindingSupplier() && !screen->isCheckingDuplicates(); }));
    EXPECT_TRUE(screen->supplier().has_value()) << "matched by name among the server's suppliers";
    // The picker is swapped for one that returns the known supplier at once, so chooseSupplier
    // needs no dialog.
    screen->setSupplierPicker(
        [supplier](QWidget*, std::optional<QString>,
                   std::optional<QString>) -> QCoro::Task<std::optional<Party>> { co_return supplier; });
    testsupport::awaitTask(screen->chooseSupplier());
    // The outbox hooks are stubbed: the first yields 0, the second does nothing, and the third
    // reports false.
    screen->setOutboxSync({[]() -> QCoro::Task<qint64> { co_return 0; }, []() -> QCoro::Task<> { co_return; },
                           [] {
                               return false;
                           }});

    // The first answer is lost after the server acted; the second tap is recognised.
    server.setFault("POST", "/purchases", {trial::Fault::Drop});
    testsupport::awaitTask(screen->recordPurchase());
    EXPECT_EQ(barText(),
              QStringLiteral("Couldn't reach the server, so the purchase is not confirmed. Tap Record "
                             "purchase again - it won't be added twice."));
    // The new product already has an id made by the app; it is kept so the server's rows can be
    // matched against it.
    ASSERT_EQ(screen->lineIds().size(), 1);
    const std::string productId = screen->lineIds().begin().value().toStdString();
    server.clearFaults();
    // A successful record closes the screen, so a QPointer is used to see it go without touching a
    // deleted widget.
    QPointer<InvoiceScanScreen> guard(screen);
    testsupport::awaitTask(screen->recordPurchase());
    EXPECT_TRUE(waitFor([&] { return guard.isNull(); }));
    EXPECT_EQ(barText(), QStringLiteral("This purchase was already recorded."));

    // One batch of the new product, under the id the app made, waits for the next pull.
    const Json snapshot = server.snapshot();
    int batches = 0;
    // Counts the batch rows of the seeded account that carry this bill's batch number, so a second
    // insert would show up as two.
    for (const Json& row : snapshot["accounts"][0]["stock"]["tables"]["batches"]) {
        // value() with a null default skips rows without a batch number instead of failing on
        // them.
        if (row["row"].value("batch_no", Json()) == Json("TZ250")) {
            ++batches;
            EXPECT_EQ(row["row"]["product_id"], Json(productId));
            EXPECT_EQ(row["row"]["qty_units"], Json(6));
        }
    }
    EXPECT_EQ(batches, 1) << "the stock is added once";
    // The product row exists on the server under the same id, not under a new one made by the
    // server.
    EXPECT_FALSE(server.row(trial::TrialServer::seedEmail(), "products", productId).is_null());
    server.stop();
}
