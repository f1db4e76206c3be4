/*
 * Drives the add, add-batch and edit medicine form through MedicineFormFixture. Each test stores
 * batches and opens the form with a MedicineFormInputs value: empty for a new product,
 * templateBatch for another batch, or medicine for an edit. It acts through the fixture's type,
 * choose, click and save helpers, then checks widgets by object name and the store's medicines,
 * movements and outbox. Dialogs from save or delete are read with dialogTitle and answered by
 * button text. A form that closes after such an answer is awaited with QTest::qWaitFor. Loops
 * cancel the form before reopening it, so each case starts from a fresh form.
 */
#include "MedicineFormFixture.h"

#include "presentation/screens/medicine/DateField.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/LabeledField.h"
#include "support/AwaitTask.h"
#include "support/QtPrinters.h"
#include "support/Waiting.h"
#include "support/WindowClicks.h"
#include "theme/FocusRing.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Collects the entry texts of a combo box in order; a null box gives an empty list because the
// loop condition tests the pointer before calling count.
QStringList items(QComboBox* box) {
    QStringList out;
    for (int i = 0; box && i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

TEST_F(MedicineFormFixture, EachModeStartsWithItsOwnValues) {
    // Expected default expiry for both add modes: the fixture clock's now plus this offset, the
    // same value the new-product save test checks.
    const QDateTime yearAhead = m_clock.now().addSecs(31536000);
    const Medicine b = batch(QStringLiteral("b1"), QStringLiteral("B1"), 25);
    store({b});
    // Read back from the store so the add-batch and edit cases compare against the batch as it was
    // saved.
    const Medicine stored = loaded(QStringLiteral("b1"));

    struct Case {
        const char* name;
        MedicineFormInputs inputs;
        const char* title;
        const char* mainButton;
        QStringList fields; // name, brand, barcode, batch, packs, loose, low-stock, purchase, MRP, HSN, notes
        const char* unit;
        const char* category;
        const char* gst;
        const char* mfg;
        QDateTime expiry;
    };
    // New product trims the barcode to 8902 and shows low-stock 10. Add batch copies the product
    // fields but leaves batch, stock and manufacture date empty, and ignores initialBarcode. Edit
    // shows B1's 25 units as 2 packs and 5 loose, and ignores a template given with medicine.
    const Case cases[] = {
        {"new product",
         {.initialBarcode = QStringLiteral("  8902  ")},
         "Add Medicine",
         "Add medicine",
         {"", "", "8902", "", "", "", "10", "", "", "", ""},
         "Tablets",
         "Uncategorised",
         "Shop default",
         "Not set",
         yearAhead},
        {"add batch",
         {.templateBatch = stored, .initialBarcode = QStringLiteral("ignored")},
         "Add batch",
         "Add medicine",
         {"Dolo 650", "Micro Labs", "8901", "", "", "", "2", "45.0", "50.0", "3004", "Keep dry"},
         "Tablets",
         "Antipyretic (Fever)",
         "12%",
         "Not set",
         yearAhead},
        {"edit, template ignored",
         {.medicine = stored, .templateBatch = batch(QStringLiteral("x"), QStringLiteral("X"), 1)},
         "Edit Medicine",
         "Save changes",
         {"Dolo 650", "Micro Labs", "8901", "B1", "2", "5", "2", "45.0", "50.0", "3004", "Keep dry"},
         "Tablets",
         "Antipyretic (Fever)",
         "12%",
         "01 Jun 2025",
         QDateTime(QDate(2027, 8, 31), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.inputs);
        ASSERT_TRUE(formOpen());
        EXPECT_EQ(m_form->findChild<QLabel*>("formTitle")->text(), c.title);
        EXPECT_EQ(m_form->findChild<QPushButton*>("saveButton")->text(), c.mainButton);
        QStringList shown;
        for (const char* f :
             {"field_name", "field_brand", "field_barcode", "field_batch", "field_packs", "field_loose",
              "field_lowStock", "field_purchase", "field_selling", "field_hsn", "field_notes"})
            shown << text(f);
        EXPECT_EQ(shown, c.fields);
        EXPECT_EQ(choice("choice_unit")->currentText(), c.unit);
        EXPECT_EQ(choice("choice_category")->currentText(), c.category);
        EXPECT_EQ(choice("choice_gst")->currentText(), c.gst);
        EXPECT_EQ(m_form->findChild<DateField*>("date_mfg")->box()->accessibleName(),
                  QStringLiteral("Manufacture date: ") + c.mfg);
        EXPECT_EQ(m_form->expiryDate(), c.expiry);
        // Delete appears only in edit mode and Scan invoice only for a new product, so add batch
        // shows neither.
        const bool edit = m_form->mode() == AddEditMedicineScreen::Mode::Edit;
        EXPECT_EQ(m_form->findChild<QWidget*>("deleteButton") != nullptr, edit);
        EXPECT_EQ(m_form->findChild<QWidget*>("scanInvoiceButton") != nullptr,
                  m_form->mode() == AddEditMedicineScreen::Mode::NewProduct);
        // Opening shows no "Required" yet.
        EXPECT_EQ(field("field_name")->errorText(), "");
        // Cancelling here closes the form so the next case opens a fresh one.
        click("cancelButton");
        EXPECT_FALSE(formOpen());
    }
    // Each cancel popped the form, leaving only the root page.
    EXPECT_EQ(m_win->nav->depth(), 1);
}

// The form opens with the caret in its name field, marked, ready for typing: never on "Back" or "Scan
// invoice" above it, also when opened with the mouse.
TEST_F(MedicineFormFixture, EachModeOpensOnTheNameField) {
    store({batch(QStringLiteral("b1"), QStringLiteral("B1"), 25)});
    const Medicine stored = loaded(QStringLiteral("b1"));
    const struct {
        const char* name;
        MedicineFormInputs inputs;
    } cases[] = {
        {"new product", {}}, {"add batch", {.templateBatch = stored}}, {"edit", {.medicine = stored}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clicking the window first makes this an open by mouse; focus must still land in the name
        // field with a visible ring.
        formtest::clickThroughWindow(m_win->root);
        open(c.inputs);
        ASSERT_TRUE(formOpen());
        QLineEdit* name = field("field_name")->lineEdit();
        EXPECT_EQ(QApplication::focusWidget(), name);
        EXPECT_TRUE(FocusRing::shows(name));
        click("cancelButton");
        EXPECT_FALSE(formOpen());
    }
}

TEST_F(MedicineFormFixture, StoredValuesOutsideTheListsAreListedAndKept) {
    Medicine odd = batch(QStringLiteral("v1"), QStringLiteral("V1"), 4);
    // Values none of the built-in lists hold: unit Vials, a blank category and a GST of 250 basis
    // points.
    odd.unit = QStringLiteral("Vials");
    odd.packSize = 1;
    odd.category = QStringLiteral("  ");
    odd.gstRateBp = 250;
    store({odd});
    open({.medicine = loaded(QStringLiteral("v1"))});
    // The stored unit is put first in the unit list, which then holds 11 entries.
    EXPECT_EQ(items(choice("choice_unit")).first(), "Vials");
    EXPECT_EQ(items(choice("choice_unit")).size(), 11);
    // A blank category shows as Uncategorised.
    EXPECT_EQ(choice("choice_category")->currentText(), "Uncategorised");
    // The unlisted rate is appended after the standard ones, 250 basis points shown as 2.5%.
    EXPECT_EQ(items(choice("choice_gst")),
              (QStringList{"Shop default", "0%", "5%", "12%", "18%", "28%", "2.5%"}));
    EXPECT_EQ(choice("choice_gst")->currentText(), "2.5%");
    // With this unit and pack size of 1, stock is one plain quantity field holding 4, and there is
    // no pack size field.
    EXPECT_FALSE(field("field_packSize")->isVisible());
    EXPECT_EQ(text("field_quantity"), "4");

    // Shop default saves no rate, so gstRateBp comes back nullopt, and the unlisted unit survives
    // the save.
    choose("choice_gst", QStringLiteral("Shop default"));
    save();
    EXPECT_FALSE(formOpen());
    EXPECT_EQ(loaded(QStringLiteral("v1")).gstRateBp, std::nullopt);
    EXPECT_EQ(loaded(QStringLiteral("v1")).unit, "Vials");

    // Opened without storing: the unlisted category is put first, making 16 entries.
    Medicine herbal = batch(QStringLiteral("h1"), QStringLiteral("H1"), 4);
    herbal.category = QStringLiteral("Herbal tea");
    open({.medicine = herbal});
    EXPECT_EQ(items(choice("choice_category")).first(), "Herbal tea");
    EXPECT_EQ(items(choice("choice_category")).size(), 16);
}

TEST_F(MedicineFormFixture, UnitChoiceShowsAndHidesThePackFields) {
    open();
    // Tablets starts with one quantity field. A pack size of 10 committed with Return splits the
    // 25 into 2 strips and 5 loose, and the stock line still reads 25.
    type("field_quantity", QStringLiteral("25"));
    EXPECT_TRUE(field("field_packSize")->isVisible());
    EXPECT_EQ(field("field_packSize")->label(), "Tablets per strip");
    type("field_packSize", QStringLiteral("10"));
    QTest::keyClick(field("field_packSize")->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(field("field_packs")->isVisible());
    EXPECT_FALSE(field("field_quantity")->isVisible());
    EXPECT_EQ(field("field_packs")->label(), "Strips *");
    EXPECT_EQ(field("field_loose")->label(), "Loose tablets");
    EXPECT_EQ(m_form->findChild<QLabel*>("stockLine")->text(), "= 25 tablets in stock");
    EXPECT_EQ(field("field_lowStock")->label(), "Low-stock at (strips)");
    EXPECT_EQ(field("field_purchase")->label(), "Purchase price per strip");

    // Retyping the pack size converts once, on commit: passing through "1" changes nothing.
    type("field_purchase", QStringLiteral("45"));
    // While typing, countingPackSize stays 10; Tab commits 12. Stock is recounted as 2 strips of
    // 12 plus 5 loose, 2 × 12 + 5 = 29, and the typed per-strip price stays 45.
    type("field_packSize", QStringLiteral("12"));
    EXPECT_EQ(m_form->counting().countingPackSize, 10);
    QTest::keyClick(field("field_packSize")->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(m_form->counting().countingPackSize, 12);
    EXPECT_EQ(text("field_purchase"), "45");
    EXPECT_EQ(m_form->findChild<QLabel*>("stockLine")->text(), "= 29 tablets in stock");

    // Strips keeps only the whole packs: 29 tablets at 12 per strip are 2 strips, and the 5 loose
    // are dropped with a bar message.
    choose("choice_unit", QStringLiteral("Strips"));
    EXPECT_FALSE(field("field_packSize")->isVisible());
    EXPECT_TRUE(field("field_quantity")->isVisible());
    EXPECT_EQ(text("field_quantity"), "2");
    EXPECT_EQ(barText(), "Only whole strips carried over; 5 loose tablets left out.");
    EXPECT_EQ(text("field_purchase"), "45"); // a strip keeps its price as one strip
    // Capsules is counted in strips again, so the pack fields come back with capsule wording.
    choose("choice_unit", QStringLiteral("Capsules"));
    EXPECT_TRUE(field("field_packSize")->isVisible());
    EXPECT_EQ(field("field_packs")->label(), "Strips *");
    EXPECT_EQ(field("field_loose")->label(), "Loose capsules");

    // Letters never reach a number field, and the stock fields take nine digits at most.
    type("field_loose", QStringLiteral("1x2y"));
    EXPECT_EQ(text("field_loose"), "12");
    // Eleven digits are typed; only the first nine stay.
    type("field_packs", QStringLiteral("12345678901"));
    EXPECT_EQ(text("field_packs"), "123456789");
}

TEST_F(MedicineFormFixture, ManufacturePickerEndsTheDayBeforeExpiry) {
    Medicine early = batch(QStringLiteral("e1"), QStringLiteral("E1"), 5);
    early.mfgDate.reset();
    // An expiry of 2 Jan 2000 leaves 1 Jan 2000 as the only allowed manufacture day, so the
    // calendar's minimum and maximum are both that day.
    early.expiryDate = QDateTime(QDate(2000, 1, 2), QTime(0, 0));
    open({.medicine = early});
    click("date_mfg");
    auto* calendar = m_win->find<QCalendarWidget>(QStringLiteral("datePickerCalendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2000, 1, 1));
    answer(QStringLiteral("OK"));
    EXPECT_EQ(m_form->findChild<DateField*>("date_mfg")->value(), "01 Jan 2000");

    // Clearing shows "Not set" and hides the clear button.
    IconButton* clear = m_form->findChild<DateField*>("date_mfg")->clearButton();
    EXPECT_EQ(clear->accessibleName(), "Clear manufacture date");
    click(clear);
    EXPECT_EQ(m_form->findChild<DateField*>("date_mfg")->value(), "");
    EXPECT_FALSE(clear->isVisible());
    click("cancelButton");

    // Expiry on 1 Jan 2000 leaves no earlier day allowed, so no calendar opens and the bar asks
    // for a later expiry.
    early.expiryDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    open({.medicine = early});
    click("date_mfg");
    EXPECT_EQ(barText(), "Set a later expiry date first.");
    EXPECT_EQ(m_win->find<QCalendarWidget>(QStringLiteral("datePickerCalendar")), nullptr);
}

TEST_F(MedicineFormFixture, SaveChecksFieldsThenDatesInOrder) {
    open();
    // An untouched new form fails the field checks first: name and quantity show Required inline,
    // and the form stays open.
    save();
    EXPECT_EQ(field("field_name")->errorText(), "Required");
    EXPECT_EQ(field("field_quantity")->errorText(), "Required");
    EXPECT_TRUE(formOpen());

    // Counts as a future day only while the fixture clock stands before 11 Mar 2026.
    const QDateTime tomorrow(QDate(2026, 3, 11), QTime(0, 0));
    struct Case {
        QDateTime mfg;
        QDateTime expiry;
        const char* message;
    };
    // Manufacture equal to expiry is refused as future. The second case has the same date 23 hours
    // apart and is still not after it. Both messages only appear once the fields pass.
    const Case cases[] = {
        {tomorrow, tomorrow, "Manufacture date can't be in the future."},
        {QDateTime(QDate(2026, 1, 5), QTime(0, 0)), QDateTime(QDate(2026, 1, 5), QTime(23, 0)),
         "Expiry date must be after the manufacture date."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Medicine m = batch(QStringLiteral("d1"), QStringLiteral("D1"), 5);
        m.mfgDate = c.mfg;
        m.expiryDate = c.expiry;
        open({.medicine = m});
        save();
        EXPECT_TRUE(formOpen());
        EXPECT_EQ(barText(), c.message);
        click("cancelButton");
    }

    // A price that is not a number stops the save under its field; an empty price saves 0.
    open();
    type("field_name", QStringLiteral("  Cetirizine 10  "));
    type("field_batch", QStringLiteral(" C9 "));
    type("field_quantity", QStringLiteral("30"));
    // A second decimal point makes the price invalid as soon as it is typed, before any save.
    type("field_purchase", QStringLiteral("12.5.1"));
    EXPECT_EQ(field("field_purchase")->errorText(), "Enter a valid price");
    save();
    EXPECT_TRUE(formOpen());
    // Emptying the bad price and the low-stock field lets the save through. Empty low-stock comes
    // back as 10, and the name and batch are stored trimmed.
    type("field_purchase", QString());
    type("field_lowStock", QString());
    save();
    EXPECT_FALSE(formOpen());
    ASSERT_EQ(m_stock->medicines().size(), 1);
    const Medicine added = m_stock->medicines().first();
    EXPECT_EQ(added.name, "Cetirizine 10");
    EXPECT_EQ(added.batchNo, "C9");
    EXPECT_EQ(added.purchasePrice, 0.0);
    EXPECT_EQ(added.lowStockThreshold, 10);
    EXPECT_EQ(added.quantity, 30);
}

TEST_F(MedicineFormFixture, AddingAsksAboutAPossibleDuplicate) {
    Medicine para = batch(QStringLiteral("p1"), QStringLiteral("B1"), 10);
    // The stored name differs from the typed one only in case and a doubled space, and the batch
    // only in case. That is enough to ask about a duplicate.
    para.name = QStringLiteral("Paracetamol  500");
    store({para});
    const auto fill = [this] {
        open();
        type("field_name", QStringLiteral("paracetamol 500"));
        type("field_batch", QStringLiteral("b1"));
        type("field_quantity", QStringLiteral("5"));
        save();
    };
    fill();
    EXPECT_EQ(dialogTitle(), "Possible duplicate");
    // Cancel keeps the form and its typed text, and writes nothing.
    answer(QStringLiteral("Cancel"));
    EXPECT_TRUE(formOpen());
    EXPECT_EQ(text("field_name"), "paracetamol 500");
    EXPECT_EQ(m_stock->medicines().size(), 1);
    click("cancelButton");

    fill();
    EXPECT_EQ(dialogTitle(), "Possible duplicate");
    // Add anyway saves a second batch; the form closes after the answer, so the test waits for it.
    answer(QStringLiteral("Add anyway"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !formOpen(); }, testsupport::kEventWaitMs));
    EXPECT_FALSE(formOpen());
    EXPECT_EQ(m_stock->medicines().size(), 2);
}

TEST_F(MedicineFormFixture, AddingANewProductWritesProductBatchOpeningStockAndOutbox) {
    open({.initialBarcode = QStringLiteral("8902")});
    type("field_name", QStringLiteral("Azithral 500"));
    type("field_batch", QStringLiteral("AZ1"));
    // Pack size 3 is committed with Tab before typing stock, so 4 packs and 2 loose are saved as 4
    // × 3 + 2 = 14.
    type("field_packSize", QStringLiteral("3"));
    QTest::keyClick(field("field_packSize")->lineEdit(), Qt::Key_Tab);
    type("field_packs", QStringLiteral("4"));
    type("field_loose", QStringLiteral("2"));
    type("field_selling", QStringLiteral("119.5"));
    save();
    ASSERT_FALSE(formOpen());
    ASSERT_EQ(m_stock->medicines().size(), 1);
    const Medicine m = m_stock->medicines().first();
    EXPECT_EQ(m.quantity, 14);
    EXPECT_EQ(m.packSize, 3);
    EXPECT_EQ(m.sellingPrice, 119.5);
    EXPECT_EQ(m.lowStockThreshold, 12); // "10" became 4 strips when the pack size was committed
    EXPECT_EQ(m.barcode, "8902");
    EXPECT_EQ(m.mfgDate, std::nullopt);
    EXPECT_EQ(m.expiryDate, m_clock.now().addSecs(31536000));
    // A new product writes one product row, one batch row and one opening movement of 14, then
    // three outbox entries in that order.
    EXPECT_EQ(count("products"), 1);
    EXPECT_EQ(count("batches"), 1);
    EXPECT_EQ(movements(), (std::vector<std::string>{m.id.toStdString() + " 14 opening"}));
    EXPECT_EQ(outbox(),
              (std::vector<std::string>{"products upsert", "batches upsert", "stock_movements upsert"}));
}

TEST_F(MedicineFormFixture, ConvertingTheUnitRescalesEveryBatchOfTheProduct) {
    store({batch(QStringLiteral("b1"), QStringLiteral("B1"), 20),
           batch(QStringLiteral("b2"), QStringLiteral("B2"), 30)});
    open({.medicine = loaded(QStringLiteral("b1"))});
    // Changing Tablets to Strips asks first; Cancel keeps the form open and the stored unit
    // unchanged.
    choose("choice_unit", QStringLiteral("Strips"));
    save();
    EXPECT_EQ(dialogTitle(), "Count Dolo 650 in Strips?");
    answer(QStringLiteral("Cancel"));
    EXPECT_TRUE(formOpen());
    EXPECT_EQ(loaded(QStringLiteral("b1")).unit, "Tablets");

    // Convert stock rescales every batch of the product: 20 and 30 at 10 per strip become 2 and 3,
    // and b2 takes the new unit although only b1 was open.
    save();
    answer(QStringLiteral("Convert stock"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !formOpen(); }, testsupport::kEventWaitMs));
    ASSERT_FALSE(formOpen());
    EXPECT_EQ(loaded(QStringLiteral("b1")).quantity, 2);
    EXPECT_EQ(loaded(QStringLiteral("b2")).quantity, 3);
    EXPECT_EQ(loaded(QStringLiteral("b2")).unit, "Strips");

    // A loose remainder refuses the conversion and keeps the form.
    store({batch(QStringLiteral("c1"), QStringLiteral("C1"), 25)});
    Medicine c = loaded(QStringLiteral("c1"));
    open({.medicine = c});
    choose("choice_unit", QStringLiteral("Strips"));
    save();
    EXPECT_TRUE(dialogTitle().startsWith("Can't count"));
    answer(QStringLiteral("OK"));
    EXPECT_TRUE(formOpen());
}

TEST_F(MedicineFormFixture, AnEditWritesOnlyWhatChangedOnScreen) {
    store({batch(QStringLiteral("b1"), QStringLiteral("B1"), 25)});
    open({.medicine = loaded(QStringLiteral("b1"))});
    // A sale synced from another device while the form is open.
    testsupport::awaitTask(m_stock->adjustQuantity(QStringLiteral("b1"), -5, StockReason::sell));
    // Snapshot after the outside sale, to show a category-only save logs no movement.
    const std::vector<std::string> before = movements();
    choose("choice_category", QStringLiteral("Pain Relief / Analgesic"));
    save();
    ASSERT_FALSE(formOpen());
    // The save keeps the synced 20 rather than writing back the 25 the form opened with.
    EXPECT_EQ(loaded(QStringLiteral("b1")).quantity, 20);
    EXPECT_EQ(loaded(QStringLiteral("b1")).category, "Pain Relief / Analgesic");
    EXPECT_EQ(movements(), before);

    // One more strip on screen adds ten tablets to what is in stock now.
    open({.medicine = loaded(QStringLiteral("b1"))});
    testsupport::awaitTask(m_stock->adjustQuantity(QStringLiteral("b1"), -3, StockReason::sell));
    // The form opened on 20 units, shown as 2 strips and 0 loose. A sale of 3 leaves 17, and
    // raising packs to 3 adds 10, giving 27.
    type("field_packs", QStringLiteral("3"));
    save();
    EXPECT_EQ(loaded(QStringLiteral("b1")).quantity, 27);

    // Clearing the manufacture date stores none.
    open({.medicine = loaded(QStringLiteral("b1"))});
    click(m_form->findChild<DateField*>("date_mfg")->clearButton());
    save();
    EXPECT_EQ(loaded(QStringLiteral("b1")).mfgDate, std::nullopt);
}

TEST_F(MedicineFormFixture, DeletingOffersUndo) {
    store({batch(QStringLiteral("b1"), QStringLiteral("B1"), 25)});
    open({.medicine = loaded(QStringLiteral("b1"))});
    // The rename is not saved, so the bar names the stored Dolo 650.
    type("field_name", QStringLiteral("Renamed"));
    click("deleteButton");
    EXPECT_EQ(dialogTitle(), "Delete medicine?");
    answer(QStringLiteral("Delete"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !formOpen(); }, testsupport::kEventWaitMs));
    ASSERT_FALSE(formOpen());
    EXPECT_EQ(barText(), "Deleted Dolo 650");
    EXPECT_TRUE(m_stock->products().isEmpty());
    // The bar stays past the four seconds of a plain message, until it is used.
    EXPECT_FALSE(m_win->nav->messages()->hidesByItself());

    // Undo is the message bar's action button; pressing it restores the product with its 25 units.
    // The test waits because the product is not back at once.
    auto* undo = m_win->window->findChild<QPushButton*>(QStringLiteral("messageBarAction"));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), "UNDO");
    formtest::clickThroughWindow(undo);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !m_stock->products().isEmpty(); }, testsupport::kEventWaitMs));
    EXPECT_EQ(loaded(QStringLiteral("b1")).quantity, 25);
}

TEST_F(MedicineFormFixture, ScanInvoiceReplacesTheForm) {
    open();
    EXPECT_EQ(m_win->nav->depth(), 2);
    // Scan invoice swaps the form for another page at the same depth of 2 instead of pushing on
    // top; popping it returns to depth 1.
    click("scanInvoiceButton");
    EXPECT_FALSE(formOpen());
    EXPECT_EQ(m_win->nav->depth(), 2);
    EXPECT_EQ(m_win->nav->topPage()->objectName(), "placeholderPage");
    m_win->nav->maybePop();
    // Lets the pop take effect before depth is read.
    QApplication::processEvents();
    EXPECT_EQ(m_win->nav->depth(), 1);
}

// Scrolling the edit form over Unit, a number field or the expiry leaves them as they were (Unit once went
// from Tablets to Strips this way and converted the stock). A GST rate just chosen keeps the focus, and
// the wheel that scrolls on to "Save changes" left it changed too (5% became 18%): a closed drop-down
// never takes the wheel, focused or not.
TEST_F(MedicineFormFixture, TheWheelScrollsTheFormOverItsFieldsAndChangesNone) {
    store({batch(QStringLiteral("b1"), QStringLiteral("B1"), 25)});
    // A new window of this fixed size is made before opening, so the form sits in an area the
    // wheel can scroll.
    m_win = std::make_unique<formtest::FormWindow>(1000, 560);
    open({.medicine = loaded(QStringLiteral("b1"))});
    auto* area = m_form->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QComboBox* unit = choice("choice_unit");
    const auto* expiry = m_form->findChild<DateField*>(QStringLiteral("date_expiry"));
    const QString expiryBefore = expiry->value();
    // Focus stays in the name field, so none of the wheeled widgets holds it.
    field("field_name")->lineEdit()->setFocus();
    const QList<QWidget*> passedOver{unit, field("field_packs")->lineEdit(),
                                     field("field_selling")->lineEdit(), expiry->box()};
    for (QWidget* w : passedOver) {
        SCOPED_TRACE(w->parentWidget()->objectName().toStdString());
        // A nonzero result means the area scrolled: each field must pass the wheel on to the form.
        EXPECT_NE(testsupport::wheelOverField(w, area), 0);
    }
    EXPECT_EQ(unit->currentText(), QStringLiteral("Tablets"));
    EXPECT_EQ(expiry->value(), expiryBefore);
    EXPECT_EQ(text("field_packs"), QStringLiteral("2"));
    EXPECT_EQ(barText(), QString()) << "nothing was converted";

    // 5% chosen with the mouse from the open list: the box keeps the focus.
    QComboBox* gst = choice("choice_gst");
    click(gst);
    ASSERT_TRUE(gst->view()->isVisible());
    // Clicking the 5% row in the open list's viewport picks it the way a mouse user does.
    const QModelIndex fivePercent = gst->model()->index(gst->findText(QStringLiteral("5%")), 0);
    testsupport::clickThroughWindow(gst->view()->viewport(), Qt::LeftButton,
                                    gst->view()->visualRect(fivePercent).center());
    ASSERT_TRUE(QTest::qWaitFor([gst] { return !gst->view()->isVisible(); }, testsupport::kEventWaitMs));
    ASSERT_EQ(gst->currentText(), QStringLiteral("5%"));
    ASSERT_TRUE(gst->hasFocus());
    // Even with focus, the closed box lets the wheel scroll the form and keeps 5%.
    EXPECT_NE(testsupport::wheelOverField(gst, area), 0) << "the form scrolled";
    EXPECT_EQ(gst->currentText(), QStringLiteral("5%"));
    EXPECT_TRUE(gst->hasFocus());
}
