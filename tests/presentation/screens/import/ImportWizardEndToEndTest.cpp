// End to end: a distributor's workbook picked in the wizard, checked and saved through the real stock
// store, pushed by the sync engine to the trial server and pulled by a second installation.
#include "../../medicine/FormWindow.h"
#include "core/BackgroundPool.h"

#include "presentation/screens/import/ImportWizardScreen.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "state/MedicineProvider.h"
#include "support/AwaitTask.h"
#include "support/MedicineBuilder.h"
#include "support/PlatformFakes.h"
#include "support/TrialInstallation.h"
#include "support/Waiting.h"
#include "support/trial/TrialServer.h"
#include "theme/AppTheme.h"

#include <QProgressBar>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <map>

namespace {

using testsupport::awaitTask;
using Step = ImportWizardScreen::Step;

// Keys each batch by name and batch number so two installations' stock compares without ids; a
// repeated key keeps the last quantity.
std::map<QString, int> quantitiesOf(const std::vector<Medicine>& stock) {
    std::map<QString, int> out; // "name batch" → units
    for (const Medicine& m : stock)
        out[m.name + QLatin1Char(' ') + m.batchNo] = m.quantity;
    return out;
}

// Four rounds of posted events, event processing and deferred deletes, so work queued during one
// round is handled in the next.
void settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Fails the test if the primary button is missing or disabled, then clicks it as a user would and
// lets the events settle.
void pressPrimary(const formtest::FormWindow& win) {
    QWidget* button = win.find<QWidget>(QStringLiteral("primaryButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    formtest::clickThroughWindow(button);
    settle();
}

} // namespace

TEST(ImportWizardEndToEndTest, AWorkbookImportedThroughTheWizardReachesTheOtherInstallation) {
    AppTheme::apply(AppTheme::light());
    // Both installations are given this one fixed clock, so their stamps are the same moment.
    const FixedClock clock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    trial::TrialServer server;
    testsupport::TrialInstallation shop(server, QStringLiteral("install-shop"), clock);
    testsupport::TrialInstallation counter(server, QStringLiteral("install-counter"), clock);
    const QString email = QStringLiteral("meera@shop.in");
    const QString password = QStringLiteral("secret-pass-1");
    // An empty optional means the registration gave no error.
    ASSERT_EQ(awaitTask(shop.m_auth.registerUser({.email = email, .name = "Meera", .password = password})),
              std::nullopt);
    for (const Medicine& m : {testsupport::MedicineBuilder(QStringLiteral("b-dolo"))
                                  .name(QStringLiteral("Dolo 650"))
                                  .brand(QStringLiteral("Micro Labs Ltd"))
                                  .batchNo(QStringLiteral("DL100"))
                                  .quantity(20)
                                  .unit(QStringLiteral("Strips"))
                                  .packSize(15)
                                  .expiry(QDate(2027, 6, 30))
                                  .stamped(clock.now())
                                  .build(),
                              testsupport::MedicineBuilder(QStringLiteral("b-crocin"))
                                  .name(QStringLiteral("Crocin 650"))
                                  .brand(QStringLiteral("GSK"))
                                  .batchNo(QStringLiteral("C1"))
                                  .quantity(20)
                                  .unit(QStringLiteral("Strips"))
                                  .packSize(15)
                                  .expiry(QDate(2027, 1, 31))
                                  .stamped(clock.now())
                                  .build()})
        awaitTask(shop.m_repo.insert(m));
    // Pushes the two stored batches first, so the server holds them before the import adds to
    // them.
    shop.sync();
    ASSERT_EQ(shop.m_sync->pendingCount(), 0);

    // The wizard works through this provider over the shop's database, loaded before the wizard
    // opens.
    MedicineProvider stock(shop.m_db.helper(), clock);
    awaitTask(stock.load());
    auto files = std::make_shared<FakeFilePicker>();
    // The fake picker hands out queued answers; this one is the workbook's path.
    files->answers.push_back(
        QStringLiteral(QUILLORA_SOURCE_DIR "/tests/services/import/fixtures/openpyxl-stock-list.xlsx"));
    {
        formtest::FormWindow win(1280, 900);
        auto* wizard = new ImportWizardScreen(spreadsheetPicker(files), stock, clock);
        // Watches the wizard, which the navigation owns, so its deletion on Done can be seen.
        const QPointer<ImportWizardScreen> guard(wizard);
        static_cast<void>(win.nav->push(AdaptiveLayout::route(win.root, wizard, AdaptiveLayout::kWideWidth)));
        settle();

        formtest::clickThroughWindow(win.find<QWidget>(QStringLiteral("chooseFileButton")));
        // Choosing a file starts a read on a worker; the wizard is busy until the read's answer
        // arrives.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->busy(); }, testsupport::kEventWaitMs));
        settle();
        ASSERT_EQ(wizard->step(), Step::header) << wizard->error().value_or(QString()).toStdString();
        // The workbook's header is found on row 2, not row 1.
        EXPECT_EQ(wizard->headerRow(), 2);
        pressPrimary(win);
        ASSERT_EQ(wizard->step(), Step::columns);
        EXPECT_TRUE(wizard->missingFields().isEmpty());
        pressPrimary(win);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->busy(); }, testsupport::kEventWaitMs));
        settle();
        ASSERT_EQ(wizard->step(), Step::check);
        // Two rows repeat a batch already in stock or on an earlier row.
        EXPECT_EQ(wizard->plan()->duplicates, 2);

        formtest::clickThroughWindow(win.find<PillChoice>(QStringLiteral("addQuantity"))->target());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->busy(); }, testsupport::kEventWaitMs));
        settle();
        ASSERT_EQ(wizard->duplicatePolicy(), DuplicatePolicy::addQuantity);
        const int rows = int(wizard->plan()->stockRows.size());
        // Five stock rows to write; the saving count is expected to end at this number.
        ASSERT_EQ(rows, 5);

        formtest::clickThroughWindow(win.find<QWidget>(QStringLiteral("primaryButton")));
        ASSERT_EQ(wizard->step(), Step::saving);
        // Some of it may already have arrived while the click was handled: start from what shows.
        QString lastCount = win.find<PlainLabel>(QStringLiteral("saveCount"))->text();
        auto* bar = win.find<QProgressBar>(QStringLiteral("saveProgress"));
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [&win, &lastCount] {
            lastCount = win.find<PlainLabel>(QStringLiteral("saveCount"))->text();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->step() == Step::done; }, testsupport::kEventWaitMs));
        settle();
        // The last count shown must be the full total, like "5 of 5 rows".
        EXPECT_EQ(lastCount, QStringLiteral("%1 of %1 rows").arg(rows));
        ASSERT_TRUE(wizard->result().has_value());
        EXPECT_EQ(wizard->result()->productsCreated, 2);
        EXPECT_EQ(wizard->result()->batchesCreated, 4);
        EXPECT_EQ(wizard->result()->batchesRestocked, 1);
        // Traced from the map below: DL100 goes from 20 to 30 (+10 restocked), and DL101 30, AZ1
        // 16, AZ2 8 and S1 15 are new; the other stored batch is untouched.
        EXPECT_EQ(wizard->result()->unitsAdded, 30 + 10 + 16 + 8 + 15);
        pressPrimary(win);
        EXPECT_TRUE(guard.isNull()) << "Done closes the wizard";
    }

    const std::map<QString, int> expected{{"Azithral 500 AZ1", 16}, {"Azithral 500 AZ2", 8},
                                          {"Crocin 650 C1", 20},    {"Dolo 650 DL100", 30},
                                          {"Dolo 650 DL101", 30},   {"Shelcal 500 S1", 15}};
    EXPECT_EQ(quantitiesOf(shop.stock()), expected);
    // The shop's sync pushes the imported rows and leaves nothing pending.
    shop.sync();
    EXPECT_EQ(shop.m_sync->pendingCount(), 0);
    EXPECT_EQ(shop.m_sync->status(), SyncStatus::idle);

    // The second installation logs in to the same account and pulls what the shop pushed.
    ASSERT_EQ(awaitTask(counter.m_auth.login(email, password)), std::nullopt);
    counter.sync();
    EXPECT_EQ(counter.m_sync->issues().size(), 0u);
    const std::vector<Medicine> pulled = counter.stock();
    EXPECT_EQ(quantitiesOf(pulled), expected);
    // Maps each shop batch id to its product id, so pulled batches are checked to keep both ids.
    std::map<QString, QString> shopProducts;
    for (const Medicine& m : shop.stock())
        shopProducts[m.id] = m.productId;
    for (const Medicine& m : pulled) {
        SCOPED_TRACE(m.name.toStdString());
        ASSERT_TRUE(shopProducts.contains(m.id)) << "the same batch ids on both";
        EXPECT_EQ(m.productId, shopProducts.at(m.id)) << "the same products on both";
    }
    // Lets background work end before the installations and the server are destroyed.
    backgroundPool().waitForDone();
}
