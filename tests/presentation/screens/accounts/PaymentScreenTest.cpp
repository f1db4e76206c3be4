// The payment screen: what it opens with, the direction and its documents, the checks and its saves.
#include "AccountsFixture.h"

#include "presentation/screens/accounts/AccountsPill.h"
#include "presentation/screens/accounts/BalanceLabel.h"
#include "presentation/screens/accounts/PaymentScreen.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/DayCalendar.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBar.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PlainLabel.h"
#include "support/DefaultLocale.h"
#include "support/TabWalk.h"
#include "support/WindowClicks.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <future>

namespace {

// The outstanding amount is in paise, so 123450 shows as ₹1,234.50.
OpenDocument openDoc(const char* type, const char* id, const char* number, qint64 outstandingPaise) {
    OpenDocument d;
    d.type = QString::fromLatin1(type);
    d.id = QString::fromLatin1(id);
    d.number = QString::fromLatin1(number);
    d.outstandingPaise = outstandingPaise;
    return d;
}

Party customer() {
    Party p;
    p.id = QStringLiteral("party-") + QString::number(7);
    p.name = QStringLiteral("Meena Rao");
    p.balancePaise = 173450;
    return p;
}

// Two bills and a purchase, in the server's order.
QList<OpenDocument> mixedDocs() {
    return {openDoc("bill", "bill-1", "INV-12", 123450), openDoc("purchase", "pur-1", "KPD/2291", 900000),
            openDoc("bill", "bill-2", "INV-15", 50000)};
}

class PaymentScreenTest : public AccountsFixture {
protected:
    // m_payment is a QPointer, so it reads null rather than dangling if the screen is destroyed.
    // m_closing records the page's result. api replaces the fixture's accounting API, as the
    // outage test needs.
    PaymentScreen* openPayment(bool incoming, QList<OpenDocument> docs, std::optional<QString> docId,
                               int width = 1280, AccountingApi* api = nullptr) {
        m_payment = new PaymentScreen(customer(), incoming, std::move(docs), std::move(docId),
                                      api ? *api : *m_accounting, *m_auth, m_clock);
        m_closing = openPage<bool>(m_payment, width);
        return m_payment;
    }
    [[nodiscard]] QLineEdit* amount() const {
        return m_payment->findChild<QLineEdit*>(QStringLiteral("paymentAmount"));
    }
    [[nodiscard]] QString amountError() const {
        // The error shows on the LabeledField that wraps the amount's line edit.
        return qobject_cast<LabeledField*>(amount()->parentWidget())->errorText();
    }
    [[nodiscard]] QComboBox* against() const {
        return m_payment->findChild<QComboBox*>(QStringLiteral("paymentAgainst"));
    }
    // Gives an empty list when there is no drop-down at all.
    [[nodiscard]] QStringList againstItems() const {
        QStringList out;
        for (int i = 0; against() && i < against()->count(); ++i)
            out << against()->itemText(i);
        return out;
    }
    // setCurrentIndex does not emit activated, since Qt raises that only on a user's choice, so it
    // is emitted by hand to act like a pick.
    void choose(int index) {
        against()->setCurrentIndex(index);
        Q_EMIT against()->activated(index);
    }
    // Selects all and deletes before typing, so the field then holds exactly text; an empty text
    // leaves it empty.
    void setAmount(const QString& text) {
        amount()->setFocus();
        amount()->selectAll();
        QTest::keyClick(amount(), Qt::Key_Backspace);
        QTest::keyClicks(amount(), text);
    }
    // The click goes through the window at the pill's target, so it lands the way a user's click
    // would.
    void tap(const char* pill) {
        testsupport::clickThroughWindow(m_payment->findChild<AccountsPill*>(pill)->target());
        QApplication::processEvents();
    }
    void save() { click(QStringLiteral("savePayment")); }
    // Waits for the n-th POST /payments and returns its body. If it never arrives, the failed wait
    // is recorded and a null Json is returned.
    Json sent(size_t n) {
        EXPECT_TRUE(waitUntil([&] { return m_server.requestsTo("POST", "/payments").size() >= n; }));
        const auto requests = m_server.requestsTo("POST", "/payments");
        return requests.size() >= n ? requests[n - 1].json() : Json();
    }
    // Echoes the posted body back with 201, which the tests expect to close the screen with true.
    void answerRecorded() {
        m_server.on("POST", "/payments", [](const RecordedRequest& r) {
            return FakeReply::json(201, {{"payment", r.json()}});
        });
    }

    QPointer<PaymentScreen> m_payment;
    std::shared_ptr<Closing<bool>> m_closing;
};

// Opened from bill-1 as money received: the amount is prefilled with its 123450 paise as
// "1234.50". The list has "On account" first and then only the bills, in server order, with the
// purchase left out. The date is the fixture's today and cash is the default mode.
TEST_F(PaymentScreenTest, OpenedFromABillItIsMoneyReceivedAgainstThatBill) {
    openPayment(true, mixedDocs(), QStringLiteral("bill-1"));
    EXPECT_EQ(m_payment->findChild<AppBar*>()->title(), QStringLiteral("Payment received"));
    EXPECT_TRUE(m_payment->findChild<AccountsPill*>(QStringLiteral("directionIn"))->isSelected());
    EXPECT_EQ(m_payment->findChild<PlainLabel*>(QStringLiteral("partyName"))->text(),
              QStringLiteral("Meena Rao"));
    EXPECT_EQ(m_payment->findChild<BalanceLabel*>()->words()->text(), QStringLiteral("₹1,734.50 to collect"));
    EXPECT_EQ(amount()->text(), QStringLiteral("1234.50"));
    EXPECT_EQ(against()->currentText(), QStringLiteral("INV-12 · ₹1,234.50 due"));
    EXPECT_EQ(againstItems(), (QStringList{QStringLiteral("On account (no particular bill)"),
                                           QStringLiteral("INV-12 · ₹1,234.50 due"),
                                           QStringLiteral("INV-15 · ₹500.00 due")}));
    EXPECT_EQ(m_payment->findChild<PlainLabel*>(QStringLiteral("paymentDateText"))->text(),
              QStringLiteral("10 Mar 2026"));
    EXPECT_TRUE(m_payment->findChild<AccountsPill*>(QStringLiteral("mode cash"))->isSelected());
    EXPECT_TRUE(testsupport::unreachableControls(m_payment).isEmpty())
        << testsupport::unreachableControls(m_payment).join(", ").toStdString();
}

TEST_F(PaymentScreenTest, TheDirectionChoosesTheDocumentsOnOffer) {
    openPayment(true, mixedDocs(), QStringLiteral("bill-1"));
    setAmount(QStringLiteral("700"));
    // Paying out drops the bills and offers only the purchase. The chosen bill falls back to index
    // 0, and the typed 700 stays.
    tap("directionOut");
    EXPECT_EQ(m_payment->findChild<AppBar*>()->title(), QStringLiteral("Payment made"));
    EXPECT_EQ(againstItems(), (QStringList{QStringLiteral("On account (no particular bill)"),
                                           QStringLiteral("KPD/2291 · ₹9,000.00 due")}));
    EXPECT_EQ(against()->currentIndex(), 0) << "the chosen bill is gone";
    EXPECT_EQ(amount()->text(), QStringLiteral("700")) << "the amount stays as typed";
    choose(1);
    EXPECT_EQ(amount()->text(), QStringLiteral("700")) << "a typed amount stays";
    setAmount(QStringLiteral("12"));
    choose(0);
    EXPECT_EQ(amount()->text(), QStringLiteral("12")) << "on account keeps the amount";
    EXPECT_FALSE(m_payment->doc());
    m_nav->popRoute(m_payment);

    // Each case gives an id that cannot be chosen. With no open document for the direction there
    // is no drop-down; otherwise it sits on "On account". Either way nothing is prefilled and the
    // body names no document.
    const struct {
        const char* what;
        bool incoming;
        QList<OpenDocument> docs;
        const char* docId;
        bool against;
    } cases[] = {
        {"purchases only, money received",
         true,
         {openDoc("purchase", "pur-1", "KPD/2291", 900000)},
         "pur-1",
         false},
        {"an id of the other kind", true, mixedDocs(), "pur-1", true},
        {"an id not open at all", false, mixedDocs(), "bill-9", true},
    };
    answerRecorded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openPayment(c.incoming, c.docs, QString::fromLatin1(c.docId));
        EXPECT_EQ(against() != nullptr, c.against);
        if (against()) {
            EXPECT_EQ(against()->currentIndex(), 0);
        }
        EXPECT_EQ(amount()->text(), QString()) << "nothing prefilled";
        EXPECT_EQ(m_window->focusWidget(), amount()) << "the amount takes the focus";
        QTest::keyClicks(amount(), QStringLiteral("250"));
        // Counted from what is already recorded, since the server keeps requests from earlier
        // cases.
        const size_t n = m_server.requestsTo("POST", "/payments").size() + 1;
        save();
        const Json body = sent(n);
        EXPECT_FALSE(body.contains("bill_id"));
        EXPECT_FALSE(body.contains("purchase_id"));
        // A 201 closes the page with true.
        ASSERT_TRUE(waitUntil([&] { return m_closing->done; }));
        EXPECT_EQ(m_closing->value, std::optional<bool>(true));
    }
}

// The screen fills the amount only while the field is empty or holds what it filled in itself: a
// typed amount is what the user means to record, whichever document it then goes against.
TEST_F(PaymentScreenTest, ChoosingADocumentKeepsATypedAmount) {
    // No document at opening leaves the field empty. Choosing INV-15 fills 500.00, choosing INV-12
    // replaces that figure with 1234.50, and "On account" keeps it. A typed 100 then stays and is
    // sent as 10000 paise against bill-1.
    answerRecorded();
    openPayment(true, mixedDocs(), std::nullopt);
    EXPECT_EQ(amount()->text(), QString());
    choose(2);
    EXPECT_EQ(amount()->text(), QStringLiteral("500.00")) << "an empty field takes what is due";
    choose(1);
    EXPECT_EQ(amount()->text(), QStringLiteral("1234.50")) << "the screen's own figure follows the choice";
    choose(0);
    EXPECT_EQ(amount()->text(), QStringLiteral("1234.50"));
    choose(2);
    EXPECT_EQ(amount()->text(), QStringLiteral("500.00"));
    setAmount(QStringLiteral("100"));
    choose(1);
    EXPECT_EQ(amount()->text(), QStringLiteral("100"));
    save();
    const Json body = sent(1);
    EXPECT_EQ(body["amount_paise"], 10000);
    EXPECT_EQ(body["bill_id"], "bill-1");
    ASSERT_TRUE(waitUntil([&] { return m_closing->done; }));

    // Typed over the amount filled on opening: it stays too.
    openPayment(true, mixedDocs(), QStringLiteral("bill-1"));
    setAmount(QStringLiteral("227"));
    choose(2);
    EXPECT_EQ(amount()->text(), QStringLiteral("227"));
    // Clearing the field lets the next choice fill it again.
    setAmount(QString());
    choose(1);
    EXPECT_EQ(amount()->text(), QStringLiteral("1234.50"));
}

TEST_F(PaymentScreenTest, TheAmountIsCheckedBeforeAnythingIsSent) {
    answerRecorded();
    // Zero, malformed and too-large amounts get the generic message. "1,234.51" is read with its
    // comma and is one paisa over INV-12's 123450, so it gets the due message. Each error stays
    // after typing until the next save.
    const struct {
        const char* typed;
        const char* error;
    } cases[] = {
        {"", "Enter the amount"},
        {"0", "Enter the amount"},
        {"0.00", "Enter the amount"},
        {"1.2.3", "Enter the amount"},
        {"1000000000.01", "Enter the amount"},
        {"1,234.51", "Only ₹1,234.50 is due on INV-12"},
    };
    openPayment(true, mixedDocs(), QStringLiteral("bill-1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        setAmount(QString::fromUtf8(c.typed));
        save();
        EXPECT_EQ(amountError(), QString::fromUtf8(c.error));
        setAmount(QStringLiteral("5"));
        EXPECT_EQ(amountError(), QString::fromUtf8(c.error)) << "typing does not clear it";
    }
    // No rejected amount reached the server.
    EXPECT_TRUE(m_server.requestsTo("POST", "/payments").empty());
    setAmount(QStringLiteral("1,234.50"));
    save();
    // "1,234.50" is exactly what is due: 123450 paise, accepted.
    EXPECT_EQ(sent(1)["amount_paise"], 123450) << "exactly what is due is accepted";
    ASSERT_TRUE(waitUntil([&] { return m_closing->done; }));

    // With no open documents there is no due cap, so 0.01 is sent as 1 paisa. It is the second
    // request overall, hence sent(2).
    openPayment(true, {}, std::nullopt);
    setAmount(QStringLiteral("0.01"));
    save();
    EXPECT_EQ(sent(2)["amount_paise"], 1);
    ASSERT_TRUE(waitUntil([&] { return m_closing->done; }));
}

// The reference and notes are sent trimmed. Bodies are compared whole through dump, so any extra
// or missing key fails.
TEST_F(PaymentScreenTest, TheBodyNamesTheBillOrThePurchaseAndLeavesBlanksOut) {
    answerRecorded();
    openPayment(true, mixedDocs(), QStringLiteral("bill-2"));
    tap("mode upi");
    auto* reference = m_payment->findChild<QLineEdit*>(QStringLiteral("paymentReference"));
    QTest::keyClicks(reference, QStringLiteral("  UPI-4471  "));
    QTest::keyClicks(m_payment->findChild<QWidget*>(QStringLiteral("paymentNotes")),
                     QStringLiteral(" cleared "));
    // Read first: the payment recorded closes the screen.
    const QString billPaymentId = m_payment->paymentId();
    save();
    const Json bill{{"id", billPaymentId.toStdString()},
                    {"device_id", "dev-1"},
                    {"party_id", "party-7"},
                    {"direction", "in"},
                    {"amount_paise", 50000},
                    {"mode", "upi"},
                    {"reference", "UPI-4471"},
                    {"payment_date", "2026-03-10"},
                    {"notes", "cleared"},
                    {"bill_id", "bill-2"}};
    EXPECT_EQ(sent(1).dump(), bill.dump());
    ASSERT_TRUE(waitUntil([&] { return m_closing->done; }));
    EXPECT_EQ(m_closing->value, std::optional<bool>(true));

    // Paying out against pur-1 prefills its 900000 paise. An all-space reference and empty notes
    // are left out of the body.
    openPayment(false, mixedDocs(), QStringLiteral("pur-1"));
    QTest::keyClicks(m_payment->findChild<QLineEdit*>(QStringLiteral("paymentReference")),
                     QStringLiteral("   "));
    const QString purchasePaymentId = m_payment->paymentId();
    save();
    const Json purchase{{"id", purchasePaymentId.toStdString()},
                        {"device_id", "dev-1"},
                        {"party_id", "party-7"},
                        {"direction", "out"},
                        {"amount_paise", 900000},
                        {"mode", "cash"},
                        {"payment_date", "2026-03-10"},
                        {"purchase_id", "pur-1"}};
    EXPECT_EQ(sent(2).dump(), purchase.dump());
    ASSERT_TRUE(waitUntil([&] { return m_closing->done; }));

    // On account, cash with a reference (sent whatever the mode), on a picked day.
    openPayment(true, {}, std::nullopt);
    // "1,250.50" is read with its comma as 125050 paise.
    QTest::keyClicks(amount(), QStringLiteral("1,250.50"));
    QTest::keyClicks(m_payment->findChild<QLineEdit*>(QStringLiteral("paymentReference")),
                     QStringLiteral("R-7"));
    m_payment->setDate(QDate(2026, 2, 28));
    save();
    const Json onAccount = sent(3);
    EXPECT_EQ(onAccount["reference"], "R-7");
    EXPECT_EQ(onAccount["amount_paise"], 125050);
    EXPECT_EQ(onAccount["payment_date"], "2026-02-28");
    EXPECT_FALSE(onAccount.contains("bill_id") || onAccount.contains("purchase_id"));
}

// The reference label follows the mode while its text stays. The field keeps at most 64
// characters, and the calendar runs from 1 Jan 2020 to the fixture's today, 10 Mar 2026.
TEST_F(PaymentScreenTest, TheReferenceIsNamedByModeAndTheDateRunsFrom2020ToToday) {
    openPayment(true, {}, std::nullopt);
    auto* reference = m_payment->findChild<QLineEdit*>(QStringLiteral("paymentReference"));
    auto* field = qobject_cast<LabeledField*>(reference->parentWidget());
    QTest::keyClicks(reference, QStringLiteral("CHQ-0042"));
    const struct {
        const char* pill;
        const char* label;
    } cases[] = {{"mode cheque", "Cheque no. (optional)"},
                 {"mode upi", "UPI reference (optional)"},
                 {"mode bank", "Transaction reference (optional)"},
                 {"mode card", "Reference (optional)"},
                 {"mode cash", "Reference (optional)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pill);
        tap(c.pill);
        EXPECT_EQ(field->label(), QString::fromUtf8(c.label));
        EXPECT_EQ(reference->text(), QStringLiteral("CHQ-0042")) << "the text stays";
    }
    // 80 nines are typed but only 64 are kept.
    QTest::keyClicks(reference, QString(80, QLatin1Char('9')));
    EXPECT_EQ(reference->text().size(), 64);

    click(QStringLiteral("paymentDate"));
    ASSERT_TRUE(waitUntil([&] { return m_nav->findChild<QCalendarWidget*>() != nullptr; }));
    auto* calendar = m_nav->findChild<QCalendarWidget*>();
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2026, 3, 10));
    calendar->setSelectedDate(QDate(2026, 1, 5));
    // OK closes the picker and sets the date, which the label shows as "05 Jan 2026".
    click(QStringLiteral("datePickerOk"));
    ASSERT_TRUE(waitUntil([&] { return m_payment->date() == QDate(2026, 1, 5); }));
    EXPECT_EQ(m_payment->findChild<PlainLabel*>(QStringLiteral("paymentDateText"))->text(),
              QStringLiteral("05 Jan 2026"));
}

// A window in a locale whose weeks start on Monday, about a picker made in the app's (weeks from
// Sunday), as the host's window was on such a computer: the picker opens with the ring on the payment's
// day, and the day the keys ring, one back and a month back, is the day the payment is saved with.
TEST_F(PaymentScreenTest, TheDateSavedIsTheDayTheRingStoodOn) {
    // The app default locale is Indian English (weeks from Sunday), while the window itself is
    // British English (weeks from Monday).
    const testsupport::DefaultLocale india(QLocale(QLocale::English, QLocale::India));
    m_window->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    answerRecorded();
    openPayment(true, {}, std::nullopt);
    setAmount(QStringLiteral("250"));
    click(QStringLiteral("paymentDate"));
    ASSERT_TRUE(waitUntil([&] { return m_nav->findChild<DayCalendar*>() != nullptr; }));
    auto* calendar = m_nav->findChild<DayCalendar*>();
    const auto key = [this](Qt::Key k) {
        QTest::keyClick(m_window->windowHandle(), k,
                        k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    };
    const auto ringedAndSelected = [calendar](QDate day) {
        EXPECT_EQ(calendar->ringedDay(), day);
        EXPECT_EQ(calendar->selectedDate(), day);
    };
    // The picker opens on OK; Shift+Tab goes back onto the days.
    auto* days = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    // Up to eight Shift+Tabs from OK to reach the day grid; the test stops if it is not reached.
    for (int i = 0; i < 8 && QApplication::focusWidget() != days; ++i)
        key(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), days);
    ringedAndSelected(QDate(2026, 3, 10));
    // Left goes one day back, 10 Mar → 9 Mar; PageUp goes a month back, 9 Mar → 9 Feb; Return
    // accepts and closes.
    key(Qt::Key_Left);
    ringedAndSelected(QDate(2026, 3, 9));
    key(Qt::Key_PageUp);
    ringedAndSelected(QDate(2026, 2, 9));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return m_nav->findChild<DayCalendar*>() == nullptr; }));
    EXPECT_EQ(m_payment->date(), QDate(2026, 2, 9));
    save();
    EXPECT_EQ(sent(1)["payment_date"], "2026-02-09");
}

// A network failure shows its message under the amount and keeps the amount. A 422 shows the
// server's field message. A 401, held back by a promise, shows that a second tap while saving
// sends nothing and that the user is signed out.
TEST_F(PaymentScreenTest, FailuresStandUnderTheAmountAndASecondTapSendsTheSameId) {
    const std::unique_ptr<Outage> net = outage();
    net->down();
    openPayment(true, mixedDocs(), QStringLiteral("bill-1"), 1280, net->api.get());
    save();
    ASSERT_TRUE(waitUntil([&] { return !amountError().isEmpty() && !m_payment->isSaving(); }));
    EXPECT_EQ(amountError(),
              QStringLiteral("Couldn't reach the server, so the payment is not confirmed. Tap Save "
                             "again - it won't be recorded twice."));
    EXPECT_EQ(amount()->text(), QStringLiteral("1234.50"));

    net->up();
    net->server->on(
        "POST", "/payments",
        FakeReply::json(422, {{"message", "The data is invalid."},
                              {"errors", {{"amount_paise", {"Only ₹1,000.00 is due on INV-12."}}}}}));
    save();
    ASSERT_TRUE(waitUntil([&] { return net->server->requestsTo("POST", "/payments").size() == 1u; }));
    ASSERT_TRUE(waitUntil([&] { return !m_payment->isSaving(); }));
    EXPECT_EQ(amountError(), QStringLiteral("Only ₹1,000.00 is due on INV-12."));

    // A second tap while the answer is on its way sends nothing; a 401 signs the user out.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    net->server->on("POST", "/payments", [released](const RecordedRequest&) {
        // The wait is bounded at five seconds so the handler cannot hang the server thread.
        released.wait_for(std::chrono::seconds(5));
        return FakeReply::json(401, {{"message", "Unauthenticated."}});
    });
    save();
    ASSERT_TRUE(waitUntil([&] { return net->server->requestsTo("POST", "/payments").size() == 2u; }));
    EXPECT_TRUE(m_payment->isSaving());
    EXPECT_EQ(m_payment->findChild<QPushButton*>(QStringLiteral("savePayment"))->text(),
              QStringLiteral("Saving…"));
    save();
    release.set_value();
    ASSERT_TRUE(waitUntil([&] { return !m_payment->isSaving(); }));
    EXPECT_FALSE(m_auth->isLoggedIn());
    EXPECT_EQ(amountError(), QStringLiteral("Your session has expired. Please log in again."));
    const auto posted = net->server->requestsTo("POST", "/payments");
    ASSERT_EQ(posted.size(), 2u);
    // Both posts carry the screen's paymentId, so a retry reuses the first attempt's id.
    EXPECT_EQ(posted[0].json()["id"], m_payment->paymentId().toStdString());
    EXPECT_EQ(posted[1].json()["id"], posted[0].json()["id"]);
    // A failed save leaves the page open.
    EXPECT_FALSE(m_closing->done);
}

} // namespace

// Tab reads the form as it stands, from the close button down: the drop-down of the document it is
// against comes where it stands, after the date and before the notes and "Save payment", also once the
// other direction made it anew.
TEST_F(PaymentScreenTest, TabReadsTheFormFromTopToBottom) {
    // Back button first, the drop-down third from last (before the notes and Save), and Save last,
    // checked in both directions.
    openPayment(true, mixedDocs(), std::nullopt);
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    for (const char* direction : {"", "directionOut"}) {
        SCOPED_TRACE(direction);
        // The empty string is the first pass, which stays on money received.
        if (*direction)
            tap(direction);
        ASSERT_NE(against(), nullptr);
        EXPECT_EQ(testsupport::tabOrderFaults(m_payment), QStringList());
        const QList<QWidget*> walk = testsupport::tabWalk(m_payment);
        ASSERT_GE(walk.size(), 3);
        EXPECT_EQ(walk.first()->objectName(), QStringLiteral("appBarBack"));
        EXPECT_EQ(walk.at(walk.size() - 3), against());
        EXPECT_EQ(walk.last()->objectName(), QStringLiteral("savePayment"));
    }
}

// Paying a supplier with "Save payment" at the keys, a bar shows (the sign-in's): the button stands whole
// above it, in reach of a click, in a window where the form fits and in one where it scrolls.
TEST_F(PaymentScreenTest, SavePaymentStandsAboveAMessageBar) {
    openPayment(false, mixedDocs(), QStringLiteral("pur-1"));
    // Four rounds flush events that are posted while handling earlier ones, such as deferred
    // layouts.
    const auto settlePosted = [] {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    MessageBars* bars = MessageBars::of(m_payment);
    ASSERT_NE(bars, nullptr);
    for (const int height : {900, 640}) {
        SCOPED_TRACE(height);
        resize(1280, height);
        settlePosted();
        auto* save = m_payment->findChild<QWidget*>(QStringLiteral("savePayment"));
        // Reached by the keys anew in this window: scrolled into sight.
        save->clearFocus();
        save->setFocus(Qt::TabFocusReason);
        settlePosted();
        bars->show(QStringLiteral("You are signed in."), MessageBars::Action{QStringLiteral("OK"), {}});
        settlePosted();
        // Save's rectangle in navigator coordinates must not overlap the bar, must show whole, and
        // a press on it must reach it.
        EXPECT_FALSE(QRect(save->mapTo(m_nav, QPoint()), save->size()).intersects(bars->bar()->geometry()));
        EXPECT_EQ(save->visibleRegion().boundingRect(), save->rect()) << "Save payment cut off";
        EXPECT_TRUE(testsupport::pressReaches(save));
        bars->clear();
    }
}
