/*
 * Drives the shop settings screen against the fake server. Each test registers replies for GET and
 * PATCH on /shops/current, pushes the screen, waits for its first load, then edits fields by
 * object name and presses Save. save() returns the PATCH body the screen sent, or a discarded Json
 * when the form refused to send. Tests can therefore check both the validation messages and the
 * exact keys and values of the request. A successful save closes the screen, so m_settings is a
 * QPointer that goes null afterwards. Error and slow-reply paths are set up by re-registering a
 * route before acting.
 */
#include "NewBillFixture.h"

#include "domain/Gstin.h"
#include "presentation/screens/billing/ShopSettingsScreen.h"
#include "presentation/screens/medicine/ChoiceField.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PlainLabel.h"
#include "support/Waiting.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using testsupport::clickThroughWindow;

namespace {

// Adds settings-screen helpers to the billing fixture. Every helper looks widgets up by object
// name under m_settings, so pushSettings() must have run and the screen must still be open.
class ShopSettingsScreenTest : public NewBillFixture {
protected:
    // Both routes answer with the same shop, so a successful save echoes the loaded shop back. The
    // routes are registered before the screen exists, so its first load already sees them.
    void openSettings(const Json& shop) {
        m_server.on("GET", "/shops/current", FakeReply::json(200, {{"shop", shop}}));
        m_server.on("PATCH", "/shops/current", FakeReply::json(200, {{"shop", shop}}));
        pushSettings();
    }

    // Shows the screen and waits for its first load to end.
    void pushSettings() {
        // The navigator takes the screen. m_settings is a QPointer so a test can see when the
        // screen has been destroyed after a save.
        m_settings = new ShopSettingsScreen(*m_billing, *m_auth, m_clock);
        (void)m_nav->push({m_settings, RouteKind::Page, 760});
        // 900 tall keeps most of the form on screen; the wheel test later shrinks it to 480 to
        // force scrolling.
        resize(760, 900);
        m_window->show();
        // ASSERT inside a void helper returns only from this helper, so the calling test goes on
        // even if the wait timed out.
        ASSERT_TRUE(waitUntil([&] { return !m_settings->isLoading(); }));
        // Flushes queued events so widgets filled by the load hold their values before the test
        // reads them.
        QApplication::processEvents();
    }

    QLineEdit* line(const char* name) const { return m_settings->findChild<QLineEdit*>(name); }
    QComboBox* box(const char* name) const { return m_settings->findChild<QComboBox*>(name); }
    // Matches a LabeledField by its editor's object name. The "(no field)" sentinel makes a
    // mistyped name fail the comparison with readable output.
    QString errorOf(const char* name) const {
        for (LabeledField* field : m_settings->findChildren<LabeledField*>()) {
            if (field->editor()->objectName() == QLatin1String(name))
                return field->errorText();
        }
        return QStringLiteral("(no field)");
    }
    // QComboBox::setCurrentIndex does not emit activated, which Qt raises only for user picks, so
    // the emit reproduces a user choice. An invalid QVariant selects index 0; the GSTIN test uses
    // this to clear the state, and the body then carries state_code null.
    void choose(const char* name, const QVariant& value) {
        QComboBox* b = box(name);
        const int index = value.isValid() ? b->findData(value) : 0;
        b->setCurrentIndex(index);
        Q_EMIT b->activated(index);
    }
    // Select-all plus delete empties the field, then text is typed key by key so the field's input
    // filtering applies as it would for a user.
    void retype(const char* name, const QString& text) {
        line(name)->selectAll();
        line(name)->del();
        QTest::keyClicks(line(name), text);
    }
    // Presses Save; answers the body sent, or a discarded value when nothing was sent. The form's
    // checks run on the press itself: a refused save leaves the button enabled and sends nothing,
    // so there is nothing to wait for. A save sent disables the button, or, answered at once, has
    // closed the screen with it.
    Json save() {
        // Counts earlier PATCH requests so that only a request sent by this press counts as sent.
        const size_t before = m_server.requestsTo("PATCH", "/shops/current").size();
        // Guarded by QPointer because a save answered at once can close the screen and delete the
        // button during the click.
        const QPointer<QWidget> button = m_settings->findChild<QWidget*>("saveShop");
        clickThroughWindow(button);
        // A button still enabled after the click means the form refused the save. No request can
        // be pending, so one event pass is enough before checking that the count did not grow.
        if (button && button->isEnabled()) {
            QApplication::processEvents();
            EXPECT_EQ(m_server.requestsTo("PATCH", "/shops/current").size(), before);
            return Json(Json::value_t::discarded);
        }
        // Otherwise the button is disabled or gone. Wait for the request to reach the fake server,
        // and return discarded on timeout so the caller's ASSERT reports it.
        QApplication::processEvents();
        if (!waitUntil([&] { return m_server.requestsTo("PATCH", "/shops/current").size() > before; }))
            return Json(Json::value_t::discarded);
        // The newest PATCH is the one from this press, since the count has grown past before.
        return m_server.requestsTo("PATCH", "/shops/current").back().json();
    }

    QPointer<ShopSettingsScreen> m_settings;
    // Base shop with null GSTIN and state code; tests copy it and add only the keys they exercise.
    const Json m_shop{
        {"name", "Sai Medicals"}, {"gstin", nullptr}, {"state_code", nullptr}, {"address", "12 MG Road"}};
};

// A rate of 300 matches no entry in the rate box, so the box shows nothing, yet the save still
// sends 300: the loaded value survives. The key vector is compared in order, so the body's key
// order is checked along with its fifteen names.
TEST_F(ShopSettingsScreenTest, AnUnknownRateIsKeptAndTheBodyHasFifteenKeys) {
    Json shop = m_shop;
    shop["default_gst_rate_bp"] = 300;
    shop["pharmacist_reg_date"] = "2019-07-01";
    openSettings(shop);
    // -1 is QComboBox's index for no current item.
    EXPECT_EQ(box("defaultRate")->currentIndex(), -1) << "no choice shows 3%";
    // The stored ISO date 2019-07-01 is shown as day, short month and year.
    EXPECT_EQ(m_settings->findChild<PlainLabel*>("regDateText")->text(), QStringLiteral("01 Jul 2019"));
    const Json body = save();
    ASSERT_FALSE(body.is_discarded());
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "legal_name", "gstin", "state_code", "address", "phone",
                                              "drug_license_no", "invoice_prefix", "default_gst_rate_bp",
                                              "email", "fssai_no", "pharmacist_name", "pharmacist_reg_no",
                                              "pharmacist_reg_date", "pharmacist_qualification"}));
    EXPECT_EQ(body["default_gst_rate_bp"], 300);
    EXPECT_EQ(body["address"], "12 MG Road");
    // legal_name was absent from the loaded shop and goes out as an explicit null rather than
    // being left out.
    EXPECT_EQ(body["legal_name"], nullptr);
    EXPECT_EQ(body["pharmacist_reg_date"], "2019-07-01");
    // The success message is read after the screen has gone, so it lives in the shell's message
    // bar.
    ASSERT_TRUE(waitUntil([&] { return m_settings.isNull(); })) << "a save closes the screen";
    EXPECT_EQ(barText(), QStringLiteral("Invoice details saved"));
}

// Typing the GSTIN in lowercase shows it in uppercase and moves the state box to the GSTIN's code
// 29, replacing the 27 chosen first. Choosing 27 again is refused with an error that names the
// GSTIN's state. Clearing the state is accepted and sends null beside the GSTIN.
TEST_F(ShopSettingsScreenTest, TheGstinSetsTheStateAndAMismatchIsRefused) {
    openSettings(m_shop);
    choose("shopState", QStringLiteral("27"));
    const QString karnataka = validGstin("29AAPFU0939F1Z");
    QTest::keyClicks(line("shopGstin"), karnataka.toLower());
    EXPECT_EQ(line("shopGstin")->text(), karnataka);
    EXPECT_EQ(box("shopState")->currentText(), QStringLiteral("29 - Karnataka"));

    choose("shopState", QStringLiteral("27"));
    EXPECT_TRUE(save().is_discarded());
    EXPECT_EQ(m_settings->findChild<PlainLabel*>("stateError")->text(),
              QStringLiteral("Must match the GSTIN (29 - Karnataka)"));

    choose("shopState", QVariant());
    const Json body = save();
    ASSERT_FALSE(body.is_discarded());
    EXPECT_EQ(body["state_code"], nullptr);
    EXPECT_EQ(body["gstin"], karnataka.toStdString());
}

// Each case types one bad value, expects a refused save with that field's message, then empties
// the field so the next case sees only its own error. The name case is three spaces, so the
// required check ignores surrounding blanks.
TEST_F(ShopSettingsScreenTest, FieldChecksOnSave) {
    openSettings(m_shop);
    const struct {
        const char* field;
        const char* text;
        const char* error; // none: accepted
    } cases[] = {
        {"shopGstin", "29AAPFU0939F1Z", "Not a valid GSTIN - check it"},
        {"fssai", "1234567890123", "Must be 14 digits"},
        {"shopEmail", "asha@shop", "Not a valid email - check it"},
        {"shopName", "   ", "Required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        retype(c.field, QString::fromUtf8(c.text));
        EXPECT_TRUE(save().is_discarded());
        EXPECT_EQ(errorOf(c.field), QString::fromUtf8(c.error));
        retype(c.field, QString());
    }
    // The name is restored because the blank-name case left it empty and the final save needs it.
    retype("shopName", "Sai Medicals");
    // Fifteen characters with one letter go in; the filter drops the letter and keeps at most 14
    // digits, leaving exactly 14.
    QTest::keyClicks(line("fssai"), "12a345678901234");
    EXPECT_EQ(line("fssai")->text(), QStringLiteral("12345678901234")) << "digits only, at most 14";
    const Json body = save();
    ASSERT_FALSE(body.is_discarded());
    EXPECT_EQ(body["fssai_no"], "12345678901234");
    // An email field left empty is sent as null, not as an empty string.
    EXPECT_EQ(body["email"], nullptr);
}

// Starting from the default prefix example, "ph-x1" is reduced to "phx" as it is typed. The
// example shows it uppercased while the body sends it as typed. The 25-26 year in the example
// follows from the fixture's clock.
TEST_F(ShopSettingsScreenTest, PrefixExampleAndRegistrationDate) {
    Json shop = m_shop;
    shop["pharmacist_reg_date"] = "2019-07-01";
    openSettings(shop);
    auto* example = m_settings->findChild<PlainLabel*>("prefixExample");
    EXPECT_EQ(example->text(),
              QStringLiteral(
                  "Bills are numbered INV/25-26/000001, INV/25-26/000002, ... starting again each April."));
    QTest::keyClicks(line("invoicePrefix"), "ph-x1");
    EXPECT_EQ(line("invoicePrefix")->text(), QStringLiteral("phx"));
    EXPECT_EQ(example->text(),
              QStringLiteral(
                  "Bills are numbered PHX/25-26/000001, PHX/25-26/000002, ... starting again each April."));
    // Clearing the registration date shows "Not set" and sends null.
    clickThroughWindow(m_settings->findChild<QWidget*>("clearRegDate"));
    EXPECT_EQ(m_settings->findChild<PlainLabel*>("regDateText")->text(), QStringLiteral("Not set"));
    const Json body = save();
    ASSERT_FALSE(body.is_discarded());
    EXPECT_EQ(body["invoice_prefix"], "phx") << "sent as typed";
    EXPECT_EQ(body["pharmacist_reg_date"], nullptr);
}

// A 422 still counts as sent, so save() returns a body, and the field message from the errors
// object is shown in the bar. The second save gets a reply four seconds late; the screen reports
// no internet, stays open and keeps the typed phone.
TEST_F(ShopSettingsScreenTest, NoInternetOnSaveKeepsTheForm) {
    openSettings(m_shop);
    m_server.on("PATCH", "/shops/current",
                FakeReply::json(422, {{"errors", {{"gstin", {"Enter a valid GSTIN."}}}}}));
    EXPECT_FALSE(save().is_discarded());
    ASSERT_TRUE(waitUntil([&] { return barText() == QStringLiteral("Enter a valid GSTIN."); }));
    // The bar is cleared so the next wait cannot match the earlier message.
    m_nav->messages()->clear();

    // No answer before the client gives up.
    m_server.on("PATCH", "/shops/current", FakeReply::json(200, {}).after(std::chrono::seconds(4)));
    retype("shopPhone", "9822012345");
    clickThroughWindow(m_settings->findChild<QWidget*>("saveShop"));
    // Waits on the bar text itself, with the shared event timeout, because the outcome being
    // checked is the failure message rather than the request.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return barText() == QStringLiteral("No internet - the details were not saved."); },
        testsupport::kEventWaitMs));
    ASSERT_FALSE(m_settings.isNull());
    EXPECT_EQ(line("shopPhone")->text(), QStringLiteral("9822012345"));
}

// A 503 at load shows its message on the screen. Re-registering a good reply and pressing Try
// again loads the form, and the name field fills from the shop.
TEST_F(ShopSettingsScreenTest, ALoadFailureShowsTheNoticeAndTryAgainLoads) {
    m_server.on("GET", "/shops/current", FakeReply::json(503, {{"message", "Down for maintenance."}}));
    pushSettings();
    EXPECT_TRUE(textsOn(m_settings).contains("Down for maintenance."))
        << textsOn(m_settings).join('|').toStdString();
    m_server.on("GET", "/shops/current", FakeReply::json(200, {{"shop", m_shop}}));
    clickThroughWindow(m_settings->findChild<QWidget*>("tryAgainButton"));
    // Waiting on the field's visibility covers the retried load finishing.
    ASSERT_TRUE(waitUntil([&] { return line("shopName")->isVisible(); }));
    EXPECT_EQ(line("shopName")->text(), QStringLiteral("Sai Medicals"));
}

} // namespace

// Over the drop-downs, a number field or the date field, focused or not, the wheel scrolls the form and
// changes nothing ("GST rate for medicines without one" once went from 12% to 0% this way).
TEST_F(ShopSettingsScreenTest, TheWheelScrollsTheFormOverItsFieldsAndChangesNone) {
    openSettings(m_shop);
    // 480 tall makes the form overflow so its scroll area can move.
    resize(760, 480);
    // The window is made active so the setFocus calls below take effect.
    QApplication::setActiveWindow(m_window.get());
    auto* area = m_settings->findChild<QScrollArea*>(QStringLiteral("shopForm"));
    ASSERT_NE(area, nullptr);
    QComboBox* rate = box("defaultRate");
    QComboBox* state = box("shopState");
    const QString rateBefore = rate->currentText();
    const QString stateBefore = state->currentText();
    // Focus sits on the name field, so the first pass wheels over fields that lack focus. The
    // later pass repeats this on the focused rate box and checks that focus stays there.
    line("shopName")->setFocus();
    for (QWidget* field :
         {static_cast<QWidget*>(rate), static_cast<QWidget*>(state), static_cast<QWidget*>(line("fssai")),
          m_settings->findChild<QWidget*>("regDate")}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // Each wheel must give a non-zero result from the helper, taken as the form having
        // scrolled.
        EXPECT_NE(testsupport::wheelOverField(field, area), 0);
    }
    EXPECT_EQ(rate->currentText(), rateBefore);
    EXPECT_EQ(state->currentText(), stateBefore);
    EXPECT_EQ(line("fssai")->text(), QString());

    rate->setFocus();
    EXPECT_NE(testsupport::wheelOverField(rate, area), 0);
    EXPECT_EQ(rate->currentText(), rateBefore);
    EXPECT_TRUE(rate->hasFocus());
}
