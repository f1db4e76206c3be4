// The customer section of the new-bill screen, with the accounts' party picker it opens.
#include "NewBillFixture.h"

#include "domain/Gstin.h"
#include "presentation/screens/accounts/PartyPicker.h"
#include "presentation/screens/accounts/PartyRows.h"
#include "presentation/screens/billing/CustomerSection.h"
#include "presentation/screens/billing/NewBillScreen.h"
#include "presentation/screens/medicine/ChoiceField.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/PlainLabel.h"
#include "state/BillCart.h"
#include "support/WindowClicks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using testsupport::clickThroughWindow;

namespace {

class CustomerSectionTest : public NewBillFixture {
protected:
    // Each helper looks its widget up by object name on each call rather than caching it, because
    // the picker tests replace pages on the navigation stack between steps.
    CustomerSection* section() const { return m_screen->customerSection(); }
    QLineEdit* line(const char* name) const { return m_screen->findChild<QLineEdit*>(name); }
    QString header() const { return m_screen->findChild<PlainLabel*>("customerHeader")->text(); }
    QString taxLine() const {
        auto* label = m_screen->findChild<PlainLabel*>("taxLine");
        // Returns an empty string while the label is hidden inside the section, so "no tax line"
        // and a hidden one compare equal in the tests.
        return label->isVisibleTo(section()) ? label->text() : QString();
    }
    QString firstStateEntry() const { return section()->stateField()->box()->itemText(0); }
    // An empty code selects index 0, the derived entry ("Same as shop" or "Customer's GSTIN state
    // (...)"); any other code is located by item data, and a code that is not listed gives -1,
    // which clears the selection.
    void chooseState(const QString& code) {
        QComboBox* box = section()->stateField()->box();
        const int index = code.isEmpty() ? 0 : box->findData(code);
        box->setCurrentIndex(index);
        // QComboBox emits activated only for user interaction, not for setCurrentIndex, so the
        // signal is raised by hand to make the section treat this as the user's choice.
        Q_EMIT box->activated(index);
        QApplication::processEvents();
    }
    void toggle() {
        // The click goes through the window's own hit-testing, so it fails if another widget
        // covers the toggle.
        clickThroughWindow(m_screen->findChild<QWidget*>("customerToggle"));
        QApplication::processEvents();
    }
};

// Walk-in header, collapsing details, and the header built from name and phone.
TEST_F(CustomerSectionTest, WalkInHeaderAndDetailsThatTypedTextKeepsOpen) {
    open();
    EXPECT_EQ(header(), QStringLiteral("Walk-in customer (optional details)"));
    EXPECT_FALSE(section()->detailsOpen());
    EXPECT_FALSE(m_screen->findChild<QWidget*>("customerDetails")->isVisible());
    toggle();
    EXPECT_TRUE(section()->detailsOpen());
    ASSERT_TRUE(m_screen->findChild<QWidget*>("customerDetails")->isVisible());

    auto* address = m_screen->findChild<QPlainTextEdit*>("customerAddress");
    address->setFocus();
    QTest::keyClicks(address, "MG Road");
    // With only the address filled, the header is expected to be empty rather than the walk-in
    // text.
    EXPECT_EQ(header(), QString()) << "only the address is filled";
    toggle();
    EXPECT_FALSE(section()->detailsOpen());
    // Closing is refused in effect: detailsOpen turns false, but the details stay shown while any
    // of them hold text.
    EXPECT_TRUE(m_screen->findChild<QWidget*>("customerDetails")->isVisible()) << "typed details never hide";

    address->clear();
    QTest::keyClicks(line("customerName"), " Ravi ");
    QTest::keyClicks(line("customerPhone"), "98220 12345");
    // The header is expected to use the trimmed name, joined to the phone with a middle dot, while
    // the cart keeps the name exactly as typed.
    EXPECT_EQ(header(), QStringLiteral("Ravi · 98220 12345"));
    EXPECT_EQ(m_screen->cart().fields().customerName, QStringLiteral(" Ravi ")) << "stored untrimmed";
}

TEST_F(CustomerSectionTest, GstinPlaceOfSupplyAndTheTaxLine) {
    open();
    toggle();
    QLineEdit* gstin = line("customerGstin");
    gstin->setFocus();
    const QString karnataka = validGstin("29AAPFU0939F1Z");
    // Lower-cases the first five characters and inserts a space and a hyphen, so the field must
    // upper-case its input and strip the separators for the text to equal the valid GSTIN.
    QTest::keyClicks(gstin, karnataka.left(5).toLower() + " -" + karnataka.mid(5));
    EXPECT_EQ(gstin->text(), karnataka) << "capitals, spaces and punctuation dropped";
    EXPECT_EQ(section()->gstinField()->errorText(), QString());

    // The rows run unset, then 27, then unset again, to show that a hand-picked state can be
    // dropped back to the GSTIN's state; the first entry keeps naming the GSTIN state throughout.
    const struct {
        const char* chosen;
        const char* first;
        const char* tax;
    } cases[] = {
        {"", "Customer's GSTIN state (29 - Karnataka)", "Inter-state sale to 29 - Karnataka: IGST"},
        {"27", "Customer's GSTIN state (29 - Karnataka)", "Sale within 27 - Maharashtra: CGST + SGST"},
        {"", "Customer's GSTIN state (29 - Karnataka)", "Inter-state sale to 29 - Karnataka: IGST"},
    };
    // With the shop in 27 and the GSTIN in 29, the states differ and the sale is IGST; choosing 27
    // makes it match the shop, giving CGST + SGST.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        chooseState(c.chosen);
        EXPECT_EQ(firstStateEntry(), QString::fromUtf8(c.first));
        EXPECT_EQ(taxLine(), QString::fromUtf8(c.tax));
    }
    // The list offers other states besides the derived first entry.
    EXPECT_TRUE(section()->stateField()->texts().contains("27 - Maharashtra"));

    gstin->clear();
    QTest::keyClicks(gstin, "29AAPFU0939F1ZX");
    // GTEST_SKIP ends the test here, so the error checks below run only when the typed string
    // really fails validation.
    if (Gstin::isValid("29AAPFU0939F1ZX"))
        GTEST_SKIP() << "the made-up GSTIN happens to be valid";
    EXPECT_EQ(section()->gstinField()->errorText(), QStringLiteral("Not a valid GSTIN - check it"));
    // An invalid GSTIN yields no customer state, so the first entry falls back to the shop's
    // state.
    EXPECT_EQ(firstStateEntry(), QStringLiteral("Same as shop (27 - Maharashtra)"));
    gstin->backspace();
    // Backspace leaves 14 characters, and the error is expected to clear below full length.
    EXPECT_EQ(section()->gstinField()->errorText(), QString()) << "no error below 15 characters";
}

TEST_F(CustomerSectionTest, AShopWithoutStateShowsNoTaxLine) {
    // Replaces the shop reply with one that has no state, unlike the shop in 27 that the other
    // tests see.
    m_server.on("GET", "/shops/current", FakeReply::json(200, {{"shop", {{"name", "Sai Medicals"}}}}));
    open();
    toggle();
    EXPECT_EQ(firstStateEntry(), QStringLiteral("Same as shop"));
    EXPECT_EQ(taxLine(), QString());
}

TEST_F(CustomerSectionTest, ThePickerLinksAnAccountAndRemovingItKeepsTheDetails) {
    const QString gstin = validGstin("29AAPFU0939F1Z");
    // Two accounts: the first has a GSTIN and no state, the second has state 24 and no GSTIN,
    // which lets the test cover both ways of setting the place of supply.
    m_server.on("GET", "/parties",
                FakeReply::json(200, {{"data",
                                       {{{"id", "p-1"},
                                         {"type", "customer"},
                                         {"name", "Kumar Traders"},
                                         {"phone", "9822012345"},
                                         {"gstin", gstin.toStdString()},
                                         {"balance_paise", 0}},
                                        {{"id", "p-2"},
                                         {"type", "customer"},
                                         {"name", "Asha Clinic"},
                                         {"state_code", "24"},
                                         {"balance_paise", 1500}}}},
                                      {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 2}}}}));
    open();
    toggle();
    // A hand-picked state and a typed name are set first, so the test shows the picked account
    // overriding both.
    chooseState("27");
    QTest::keyClicks(line("customerName"), "Kumar");
    EXPECT_EQ(m_screen->findChild<QPushButton*>("chooseParty")->text(),
              QStringLiteral("Choose customer account"));
    clickThroughWindow(m_screen->findChild<QPushButton*>("chooseParty"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PartyPicker*>(topPage()) != nullptr; }));
    auto* picker = qobject_cast<PartyPicker*>(topPage());
    ASSERT_TRUE(waitUntil([&] { return picker->model().rowCount() == 2; }));
    const auto asked = m_server.requestsTo("GET", "/parties");
    ASSERT_FALSE(asked.empty());
    // The first load asks only for customers, 100 per page.
    EXPECT_EQ(asked.front().queryValue("type"), "customer");
    EXPECT_EQ(asked.front().queryValue("per_page"), "100");

    QTest::keyClicks(picker->searchField(), "kum");
    // Fires the first captured picker timer instead of waiting for its debounce, so the search
    // request goes out at once.
    m_pickerTimers.at(0).fire();
    // A count of 2 means exactly one request followed the initial load.
    ASSERT_TRUE(waitUntil([&] { return m_server.requestsTo("GET", "/parties").size() == 2u; }));
    EXPECT_EQ(m_server.requestsTo("GET", "/parties").back().queryValue("q"), "kum")
        << "one search after typing";
    ASSERT_TRUE(waitUntil([&] { return picker->list()->model()->rowCount() == 2; }));
    QListView* list = picker->list();
    // Clicks the centre of row 0's rect inside the viewport, because the viewport is what receives
    // mouse events in a list view.
    clickThroughWindow(list->viewport(), Qt::LeftButton,
                       list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return topPage() == m_screen; }));

    ASSERT_TRUE(m_screen->cart().party().has_value());
    EXPECT_EQ(line("customerName")->text(), QStringLiteral("Kumar Traders"));
    EXPECT_EQ(line("customerGstin")->text(), gstin);
    // Index 0 is the GSTIN-derived entry, so the earlier pick of 27 was cleared.
    EXPECT_EQ(section()->stateField()->box()->currentIndex(), 0)
        << "the hand-picked state gave way to the GSTIN";
    EXPECT_EQ(m_screen->findChild<PlainLabel*>("partyName")->text(),
              QStringLiteral("Account: Kumar Traders"));

    // Unlinking the account drops the party from the cart but keeps the name and phone that it
    // filled in.
    clickThroughWindow(m_screen->findChild<QWidget*>("removeParty"));
    QApplication::processEvents();
    EXPECT_FALSE(m_screen->cart().party().has_value());
    EXPECT_EQ(m_screen->cart().fields().customerName, QStringLiteral("Kumar Traders"));
    EXPECT_EQ(line("customerPhone")->text(), QStringLiteral("9822012345"));

    // An account without GSTIN brings its state as the place of supply.
    clickThroughWindow(m_screen->findChild<QPushButton*>("chooseParty"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PartyPicker*>(topPage()) != nullptr; }));
    picker = qobject_cast<PartyPicker*>(topPage());
    ASSERT_TRUE(waitUntil([&] { return picker->list()->model()->rowCount() == 2; }));
    list = picker->list();
    clickThroughWindow(list->viewport(), Qt::LeftButton,
                       list->visualRect(list->model()->index(1, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return topPage() == m_screen; }));
    // Row 1 has no GSTIN, so its state_code 24 becomes the place of supply, and the first
    // account's GSTIN is cleared from the cart.
    EXPECT_EQ(section()->stateField()->value(), QVariant(QStringLiteral("24")));
    EXPECT_EQ(m_screen->cart().fields().customerGstin, QString());
}

// After an account is picked from the keyboard the focus stays where it was, on the account row's
// "Change", and in sight in the checkout's column however little of it the window shows; after the
// link is removed it is on "Choose customer account" again.
TEST_F(CustomerSectionTest, AfterAnAccountIsPickedTheFocusStaysInTheRowAndInSight) {
    m_server.on("GET", "/parties",
                FakeReply::json(200, {{"data",
                                       {{{"id", "p-1"},
                                         {"type", "customer"},
                                         {"name", "Kumar Traders"},
                                         {"phone", "9822012345"},
                                         {"address", "4 Station Road, Pune"},
                                         {"balance_paise", 0}}}},
                                      {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 1}}}}));
    addStock("Benadryl", "J&J", 4, QDate(2027, 6, 30), 120.0, "Bottles", 1);
    // A 1200 x 520 window is short enough that the checkout column has to scroll to show the
    // customer row.
    open(std::nullopt, 1200, 520);
    addBySearch("benadryl");
    auto* column = m_screen->findChild<QScrollArea*>(QStringLiteral("rightScroll"));
    ASSERT_NE(column, nullptr);
    // A control counts as in sight only if it is visible and its whole rect, mapped from its
    // top-left into viewport coordinates, fits inside the viewport.
    const auto inSight = [column](QWidget* control) {
        const QRect where(control->mapTo(column->viewport(), QPoint(0, 0)), control->size());
        return control->isVisible() && column->viewport()->rect().contains(where);
    };

    auto* choose = m_screen->findChild<QPushButton*>(QStringLiteral("chooseParty"));
    // Focus is given with a tab reason and the picker is opened with Return sent to the window, so
    // the path matches a keyboard user's.
    choose->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PartyPicker*>(topPage()) != nullptr; }));
    auto* picker = qobject_cast<PartyPicker*>(topPage());
    ASSERT_TRUE(waitUntil([&] { return picker->list()->model()->rowCount() == 1; }));
    QListView* list = picker->list();
    clickThroughWindow(list->viewport(), Qt::LeftButton,
                       list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return topPage() == m_screen && m_screen->cart().party().has_value(); }));

    auto* change = m_screen->findChild<QPushButton*>(QStringLiteral("changeParty"));
    EXPECT_EQ(QApplication::focusWidget(), change);
    // Polls, because scrolling the focused control into view may happen after the page returns.
    EXPECT_TRUE(waitUntil([&] { return inSight(change); }));

    // One Tab from "Change" is expected to reach "removeParty"; pressing Return on it must then
    // move focus back to "chooseParty".
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("removeParty"));
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
    ASSERT_FALSE(m_screen->cart().party().has_value());
    EXPECT_EQ(QApplication::focusWidget(), choose);
    EXPECT_TRUE(waitUntil([&] { return inSight(choose); }));
}

} // namespace

// Scrolling the checkout over "Place of supply" or the amount received leaves them as they were (the
// customer's state once went from 29 - Karnataka to 01 - Jammu and Kashmir, and the tax from IGST to
// CGST + SGST, this way). A state just chosen keeps the focus, and the wheel that scrolls on to "Create
// bill" once turned it from 29 - Karnataka into 30 - Goa: a closed drop-down never takes the wheel.
TEST_F(CustomerSectionTest, TheWheelScrollsTheCheckoutOverItsFieldsAndChangesNone) {
    addStock("Benadryl", "J&J", 4, QDate(2027, 6, 30), 120.0, "Bottles", 1);
    open(std::nullopt, 1200, 520);
    addBySearch("benadryl");
    toggle();
    // The window is made active because the focus checks at the end only hold in the active
    // window.
    QApplication::setActiveWindow(m_window.get());
    QLineEdit* gstin = line("customerGstin");
    gstin->setFocus();
    QTest::keyClicks(gstin, validGstin("29AAPFU0939F1Z"));
    ASSERT_EQ(taxLine(), QStringLiteral("Inter-state sale to 29 - Karnataka: IGST"));
    // The checkout sits in the right scroll area when the screen is wide and in the left one
    // otherwise.
    auto* area = m_screen->findChild<QScrollArea*>(m_screen->isWide() ? "rightScroll" : "leftScroll");
    ASSERT_NE(area, nullptr);
    QComboBox* place = section()->stateField()->box();
    QLineEdit* received = m_screen->findChild<QLineEdit*>("amountReceived");
    const QString placeBefore = place->currentText();
    for (QWidget* field : {static_cast<QWidget*>(place), static_cast<QWidget*>(received)}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // A non-zero result is read as the checkout having scrolled under the wheel over this
        // field.
        EXPECT_NE(testsupport::wheelOverField(field, area), 0);
    }
    // Neither the state, the tax line nor the empty amount received may change from the wheel.
    EXPECT_EQ(place->currentText(), placeBefore);
    EXPECT_EQ(taxLine(), QStringLiteral("Inter-state sale to 29 - Karnataka: IGST"));
    EXPECT_EQ(received->text(), QString());

    // 29 - Karnataka chosen with the mouse from the open list: the box keeps the focus.
    area->ensureWidgetVisible(place);
    clickThroughWindow(place);
    ASSERT_TRUE(place->view()->isVisible());
    const QModelIndex karnataka = place->model()->index(place->findData(QStringLiteral("29")), 0);
    // The row is scrolled into the popup's view so that its visual rect is on screen before being
    // clicked.
    place->view()->scrollTo(karnataka);
    clickThroughWindow(place->view()->viewport(), Qt::LeftButton,
                       place->view()->visualRect(karnataka).center());
    ASSERT_TRUE(waitUntil([place] { return !place->view()->isVisible(); }));
    ASSERT_EQ(place->currentText(), QStringLiteral("29 - Karnataka"));
    ASSERT_TRUE(place->hasFocus());
    EXPECT_NE(testsupport::wheelOverField(place, area), 0) << "the checkout scrolled";
    EXPECT_EQ(place->currentText(), QStringLiteral("29 - Karnataka"));
    // The mouse choice is stored as a hand-picked 29, even though it equals the GSTIN's state.
    EXPECT_EQ(m_screen->cart().fields().chosenStateCode, std::optional<QString>(QStringLiteral("29")));
    EXPECT_EQ(taxLine(), QStringLiteral("Inter-state sale to 29 - Karnataka: IGST"));
    EXPECT_TRUE(place->hasFocus());
}

// The "Choose customer" sheet, opened from a new bill on a sub-page with more customers than it shows,
// lies wholly inside the window, at 1400 x 900 and at the smallest window: its list scrolls, not the
// sheet.
TEST_F(CustomerSectionTest, TheCustomerSheetFitsInsideTheWindow) {
    // Sixty customers are more than the sheet can show at either size, so the list must scroll.
    answerCustomers(60);
    for (const QSize size : {QSize(1400, 900), QSize(900, 620)}) {
        SCOPED_TRACE(size.height());
        // Each size opens a fresh new-bill screen as a sub-page route.
        open(std::nullopt, size.width(), size.height(), RouteKind::SubPage);
        toggle();
        clickThroughWindow(m_screen->findChild<QPushButton*>("chooseParty"));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<PartyPicker*>(topPage()) != nullptr; }));
        auto* picker = qobject_cast<PartyPicker*>(topPage());
        ASSERT_TRUE(waitUntil([&] { return picker->model().rowCount() == 60; }));
        QApplication::processEvents();

        const QRect window = m_window->rect();
        // The sheet's rect is mapped into window coordinates so that it can be compared with the
        // window's own rect.
        const QRect sheet(picker->mapTo(m_window.get(), QPoint(0, 0)), picker->size());
        EXPECT_TRUE(window.contains(sheet)) << sheet.bottom() << " " << window.bottom();
        // Asserts the picker sits two levels below the route's scroll area before casting it.
        auto* route = picker->parentWidget()->parentWidget();
        ASSERT_EQ(route->objectName(), QStringLiteral("routeScroll"));
        // A maximum of 0 means the route area has no vertical scroll range.
        EXPECT_EQ(static_cast<QScrollArea*>(route)->verticalScrollBar()->maximum(), 0)
            << "the sheet itself does not scroll";
        QListView* list = picker->list();
        const QRect listArea(list->mapTo(m_window.get(), QPoint(0, 0)), list->size());
        EXPECT_TRUE(window.contains(listArea)) << listArea.bottom();
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the list scrolls inside the sheet";
        // Both routes are popped so that the next size starts from a clean stack.
        m_nav->popRoute(picker);
        m_nav->popRoute(m_screen);
        QApplication::processEvents();
    }
}
