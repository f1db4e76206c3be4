// The party form: its start per opener, the direction rules, the GSTIN, the field rules and its saves.
#include "AccountsFixture.h"

#include "domain/GstStates.h"
#include "presentation/screens/accounts/AccountsPill.h"
#include "presentation/screens/accounts/PartyFormScreen.h"
#include "presentation/screens/medicine/ChoiceField.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PlainLabel.h"
#include "support/WindowClicks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <future>

namespace {

class PartyFormScreenTest : public AccountsFixture {
protected:
    // Builds the form from the opener's values and opens it as a page, keeping the form and the
    // Closing that records what the page completes with. A null api means the fixture's own
    // m_accounting client is used; the outage test passes its own client here instead.
    PartyFormScreen* openForm(std::optional<Party> party, PartyType type, std::optional<QString> name = {},
                              std::optional<QString> phone = {}, std::optional<QString> gstin = {},
                              AccountingApi* api = nullptr) {
        m_form = new PartyFormScreen(std::move(party), type, std::move(name), std::move(phone),
                                     std::move(gstin), api ? *api : *m_accounting, *m_auth);
        // m_closing is replaced on every call, so a test that opens a second form afterwards reads
        // only the second form's result.
        m_closing = openPage<Party>(m_form);
        return m_form;
    }
    [[nodiscard]] QLineEdit* line(const char* name) const { return m_form->findChild<QLineEdit*>(name); }
    [[nodiscard]] LabeledField* field(const char* name) const {
        // The error text lives on the LabeledField that wraps the line edit, so the edit's direct
        // parent must be that field.
        return qobject_cast<LabeledField*>(line(name)->parentWidget());
    }
    [[nodiscard]] QString error(const char* name) const { return field(name)->errorText(); }
    [[nodiscard]] bool selected(const char* pill) const {
        return m_form->findChild<AccountsPill*>(pill)->isSelected();
    }
    // Replaces the whole text through real key events, so the form's filters and as-typed checks
    // run. selectAll makes the typed keys overwrite the old text; for empty text, one Backspace
    // deletes the selection.
    void typeInto(const char* name, const QString& text) {
        QLineEdit* edit = line(name);
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    // Clicks through the window rather than calling the pill, so the press takes the same route a
    // user's would.
    void tap(const char* name) {
        testsupport::clickThroughWindow(m_form->findChild<AccountsPill*>(name)->target());
    }
    void chooseState(const QString& code) {
        QComboBox* box = m_form->findChild<QComboBox*>(QStringLiteral("partyState"));
        // An empty code picks row 0, the "Not set" entry; otherwise it picks the row whose item
        // data is that state code.
        const int index = code.isEmpty() ? 0 : box->findData(code);
        box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so it is emitted by hand for handlers
        // tied to a user's choice.
        Q_EMIT box->activated(index);
    }
    void save() {
        // The user waits for a bar that covers the button to go.
        m_nav->messages()->clear();
        click(QStringLiteral("saveParty"));
        // Lets the click's immediate work, such as the local checks and clearing old errors,
        // happen before the test looks.
        QApplication::processEvents();
    }
    // Waits for the `n`-th request to the path and gives its body.
    Json sent(const char* method, const std::string& path, size_t n) {
        // A timeout fails the expectation but does not return early. The size check below then
        // gives an empty Json instead of indexing past the end; for n = 1, requests[0] is the
        // body.
        EXPECT_TRUE(waitUntil([&] { return m_server.requestsTo(method, path).size() >= n; }));
        const auto requests = m_server.requestsTo(method, path);
        return requests.size() >= n ? requests[n - 1].json() : Json();
    }

    // A QPointer turns null if the form is destroyed, rather than dangling.
    QPointer<PartyFormScreen> m_form;
    std::shared_ptr<Closing<Party>> m_closing;
};

// An existing supplier with id "p-9". The opening balance is in paise: 150050 starts the form at
// "1500.50" on theyOwe, and -50000 starts it at "500.00" on iOwe.
Party edited(qint64 openingPaise) {
    Party p;
    p.id = QStringLiteral("p-") + QString::number(9);
    p.type = PartyType::Supplier;
    p.name = QStringLiteral("Kumar Pharma Distributors");
    p.phone = QStringLiteral("020 2445 6789");
    p.stateCode = QStringLiteral("24");
    p.address = QStringLiteral("Budhwar Peth, Pune");
    p.notes = QStringLiteral("Delivers on Tuesdays");
    p.openingBalancePaise = openingPaise;
    return p;
}

TEST_F(PartyFormScreenTest, StartsAsEachOpenerAsks) {
    const QString gstin = validGstin(QStringLiteral("27AAPFU0939F1Z"));
    // amount is the opening-amount text the form shows, and theyOwe is the side expected to start
    // selected.
    const struct {
        const char* opener;
        std::optional<Party> party;
        PartyType type;
        const char* title;
        const char* name;
        const char* phone;
        QString gstin;
        const char* amount;
        bool theyOwe;
    } cases[] = {
        {"parties, suppliers", std::nullopt, PartyType::Supplier, "New party", "", "", {}, "", false},
        {"picker", std::nullopt, PartyType::Customer, "New party", "Ravi Kumar", "98220 12345", gstin, "",
         true},
        {"edit, they owe",
         edited(150050),
         PartyType::Customer,
         "Edit party",
         "Kumar Pharma Distributors",
         "020 2445 6789",
         {},
         "1500.50",
         true},
        {"edit, I owe",
         edited(-50000),
         PartyType::Customer,
         "Edit party",
         "Kumar Pharma Distributors",
         "020 2445 6789",
         {},
         "500.00",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        // Only the picker case hands a starting name, phone and GSTIN to the form; every other
        // case passes nullopt for all three.
        const bool picker = c.opener == std::string("picker");
        openForm(c.party, c.type, picker ? std::optional(QStringLiteral("Ravi Kumar")) : std::nullopt,
                 picker ? std::optional(QStringLiteral("98220 12345")) : std::nullopt,
                 picker ? std::optional(gstin) : std::nullopt);
        EXPECT_EQ(m_form->findChild<AppBar*>()->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(line("partyName")->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(line("partyPhone")->text(), QString::fromUtf8(c.phone));
        EXPECT_EQ(m_form->gstinValue(), c.gstin);
        EXPECT_EQ(line("openingAmount")->text(), QString::fromUtf8(c.amount));
        EXPECT_EQ(selected("theyOwe"), c.theyOwe);
        EXPECT_EQ(selected("iOwe"), !c.theyOwe);
        // For an edit, the type pill follows the party's own type (Supplier, from edited) and not
        // the Customer type passed alongside it.
        const PartyType shown = c.party ? c.party->type : c.type;
        // Type pills are named "type " followed by the type's name, for example "type supplier".
        EXPECT_TRUE(selected(("type " + shown.name().toStdString()).c_str()));
        EXPECT_EQ(error("partyGstin"), QString()) << "a starting GSTIN is not judged";
        if (c.party) {
            EXPECT_EQ(m_form->findChild<QPlainTextEdit*>(QStringLiteral("partyNotes"))->toPlainText(),
                      QStringLiteral("Delivers on Tuesdays"));
            EXPECT_EQ(m_form->findChild<QComboBox*>(QStringLiteral("partyState"))->currentText(),
                      QStringLiteral("24 - Gujarat"));
        }
        // Leaving without a save must complete the page with no party.
        m_nav->popRoute(m_form);
        ASSERT_TRUE(waitUntil([&] { return m_closing->done; }));
        EXPECT_FALSE(m_closing->value);
    }
}

TEST_F(PartyFormScreenTest, TheSideFollowsANewPartysTypeUntilChosenByHand) {
    openForm(std::nullopt, PartyType::Supplier);
    // A new supplier starts on iOwe; until a side is tapped, each type tap moves the side to match
    // that type.
    EXPECT_TRUE(selected("iOwe"));
    tap("type customer");
    EXPECT_TRUE(selected("type customer"));
    EXPECT_TRUE(selected("theyOwe"));
    tap("type both");
    EXPECT_TRUE(selected("theyOwe"));
    tap("type supplier");
    EXPECT_TRUE(selected("iOwe"));
    // From here the side has been chosen by hand, so type changes leave it alone. theyOwe stays
    // through supplier and customer, and after iOwe is tapped it stays through both.
    tap("theyOwe");
    tap("type supplier");
    tap("type customer");
    EXPECT_TRUE(selected("theyOwe")) << "chosen by hand";
    tap("iOwe");
    tap("type both");
    EXPECT_TRUE(selected("iOwe"));
    m_nav->popRoute(m_form);

    // An edit whose balance is 125000 starts on theyOwe, and a type change keeps it there.
    openForm(edited(125000), PartyType::Customer);
    EXPECT_TRUE(selected("theyOwe"));
    tap("type supplier");
    EXPECT_TRUE(selected("type supplier"));
    EXPECT_TRUE(selected("theyOwe")) << "an edit never moves the side";
}

TEST_F(PartyFormScreenTest, TheGstinIsFilteredCheckedAsTypedAndDecidesTheState) {
    openForm(std::nullopt, PartyType::Customer);
    QComboBox* states = m_form->findChild<QComboBox*>(QStringLiteral("partyState"));
    // One row per state, plus the leading "Not set" row.
    EXPECT_EQ(states->count(), 1 + int(GstStates::names().size()));
    EXPECT_EQ(states->itemText(0), QStringLiteral("Not set (same as shop)"));
    EXPECT_EQ(states->itemText(1), QStringLiteral("01 - ") + GstStates::names().front().second);
    EXPECT_EQ(states->itemText(states->count() - 1),
              QStringLiteral("97 - ") + GstStates::names().back().second);
    // With no GSTIN, the state chosen by hand is the one that goes into the request body.
    chooseState(QStringLiteral("24"));
    EXPECT_EQ(m_form->requestBody()["state_code"], "24");

    const QString gstin = validGstin(QStringLiteral("27AAPFU0939F1Z"));
    // Types the first five characters in lower case, then a blank and a dash, then the next nine.
    // The filter turns this into the first fourteen characters in capitals.
    typeInto("partyGstin", gstin.left(5).toLower() + QStringLiteral(" -") + gstin.mid(5, 9));
    EXPECT_EQ(line("partyGstin")->text(), gstin.left(14)) << "capitals; blanks and signs dropped";
    // Fourteen characters fail the check at once, without a Save, and the state choice stays
    // visible.
    EXPECT_EQ(error("partyGstin"), QStringLiteral("Not a valid GSTIN - check it")) << "checked as typed";
    EXPECT_TRUE(m_form->findChild<ChoiceField*>()->isVisibleTo(m_form));
    // Two more keys: the fifteenth character completes the GSTIN, and the "9" is refused at the
    // length limit.
    QTest::keyClicks(line("partyGstin"), gstin.right(1) + QStringLiteral("9"));
    EXPECT_EQ(line("partyGstin")->text(), gstin) << "at most 15";
    EXPECT_EQ(error("partyGstin"), QString());
    auto* stateLine = m_form->findChild<PlainLabel*>(QStringLiteral("gstinState"));
    // A valid GSTIN hides the state choice and shows a label instead. The state it decides, 27,
    // becomes state_code, and the GSTIN is sent as typed.
    EXPECT_TRUE(stateLine->isVisibleTo(m_form));
    EXPECT_EQ(stateLine->text(), QStringLiteral("State: 27 - Maharashtra"));
    EXPECT_FALSE(m_form->findChild<ChoiceField*>()->isVisibleTo(m_form));
    EXPECT_EQ(m_form->requestBody()["state_code"], "27");
    EXPECT_EQ(m_form->requestBody()["gstin"], gstin.toStdString());

    // Clearing the GSTIN brings the choice back with the earlier 24, and gstin is sent as null.
    typeInto("partyGstin", QString());
    EXPECT_FALSE(stateLine->isVisibleTo(m_form));
    EXPECT_TRUE(m_form->findChild<ChoiceField*>()->isVisibleTo(m_form));
    EXPECT_EQ(states->currentText(), QStringLiteral("24 - Gujarat")) << "the earlier choice is back";
    EXPECT_EQ(m_form->requestBody()["state_code"], "24");
    EXPECT_EQ(m_form->requestBody()["gstin"], nullptr);

    QString wrong = gstin;
    // Changes only the last character to a different letter, so the length and layout stay the
    // same but the check fails.
    wrong[14] = gstin[14] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    typeInto("partyGstin", wrong);
    EXPECT_EQ(error("partyGstin"), QStringLiteral("Not a valid GSTIN - check it"));
    EXPECT_TRUE(m_form->findChild<ChoiceField*>()->isVisibleTo(m_form));
}

TEST_F(PartyFormScreenTest, EachRuleSpeaksOnSaveAndNothingIsSentWhileOneFails) {
    // Any POST that does get through is answered with a 500. The cases that carry a message check
    // that none was sent.
    m_server.on("POST", "/parties", FakeReply::json(500, {{"message", "unused"}}));
    openForm(std::nullopt, PartyType::Customer);
    typeInto("partyPhone", QStringLiteral("123"));
    // A short phone is not judged while typing; that waits for Save.
    EXPECT_EQ(error("partyPhone"), QString()) << "judged only on Save";
    const struct {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"partyName", "", "Enter a name"},
        {"partyName", "   ", "Enter a name"},
        {"partyPhone", "12345", "Not a valid phone number"},
        {"partyPhone", "98220x1234", "Not a valid phone number"},
        {"partyPhone", "+91 (20) 2445-6789", ""},
        {"openingAmount", "1.2.3", "Enter an amount"},
        {"openingAmount", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        // Each case first resets the name to a valid one, so only the field under test can fail,
        // and empties that field again afterwards.
        typeInto("partyName", QStringLiteral("Asha Clinic"));
        typeInto(c.field, QString::fromUtf8(c.text));
        const size_t before = m_server.requestsTo("POST", "/parties").size();
        save();
        EXPECT_EQ(error(c.field), QString::fromUtf8(c.message));
        // Failing cases send nothing. Passing cases do POST and get the 500, so the loop waits for
        // that save to end before the next case.
        if (c.message[0] != '\0')
            EXPECT_EQ(m_server.requestsTo("POST", "/parties").size(), before);
        else
            ASSERT_TRUE(waitUntil([&] { return !m_form->isSaving(); }));
        typeInto(c.field, QString());
    }
    // The fields stop at their limits.
    typeInto("partyName", QString(120, QLatin1Char('a')));
    EXPECT_EQ(line("partyName")->text().size(), 100);
    auto* notes = m_form->findChild<QPlainTextEdit*>(QStringLiteral("partyNotes"));
    notes->setFocus();
    QTest::keyClicks(notes, QString(2010, QLatin1Char('n')));
    EXPECT_EQ(notes->toPlainText().size(), 2000);
}

TEST_F(PartyFormScreenTest, ANewSupplierIsPostedWithItsIdAndNullsAndAnEditIsPatchedWithoutOne) {
    // The fake server echoes the body back as the party, copying opening_balance_paise into
    // balance_paise so the closing value can be checked.
    m_server.on("POST", "/parties", [](const RecordedRequest& r) {
        Json party = r.json();
        party["balance_paise"] = party["opening_balance_paise"];
        return FakeReply::json(201, {{"party", party}});
    });
    openForm(std::nullopt, PartyType::Supplier);
    typeInto("partyName", QStringLiteral("  Apex Pharma "));
    // "1,00,000" is read as 100000 rupees. A new supplier's side is iOwe, so it is sent negative:
    // -100000 × 100 = -10000000 paise.
    typeInto("openingAmount", QStringLiteral("1,00,000"));
    // Read first: the party created closes the form.
    const QString id = m_form->newId();
    save();
    // The name is trimmed and the empty fields go as null. The comparison is on dumped text, so
    // every key and every null must match.
    const Json expected{{"id", id.toStdString()}, {"type", "supplier"},
                        {"name", "Apex Pharma"},  {"phone", nullptr},
                        {"gstin", nullptr},       {"state_code", nullptr},
                        {"address", nullptr},     {"opening_balance_paise", -10000000},
                        {"notes", nullptr}};
    EXPECT_EQ(sent("POST", "/parties", 1).dump(), expected.dump());
    ASSERT_TRUE(waitUntil([&] { return m_closing->done; }));
    ASSERT_TRUE(m_closing->value);
    EXPECT_EQ(m_closing->value->name, QStringLiteral("Apex Pharma"));
    EXPECT_EQ(m_closing->value->balancePaise, -10000000);

    // An edit sends the id in the path and not in the body. The type stays supplier from the
    // party, although the opener passed Customer, and the unchanged values are sent as they stand.
    const Party party = edited(-50000);
    m_server.on("PATCH", "/parties/" + party.id.toStdString(), [](const RecordedRequest& r) {
        Json saved = r.json();
        // The patch body has no id, so the reply puts one back for the form to complete with.
        saved["id"] = "p-9";
        return FakeReply::json(200, {{"party", saved}});
    });
    openForm(party, PartyType::Customer);
    save();
    const Json patch{{"type", "supplier"},
                     {"name", "Kumar Pharma Distributors"},
                     {"phone", "020 2445 6789"},
                     {"gstin", nullptr},
                     {"state_code", "24"},
                     {"address", "Budhwar Peth, Pune"},
                     {"opening_balance_paise", -50000},
                     {"notes", "Delivers on Tuesdays"}};
    EXPECT_EQ(sent("PATCH", "/parties/p-9", 1).dump(), patch.dump());
    ASSERT_TRUE(waitUntil([&] { return m_closing->done; }));
    // value_or avoids dereferencing an empty result if the page closed without a party.
    EXPECT_EQ(m_closing->value.value_or(Party{}).id, party.id);
}

TEST_F(PartyFormScreenTest, ServerFieldErrorsStandUnderTheirFieldsUntilTheNextSave) {
    const QString gstin = validGstin(QStringLiteral("27AAPFU0939F1Z"));
    const QString other = validGstin(QStringLiteral("27AAPFU0939F2Z"));
    // The 422 gives gstin two messages and name one, and gives state_code a bare string rather
    // than a list.
    m_server.on("POST", "/parties",
                FakeReply::json(422, {{"message", "The data is invalid."},
                                      {"errors",
                                       {{"gstin", {"Another party already has this GSTIN.", "second"}},
                                        {"name", {"This name is taken."}},
                                        {"state_code", "Choose a state."}}}}));
    openForm(std::nullopt, PartyType::Customer, QStringLiteral("Asha Clinic"), {}, gstin);
    save();
    ASSERT_TRUE(waitUntil([&] { return !m_form->isSaving() && !error("partyName").isEmpty(); }));
    // Only the first message for a field is shown under it.
    EXPECT_EQ(error("partyGstin"), QStringLiteral("Another party already has this GSTIN."));
    EXPECT_EQ(error("partyName"), QStringLiteral("This name is taken."));
    EXPECT_EQ(barText(), QStringLiteral("Another party already has this GSTIN.")) << "the first of them";
    // The state is a combo box rather than a LabeledField, so its error goes to a label of its
    // own.
    EXPECT_EQ(m_form->findChild<PlainLabel*>(QStringLiteral("stateError"))->text(),
              QStringLiteral("Choose a state."));

    // Typing keeps the server's word while the GSTIN passes its own check.
    typeInto("partyGstin", other);
    // other also passes the local check, so the server's message stays. Dropping one character
    // fails the check, and that message replaces it. Typing the character back restores the
    // server's message, which lasts until the next Save.
    EXPECT_EQ(error("partyGstin"), QStringLiteral("Another party already has this GSTIN."));
    line("partyGstin")->backspace();
    EXPECT_EQ(error("partyGstin"), QStringLiteral("Not a valid GSTIN - check it"));
    QTest::keyClicks(line("partyGstin"), other.right(1));
    EXPECT_EQ(error("partyGstin"), QStringLiteral("Another party already has this GSTIN."));

    // The party created closes the form: the answer waits until the form was read.
    std::promise<void> read;
    std::shared_future<void> answer = read.get_future().share();
    m_server.on("POST", "/parties", [answer](const RecordedRequest& r) {
        // Blocks the reply until the test has read the cleared error, so the form is still open
        // when it is checked. wait_for caps the wait at five seconds.
        answer.wait_for(std::chrono::seconds(5));
        return FakeReply::json(201, {{"party", r.json()}});
    });
    save();
    EXPECT_EQ(error("partyGstin"), QString()) << "a Save clears them first";
    read.set_value();
    ASSERT_TRUE(waitUntil([&] { return m_closing->done; }));
    // Two POSTs in all: the one answered with 422, and this one.
    EXPECT_EQ(m_server.requestsTo("POST", "/parties").size(), 2u);
}

TEST_F(PartyFormScreenTest, ASaveAfterAnUnconfirmedAnswerSendsTheSameIdAndTakesTheServersParty) {
    // The outage gives its own client and server, and the server can be taken down and brought
    // back.
    const std::unique_ptr<Outage> net = outage();
    net->down();
    openForm(std::nullopt, PartyType::Customer, QStringLiteral("Apex Pharma"), {}, {}, net->api.get());
    const QString id = m_form->newId();
    save();
    // A failed save leaves the form open with what was typed.
    ASSERT_TRUE(waitUntil([&] { return !barText().isEmpty() && !m_form->isSaving(); }));
    EXPECT_EQ(barText(), QStringLiteral("No internet - the party was not saved. Try again when online."));
    EXPECT_EQ(line("partyName")->text(), QStringLiteral("Apex Pharma"));

    // The server kept an earlier attempt; the next one, with the name changed since, is answered with it.
    net->up();
    // The reply puts back the earlier name, "Apex Pharma", with replayed set, standing for an
    // attempt the server had already kept.
    net->server->on("POST", "/parties", [](const RecordedRequest& r) {
        Json kept = r.json();
        kept["name"] = "Apex Pharma";
        kept["balance_paise"] = 0;
        return FakeReply::json(200, {{"party", kept}, {"replayed", true}});
    });
    typeInto("partyName", QStringLiteral("Apex Pharma Pvt Ltd"));
    save();
    ASSERT_TRUE(waitUntil([&] { return m_closing->done; }));
    const auto posted = net->server->requestsTo("POST", "/parties");
    // The attempt made while the net was down never reached the server. The one request seen
    // carries the same id as newId, with the name changed since.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].json()["id"], id.toStdString()) << "the form's one id";
    EXPECT_EQ(posted[0].json()["name"], "Apex Pharma Pvt Ltd");
    ASSERT_TRUE(m_closing->value);
    EXPECT_EQ(m_closing->value->name, QStringLiteral("Apex Pharma")) << "the party the server kept";
}

TEST_F(PartyFormScreenTest, ARefusedSessionSignsOutAndWithoutOneSaveDoesNothing) {
    m_server.on("POST", "/parties", FakeReply::json(401, {{"message", "Unauthenticated."}}));
    openForm(std::nullopt, PartyType::Customer, QStringLiteral("Apex Pharma"));
    save();
    // A 401 signs the user out, and the bar says why.
    ASSERT_TRUE(waitUntil([&] { return !m_auth->isLoggedIn(); }));
    ASSERT_TRUE(waitUntil([&] { return !barText().isEmpty(); }));
    EXPECT_EQ(barText(), QStringLiteral("Your session has expired. Please log in again."));
    m_nav->messages()->clear();
    // With no session, a second Save sends nothing and does not start saving, so the count stays
    // at one.
    save();
    QApplication::processEvents();
    EXPECT_EQ(m_server.requestsTo("POST", "/parties").size(), 1u);
    EXPECT_FALSE(m_form->isSaving());
}

} // namespace
