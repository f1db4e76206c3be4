// The supplier bills queue and the scan screen against the trial server: bills added through the
// picker are uploaded, read over the following reloads, and one opens for review; a bill the server
// cannot read is removed.
#include "ImportFixture.h"

#include "presentation/screens/import/InvoiceReviewView.h"
#include "presentation/screens/import/InvoiceScanScreen.h"
#include "presentation/screens/import/ReviewLinesModel.h"
#include "presentation/screens/import/SupplierBillsModel.h"
#include "presentation/screens/import/SupplierBillsScreen.h"
#include "presentation/widgets/PlainLabel.h"
#include "support/AwaitTask.h"
#include "support/TestPictures.h"
#include "support/trial/TrialServer.h"

#include <QListView>

using formtest::clickThroughWindow;

class TrialInvoiceScanTest : public ImportFixture {
protected:
    // Signs in to the trial server's seeded account and points the invoice reader at it.
    void signInTo(const trial::TrialServer& server) {
        // Logs in with the seeded account under device id "dev-1". The token goes into the shared
        // token holder before the AuthService is built on it, so init() starts with that token. An
        // ASSERT here only leaves this helper, not the test.
        ApiClient api(ApiClientOptions{server.baseUrl(), 0.5});
        const ApiResponse login = testsupport::awaitTask(
            api.login(QString::fromStdString(trial::TrialServer::seedEmail()),
                      QString::fromStdString(trial::TrialServer::seedPassword()), QStringLiteral("dev-1")));
        ASSERT_EQ(login.status, 200);
        m_tokens->token = QString::fromStdString(login.body->at("token").get<std::string>());
        m_auth = std::make_unique<AuthService>(QStringLiteral("dev-1"), *m_prefs,
                                               std::make_unique<InMemoryTokenStore>(m_tokens),
                                               ApiClientOptions{server.baseUrl(), 0.5});
        testsupport::awaitTask(m_auth->init());
        ASSERT_TRUE(m_auth->isLoggedIn());
        // m_services.auth is swapped to the new service, and useServer points the fixture at the
        // trial server's address.
        m_services.auth = m_auth.get();
        useServer(server.baseUrl());
    }

    // The delegate maps the row's visual rect and bill to the rect of one part. That rect must be
    // non-empty, meaning the part is drawn for that row, and the click lands at its centre through
    // the window.
    void clickRow(SupplierBillsScreen* screen, int row, SupplierBillDelegate::Part part) {
        const QRect rect = screen->view()->visualRect(screen->model().index(row));
        const QRect target = screen->delegate().partRect(rect, screen->model().at(row), part);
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
    ASSERT_TRUE(waitFor([&] { return queue->scans().has_value(); }));
    EXPECT_EQ(queue->model().rowCount(), 0);

    // The first and third bills share these PDF bytes and differ only in name. The second is a 900
    // x 1200 picture encoded as PNG.
    const QByteArray pdf = QByteArray("%PDF-1.4 supplier bill ") + QByteArray::number(1042);
    const QByteArray png = testsupport::encodePicture(testsupport::redLeftBlueRight(900, 1200), "PNG");
    // Queued before the click, so the picker opened by addBills answers with these three files.
    m_picker->manyAnswers.push_back({writeFile(QStringLiteral("Balaji March.pdf"), pdf),
                                     writeFile(QStringLiteral("Medplus 0310.png"), png),
                                     writeFile(QStringLiteral("unreadable crumpled.pdf"), pdf)});
    clickThroughWindow(m_win->find<QWidget>(QStringLiteral("addBills")));
    // Allows up to 15 s for all uploads to finish, meaning progress clears and three rows show.
    ASSERT_TRUE(waitFor([&] { return !queue->progress() && queue->model().rowCount() == 3; }, 15000));
    settle();
    EXPECT_EQ(queue->failures(), QStringList());
    // Newest first, each reported once since it came: being read.
    EXPECT_EQ(queue->model().index(0).data().toString(), QStringLiteral("unreadable crumpled.pdf"));
    EXPECT_EQ(queue->model().index(1).data().toString(), QStringLiteral("Medplus 0310.jpg"));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(
            queue->model().index(row).data(SupplierBillsModel::StatusRole).toString().section('\n', 0, 0),
            QStringLiteral("Reading…"));
    ASSERT_TRUE(queue->isReloadPending());

    // One reload fetches the server's list. The newest bill has failed but may be retried, and the
    // other two are read. With nothing left being read, no further reload is pending.
    reloadOnce(queue);
    ASSERT_EQ(queue->model().rowCount(), 3);
    EXPECT_TRUE(queue->model().at(0).isFailed());
    EXPECT_TRUE(queue->model().at(0).canRetry);
    EXPECT_TRUE(queue->model().at(1).isDone());
    EXPECT_TRUE(queue->model().at(2).isDone());
    EXPECT_EQ(queue->model().index(2).data().toString(), QStringLiteral("Shree Balaji Pharma Distributors"));
    EXPECT_FALSE(queue->isReloadPending()) << "nothing is being read any more";

    // The unreadable bill leaves the list.
    clickRow(queue, 0, SupplierBillDelegate::Part::remove);
    ASSERT_TRUE(waitFor([&] { return queue->model().rowCount() == 2; }));

    // After the removal the rows shift up, so row 1 is the bill that was row 2 above, whose
    // supplier name was checked.
    clickRow(queue, 1, SupplierBillDelegate::Part::row);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<InvoiceScanScreen*>(topPage()) != nullptr; }));
    auto* scan = qobject_cast<InvoiceScanScreen*>(topPage());
    // Opening a read bill pushes the scan screen, which reaches its review stage with the draft
    // lines the server read.
    ASSERT_TRUE(waitFor([&] { return scan->stage() == InvoiceScanScreen::Stage::review; }));
    ASSERT_TRUE(scan->draft().has_value());
    EXPECT_EQ(scan->draft()->lines.size(), 4) << "three medicines of the stock and a new one";
    EXPECT_EQ(scan->reviewView()->model().rowCount(), 4);
    EXPECT_EQ(scan->draft()->lines.back().name, QStringLiteral("Nutrizen Kids Multivitamin Syrup 200ml"));
    EXPECT_TRUE(scan->invoiceNo().startsWith(QStringLiteral("SBP/")));

    // Leaving the review returns to the queue page.
    m_win->nav->maybePop();
    ASSERT_TRUE(waitFor([&] { return topPage() == queue; }));
    EXPECT_EQ(queue->model().rowCount(), 2) << "opening and leaving closes nothing";
    server.stop();
}
