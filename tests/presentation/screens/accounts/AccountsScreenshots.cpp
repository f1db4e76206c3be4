/*
 * Drives the accounts dialogs through the fixture's navigator and fake server to save window
 * grabs. For each width the same sequence runs: a scripted reply is set on the fake server, a
 * screen is opened, the test waits until that screen shows the wanted state, the window is
 * grabbed, and then the route is popped. Popping each route keeps the next screen on an otherwise
 * unchanged stack, so no grab shows an earlier dialog.
 */
#include "AccountsFixture.h"

#include "AccountsFixtures.h"
#include "presentation/screens/accounts/AccountingShare.h"
#include "presentation/screens/accounts/NoteDetailScreen.h"
#include "presentation/screens/accounts/PartyFormScreen.h"
#include "presentation/screens/accounts/PartyPicker.h"
#include "presentation/screens/accounts/PartyRows.h"
#include "presentation/screens/accounts/PaymentScreen.h"
#include "presentation/widgets/BottomSheet.h"
#include "support/ShotTheme.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

// Grabs of the accounts dialogs for review, each at 600 x 900 and 1280 x 900: the party picker with
// rows and empty, a supplier form with the server's field errors, a payment against a bill, and a
// just-saved and an unregistered shop's note. They go to $QUILLORA_SCREENSHOT_DIR when it is set, else
// to the test's temporary folder.
TEST_F(AccountsFixture, AccountsScreenshots) {
    testsupport::applyShotTheme();
    // Without the variable the grabs go to a folder beside the test database.
    const QString target = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR", m_db.filePath("shots"));
    QDir dir(target);
    // mkpath(".") creates the folder and any parents. If it cannot, the test stops before
    // grabbing.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    // Each grab first processes events and waits 60 ms so pending layout and painting land. A
    // failed save marks the test failed but lets the other grabs continue.
    const auto grab = [&](const QString& name) {
        QApplication::processEvents();
        QTest::qWait(60);
        EXPECT_TRUE(m_window->grab().save(dir.filePath(name + QStringLiteral(".png"))));
    };
    const int widths[] = {600, 1280};

    Json rows = Json::array();
    const char* names[] = {"Meena Rao",     "Kumar Traders",         "Sai Clinic",
                           "Anand Kumar",   "Shree Ganesh Agencies", "Pune Health Mart",
                           "Asha Pharmacy", "Dr. Kulkarni's Clinic"};
    // The balances mix positive, zero and negative values plus one large amount: 99999900 paise is
    // ₹9,99,999.00.
    const qint64 balances[] = {150050, 0, -250000, 1200, 0, 99999900, -5000, 0};
    for (int i = 0; i < 8; ++i) {
        rows.push_back(party(
            QStringLiteral("p-") + QString::number(i), QString::fromUtf8(names[i]), "customer", balances[i],
            i % 3 == 2 ? std::nullopt : std::optional(QStringLiteral("98220 1234") + QString::number(i)),
            i % 2 ? std::optional(validGstin(QStringLiteral("27AAPFU0939F1Z"))) : std::nullopt));
    }
    for (const int width : widths) {
        const QString size = QString::number(width);
        // The rows reply is set again for each width because the empty reply set further down
        // replaced it.
        m_server.on("GET", "/parties", FakeReply::json(200, partyPage(rows)));
        resize(width, 900);
        m_window->show();
        // The picker's timers come from the fixture's manual timers, so its search delay fires
        // only when the test calls fire().
        auto* picker = new PartyPicker(*m_accounting, *m_auth, PartyPickRequest{false, {}, {}, {}, nullptr},
                                       m_pickerTimers.factory());
        // The lambda captures nothing and takes its inputs as parameters. Coroutine parameters are
        // copied into the coroutine frame, while captures would live in the temporary lambda
        // object, which ends before the sheet closes.
        spawn(m_nav, [](QWidget* context, QWidget* sheet) -> QCoro::Task<> {
            co_await BottomSheet::open<Party>(context, sheet, PartyPicker::kSheetHeightPercent);
        }(m_nav->topPage(), picker));
        // Eight rows means the first reply has been applied.
        ASSERT_TRUE(waitUntil([&] { return picker->model().rowCount() == 8; }));
        grab(QStringLiteral("picker-rows-") + size);
        m_server.on("GET", "/parties", FakeReply::json(200, partyPage(Json::array())));
        QTest::keyClicks(picker->searchField(), QStringLiteral("zz"));
        // The newest timer is the one the "zz" keystrokes started; older ones may be left from the
        // previous width.
        m_pickerTimers.at(m_pickerTimers.count() - 1).fire();
        // The test waits for both zero rows and loading finished, so the grab shows the finished
        // empty state rather than a list still loading.
        ASSERT_TRUE(waitUntil([&] { return picker->model().rowCount() == 0 && !picker->isLoading(); }));
        grab(QStringLiteral("picker-empty-") + size);
        m_nav->popRoute(picker);

        // A 422 reply with per-field errors, so that saving shows the server's messages on the
        // GSTIN and phone fields.
        m_server.on("POST", "/parties",
                    FakeReply::json(422, {{"message", "The data is invalid."},
                                          {"errors",
                                           {{"gstin", {"Another party already has this GSTIN."}},
                                            {"phone", {"This phone number is used by Kumar Traders."}}}}}));
        auto* form = new PartyFormScreen(
            std::nullopt, PartyType::Supplier, QStringLiteral("Apex Pharma"), QStringLiteral("020 2445 6789"),
            validGstin(QStringLiteral("27AAPFU0939F1Z")), *m_accounting, *m_auth);
        openPage<Party>(form, width);
        click(QStringLiteral("saveParty"));
        // The wait ends once saving is over and the message bar holds text, which means the error
        // reply was handled.
        ASSERT_TRUE(waitUntil([&] { return !form->isSaving() && !barText().isEmpty(); }));
        grab(QStringLiteral("party-form-errors-") + size);
        // The bar is cleared so its message does not appear in later grabs.
        m_nav->messages()->clear();
        m_nav->popRoute(form);

        Party customer;
        customer.id = QStringLiteral("p-7");
        customer.name = QStringLiteral("Meena Rao");
        // The customer's balance is the sum of the two open bills: 123450 + 50000 = 173450 paise.
        customer.balancePaise = 173450;
        OpenDocument bill;
        bill.id = QStringLiteral("bill-1");
        bill.number = QStringLiteral("SGM/25-26/000042");
        bill.outstandingPaise = 123450;
        OpenDocument other = bill;
        other.id = QStringLiteral("bill-2");
        other.number = QStringLiteral("SGM/25-26/000051");
        other.outstandingPaise = 50000;
        // "bill-1" makes the first bill the preselected document in the grab.
        auto* payment = new PaymentScreen(customer, true, {bill, other}, QStringLiteral("bill-1"),
                                          *m_accounting, *m_auth, m_clock);
        openPage<bool>(payment, width);
        grab(QStringLiteral("payment-bill-") + size);
        m_nav->popRoute(payment);

        auto* saved =
            new NoteDetailScreen(accountsfixtures::note(accountsfixtures::noteJson()), std::nullopt, true,
                                 true, *m_accounting, *m_auth, AccountingShare(PlatformSeams{}));
        openPage<bool>(saved, width);
        grab(QStringLiteral("note-saved-") + size);
        m_nav->popRoute(saved);

        Json plain = accountsfixtures::noteJson();
        // The seller is replaced with shop(false), and the note is turned into a debit note with a
        // supplier invoice number and no refund mode.
        plain["seller"] = accountsfixtures::shop(false);
        plain["kind"] = "debit_note";
        plain["note_no"] = "DN/25-26/0003";
        plain["supplier_invoice_no"] = "KPD/2291";
        plain["refund_mode"] = nullptr;
        auto* unregistered = new NoteDetailScreen(accountsfixtures::note(plain), std::nullopt, false, false,
                                                  *m_accounting, *m_auth, AccountingShare(PlatformSeams{}));
        openPage<bool>(unregistered, width);
        grab(QStringLiteral("note-unregistered-") + size);
        m_nav->popRoute(unregistered);
    }
}
