/*
 * Tests how the medicine form uses the remote catalogue: reading catalogue entries key by key,
 * filling a new form from an entry, asking for name suggestions after a typing pause, keeping the
 * suggestion popup under the name field as the form scrolls or resizes, and looking barcodes up. A
 * fake server answers GET /medicines/search with canned JSON, optionally delayed, and records each
 * request so the tests can compare the exact query strings sent. Each test opens the form through
 * the fixture, types into fields found by object name, and waits with qWaitFor until a condition
 * holds instead of sleeping.
 */
#include "MedicineFormFixture.h"

#include "presentation/screens/medicine/CatalogEntry.h"
#include "presentation/screens/medicine/NameSuggestField.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBar.h"
#include "presentation/widgets/MessageBars.h"
#include "services/ApiClient.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"
#include "support/Waiting.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Builds a catalogue entry holding every key the form reads, each with the JSON type it expects;
// only the name and the maker vary, so tests can tell rows apart, e.g. entry("Dolonex", "Pfizer").
Json entry(const char* name, const char* maker = "Micro Labs") {
    return Json{{"name", name},        {"manufacturer", maker}, {"price", 35},       {"unit", "Tablets"},
                {"pack_size", "10's"}, {"barcode", "8901234"},  {"hsn", "30049099"}, {"gst_rate_bp", 1200}};
}

class CatalogFormTest : public MedicineFormFixture {
protected:
    // Registers one canned answer for the search endpoint: status 200 with the results wrapped as
    // {"results": [...]}, sent after wait. The vector is taken by value so its entries can be
    // moved into the array.
    void answerSearches(std::vector<Json> results, std::chrono::milliseconds wait = 0ms) {
        Json list = Json::array();
        for (Json& r : results)
            list.push_back(std::move(r));
        m_server.on("GET", "/medicines/search", FakeReply::json(200, {{"results", list}}).after(wait));
    }
    // Returns the raw query string of each recorded search request, in recorded order, so tests
    // check the exact encoding, e.g. "q=Dol" or "barcode=8901234".
    std::vector<std::string> queries() const {
        std::vector<std::string> out;
        for (const RecordedRequest& r : m_server.requestsTo("GET", "/medicines/search"))
            out.push_back(r.rawQuery);
        return out;
    }
    NameSuggestField* suggest() const { return m_form->nameSuggestions(); }
    // Returns false if the popup is not shown within testsupport::kEventWaitMs; callers wrap it in
    // ASSERT_TRUE.
    bool waitForPopup() const {
        return QTest::qWaitFor([this] { return suggest()->isPopupShown(); }, testsupport::kEventWaitMs);
    }
    // Processing events once after Return lets the form act on the submitted code before the test
    // checks anything.
    void submitBarcode(const QString& code) {
        type("field_barcode", code);
        QTest::keyClick(field("field_barcode")->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
    }
};

// read keeps a key only when its JSON type fits: in the second entry the numeric name, the string
// price, the bare numeric pack_size and the null barcode are all dropped to nullopt, while a gst
// rate of 1250.9 becomes 1250. A pack size is taken from text such as "10's", giving 10, and the
// detail joins maker and pack text, or shows the maker alone.
TEST(CatalogEntryTest, ReadsEachKeyOnlyWithItsType) {
    const CatalogEntry full = CatalogEntry::read(entry("Dolo 650"));
    EXPECT_EQ(full.name, QStringLiteral("Dolo 650"));
    EXPECT_EQ(full.price, 35.0);
    EXPECT_EQ(full.unit, QStringLiteral("Tablets"));
    EXPECT_EQ(full.packSize, 10);
    EXPECT_EQ(full.gstRateBp, 1200);
    EXPECT_EQ(full.suggestionDetail(), QStringLiteral("Micro Labs · 10's"));

    const CatalogEntry odd = CatalogEntry::read(Json{{"name", 12},
                                                     {"manufacturer", Json::array()},
                                                     {"price", "35"},
                                                     {"unit", 5},
                                                     {"pack_size", 10},
                                                     {"barcode", nullptr},
                                                     {"hsn", ""},
                                                     {"gst_rate_bp", 1250.9}});
    EXPECT_EQ(odd.name, std::nullopt);
    EXPECT_EQ(odd.manufacturer, QString());
    EXPECT_EQ(odd.price, std::nullopt);
    EXPECT_EQ(odd.unit, std::nullopt);
    EXPECT_EQ(odd.packSize, std::nullopt);
    EXPECT_EQ(odd.barcode, std::nullopt);
    EXPECT_EQ(odd.hsn, std::nullopt);
    EXPECT_EQ(odd.gstRateBp, 1250);
    EXPECT_EQ(odd.suggestionDetail(), QString());
    EXPECT_EQ(CatalogEntry::read(Json{{"manufacturer", "Cipla"}}).suggestionDetail(),
              QStringLiteral("Cipla"));

    // unitOf ignores case and surrounding spaces and maps a singular word to the plural unit; an
    // empty word gives "Tablets" and an unknown word such as "vial" gives nullopt.
    const struct {
        const char* word;
        std::optional<QString> unit;
    } units[] = {{"strip", QStringLiteral("Strips")},
                 {"STRIPS", QStringLiteral("Strips")},
                 {" tablet ", QStringLiteral("Tablets")},
                 {"", QStringLiteral("Tablets")},
                 {"vial", std::nullopt},
                 {"ml", QStringLiteral("ML")}};
    for (const auto& u : units) {
        SCOPED_TRACE(u.word);
        EXPECT_EQ(CatalogEntry::unitOf(QString::fromLatin1(u.word)), u.unit);
    }
    // Prices are shown with two decimals: 12.5 reads "12.50".
    EXPECT_EQ(CatalogEntry::priceText(12.5), QStringLiteral("12.50"));
}

// The scanned barcode wins over the entry's own barcode, a pack size of 10 switches counting to
// packs, and with no category in the entry the choice falls back to Uncategorised.
TEST_F(CatalogFormTest, OpenedWithAnEntryTheNewFormFillsItself) {
    Json e = entry("Dolo 650");
    open({.initialBarcode = QStringLiteral("SCANNED"), .catalog = e});
    EXPECT_EQ(text("field_name"), QStringLiteral("Dolo 650"));
    EXPECT_EQ(text("field_brand"), QStringLiteral("Micro Labs"));
    EXPECT_EQ(text("field_packSize"), QStringLiteral("10"));
    EXPECT_TRUE(m_form->counting().packsMode);
    EXPECT_EQ(text("field_lowStock"), QStringLiteral("1"));
    // Per pack already: not multiplied by the pack size.
    EXPECT_EQ(text("field_selling"), QStringLiteral("35.00"));
    EXPECT_EQ(text("field_barcode"), QStringLiteral("SCANNED"));
    EXPECT_EQ(text("field_hsn"), QStringLiteral("30049099"));
    EXPECT_EQ(choice("choice_gst")->currentText(), QStringLiteral("12%"));
    EXPECT_EQ(choice("choice_category")->currentText(), QStringLiteral("Uncategorised"));

    // The form is closed before opening it again. This time "1's" leaves the pack size empty,
    // "strip" becomes "Strips", with no scanned code the entry's barcode is used, a missing price
    // leaves the selling field empty, and 1250 basis points shows as 12.5%.
    m_win->nav->popUntilFirst();
    e["pack_size"] = "1's";
    e["unit"] = "strip";
    e["gst_rate_bp"] = 1250;
    e.erase("price");
    open({.catalog = e});
    EXPECT_EQ(text("field_packSize"), QString());
    EXPECT_EQ(m_form->unit(), QStringLiteral("Strips"));
    EXPECT_EQ(text("field_barcode"), QStringLiteral("8901234"));
    EXPECT_EQ(text("field_selling"), QString());
    EXPECT_EQ(choice("choice_gst")->currentText(), QStringLiteral("12.5%"));
}

TEST_F(CatalogFormTest, SuggestionsAskOnceAfterThePauseForTheLastText) {
    answerSearches({entry("Dolo 650"), entry("Dolonex", "Pfizer")});
    open();
    type("field_name", QStringLiteral("D"));
    // One letter starts no pause, so no question can follow.
    EXPECT_FALSE(suggest()->isPausing());
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_TRUE(queries().empty());

    // No event is processed between the two keys, so the pause cannot end between them however slow
    // the machine.
    QTest::keyClicks(field("field_name")->lineEdit(), QStringLiteral("o"));
    // Two letters start the pause, but no request goes out until it ends.
    EXPECT_TRUE(suggest()->isPausing());
    EXPECT_TRUE(queries().empty());
    // The third key restarts the pause, so exactly one request follows, "q=Dol", carrying the
    // fixture session's bearer token.
    QTest::keyClicks(field("field_name")->lineEdit(), QStringLiteral("l"));
    ASSERT_TRUE(waitForPopup());
    EXPECT_EQ(queries(), std::vector<std::string>{"q=Dol"});
    EXPECT_EQ(m_server.requestsTo("GET", "/medicines/search").at(0).header("Authorization").value_or(""),
              "Bearer tok-1");

    // The popup matches the name field's width, stays within kMaxHeight, and leaves focus in the
    // field so typing can go on.
    QListView* list = suggest()->list();
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(suggest()->popup()->width(), field("field_name")->lineEdit()->width());
    EXPECT_LE(suggest()->popup()->height(), NameSuggestField::kMaxHeight);
    EXPECT_TRUE(field("field_name")->lineEdit()->hasFocus());

    // Values with "+" and "&" go out encoded.
    m_server.clearRequests();
    // The space is sent as %20, not "+", so a literal plus is never confused with a space.
    type("field_name", QStringLiteral("A+B & C"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !queries().empty(); }, testsupport::kEventWaitMs));
    EXPECT_EQ(queries(), std::vector<std::string>{"q=A%2BB%20%26%20C"});
}

TEST_F(CatalogFormTest, SuggestionsFollowTheFieldWhenTheFormScrolls) {
    answerSearches({entry("Dolo 650"), entry("Dolonex", "Pfizer")});
    m_win->window->resize(600, 700);
    open();
    QLineEdit* name = field("field_name")->lineEdit();
    // Walks up the name field's parents to the nearest QScrollArea, which is the form that
    // scrolls.
    QScrollArea* form = nullptr;
    for (QWidget* w = name->parentWidget(); w && !form; w = w->parentWidget())
        form = qobject_cast<QScrollArea*>(w);
    ASSERT_NE(form, nullptr);
    type("field_name", QStringLiteral("Dol"));
    ASSERT_TRUE(waitForPopup());
    QFrame* popup = suggest()->popup();
    QWidget* host = popup->parentWidget();
    // The popup is expected 4 pixels below the field, at the field's width, in the coordinates of
    // the popup's parent.
    const auto underTheField = [&] {
        return QRect(name->mapTo(host, QPoint(0, name->height() + 4)), QSize(name->width(), popup->height()));
    };
    EXPECT_EQ(popup->geometry(), underTheField());

    // A little: the list moves up with the field.
    QScrollBar* bar = form->verticalScrollBar();
    // The form must scroll well past the field, or the out-of-sight step below could not be
    // reached.
    ASSERT_GT(bar->maximum(), name->height() + 200);
    const int before = popup->y();
    bar->setValue(20);
    EXPECT_EQ(popup->y(), before - 20);
    EXPECT_EQ(popup->geometry(), underTheField());
    EXPECT_TRUE(suggest()->isPopupShown());

    // Out of sight: the list goes with the field, and comes back with it.
    bar->setValue(name->mapTo(form->widget(), QPoint(0, name->height())).y() + 10);
    EXPECT_FALSE(suggest()->isPopupShown());
    bar->setValue(0);
    EXPECT_TRUE(suggest()->isPopupShown());
    EXPECT_EQ(popup->geometry(), underTheField());

    // A wider window widens the field and the list with it.
    const int narrow = popup->width();
    m_win->window->resize(700, 700);
    QApplication::processEvents();
    EXPECT_GT(name->width(), narrow);
    EXPECT_EQ(popup->geometry(), underTheField());

    // Closed by Escape, the list stays closed however the form moves.
    QTest::keyClick(name, Qt::Key_Escape);
    bar->setValue(10);
    EXPECT_FALSE(suggest()->isPopupShown());
}

// One Down then Return chooses the second result, Dolonex. The form takes name, maker and price
// from it but keeps the barcode typed earlier, and focus leaves the name field.
TEST_F(CatalogFormTest, ChoosingASuggestionFillsTheFormAndKeepsTheBarcode) {
    answerSearches({entry("Dolo 650"), entry("Dolonex", "Pfizer")});
    open();
    type("field_barcode", QStringLiteral("MINE"));
    type("field_name", QStringLiteral("Dol"));
    ASSERT_TRUE(waitForPopup());
    QTest::keyClick(field("field_name")->lineEdit(), Qt::Key_Down);
    QTest::keyClick(field("field_name")->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(suggest()->isPopupShown());
    EXPECT_EQ(text("field_name"), QStringLiteral("Dolonex"));
    EXPECT_EQ(text("field_brand"), QStringLiteral("Pfizer"));
    EXPECT_EQ(text("field_selling"), QStringLiteral("35.00"));
    EXPECT_EQ(text("field_barcode"), QStringLiteral("MINE"));
    EXPECT_FALSE(field("field_name")->lineEdit()->hasFocus());

    // A click on a row chooses it too.
    type("field_name", QStringLiteral("Dolo"));
    ASSERT_TRUE(waitForPopup());
    QListView* list = suggest()->list();
    // The click goes through the window at the centre of row 0, so it chooses "Dolo 650".
    formtest::clickThroughWindow(list->viewport(), Qt::LeftButton,
                                 list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(text("field_name"), QStringLiteral("Dolo 650"));
    EXPECT_EQ(text("field_brand"), QStringLiteral("Micro Labs"));
}

// The answer is delayed 300 ms so the form can be closed while the request is still open;
// answerOpenRequests then lets it arrive. The closed form must not bring back a popup frame named
// nameSuggestions.
TEST_F(CatalogFormTest, AnAnswerAfterTheFormClosedIsDropped) {
    answerSearches({entry("Dolo 650")}, 300ms);
    open();
    type("field_name", QStringLiteral("Dol"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !queries().empty(); }, testsupport::kEventWaitMs));
    m_win->nav->popUntilFirst();
    ASSERT_TRUE(testsupport::answerOpenRequests());
    EXPECT_FALSE(formOpen());
    EXPECT_EQ(m_win->window->findChild<QFrame*>(QStringLiteral("nameSuggestions")), nullptr);
}

// The spaces around the scanned code are trimmed before the look-up, and with no name typed yet
// the entry fills the form without any message bar.
TEST_F(CatalogFormTest, BarcodeOnAnEmptyFormAppliesTheEntryAtOnce) {
    answerSearches({entry("Dolo 650")});
    open();
    submitBarcode(QStringLiteral(" 8901234 "));
    ASSERT_TRUE(QTest::qWaitFor([this] { return text("field_name") == QStringLiteral("Dolo 650"); },
                                testsupport::kEventWaitMs));
    EXPECT_EQ(queries(), std::vector<std::string>{"barcode=8901234"});
    EXPECT_EQ(barText(), QString());
}

// A typed name is never overwritten by a barcode match; the bar offers Use instead. Using it fills
// the name but keeps the submitted code, not the entry's "OTHER".
TEST_F(CatalogFormTest, BarcodeAfterATypedNameOffersUse) {
    Json e = entry("Dolo 650");
    e["barcode"] = "OTHER";
    answerSearches({e});
    open();
    type("field_name", QStringLiteral("X"));
    submitBarcode(QStringLiteral("8901234"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !barText().isEmpty(); }, testsupport::kEventWaitMs));
    EXPECT_EQ(barText(), QStringLiteral("Barcode matches Dolo 650"));
    EXPECT_EQ(text("field_name"), QStringLiteral("X"));
    QPushButton* use = m_win->nav->messages()->bar()->actionButton();
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->text(), QStringLiteral("Use"));
    formtest::clickThroughWindow(use);
    EXPECT_EQ(text("field_name"), QStringLiteral("Dolo 650"));
    EXPECT_EQ(text("field_barcode"), QStringLiteral("8901234"));
}

// A product already in stock answers the barcode locally. The screen factory is registered so that
// "Add batch" can push a second form in AddBatch mode, giving a navigation depth of 2.
TEST_F(CatalogFormTest, BarcodeOfAProductInStockOffersAnotherBatch) {
    store({batch(QStringLiteral("b1"), QStringLiteral("B1"), 30)});
    m_screens->set(ScreenId::AddEditMedicine, [](AppServices& s, const QVariant& inputs) {
        return new AddEditMedicineScreen(*s.stock, *s.clock, *s.screens, *s.catalog,
                                         inputs.value<MedicineFormInputs>());
    });
    open();
    type("field_name", QStringLiteral("typed"));
    submitBarcode(QStringLiteral("8901"));
    EXPECT_EQ(dialogTitle(), QStringLiteral("Already in inventory"));
    answer(QStringLiteral("Add batch"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !formOpen(); }, testsupport::kEventWaitMs));
    auto* next = qobject_cast<AddEditMedicineScreen*>(m_win->nav->topPage());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->mode(), AddEditMedicineScreen::Mode::AddBatch);
    EXPECT_EQ(m_win->nav->depth(), 2);
    // The local product answered: the catalogue was not asked about the code (the typed name may
    // have been searched).
    for (const std::string& q : queries())
        EXPECT_EQ(q.rfind("barcode=", 0), std::string::npos) << q;
}

// An empty result set leaves both the form and the message bar untouched.
TEST_F(CatalogFormTest, UnknownBarcodesAndOtherModesShowNothing) {
    answerSearches({});
    open();
    submitBarcode(QStringLiteral("000"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !queries().empty(); }, testsupport::kEventWaitMs));
    ASSERT_TRUE(testsupport::answerOpenRequests());
    EXPECT_EQ(barText(), QString());
    EXPECT_EQ(text("field_name"), QString());
    m_win->nav->popUntilFirst();

    // A form opened on an existing medicine neither looks barcodes up nor asks about stock, so no
    // request is open and no dialog appears.
    store({batch(QStringLiteral("b1"), QStringLiteral("B1"), 30)});
    m_server.clearRequests();
    open({.medicine = loaded(QStringLiteral("b1"))});
    submitBarcode(QStringLiteral("8901"));
    // A look-up would have been sent at once.
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_EQ(dialogTitle(), QString());
    EXPECT_TRUE(queries().empty());
}

} // namespace
