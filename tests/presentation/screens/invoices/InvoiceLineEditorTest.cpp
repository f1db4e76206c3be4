/*
 * Tests the texts shown for an invoice line and the editor form that changes one. productOf builds
 * a product with a single batch and readLine a fully read bill line, which tests copy and then
 * change. The first test compares the text helpers against exact strings, including prices scaled
 * to the product's own pack. The second runs a table of cases: each builds a fresh editor for its
 * line and a fixed today, applies an optional action, calls save, then checks the form and the
 * edited line.
 */
#include "presentation/screens/invoices/InvoiceLineEditor.h"
#include "presentation/screens/invoices/InvoiceLineTexts.h"
#include "presentation/screens/medicine/ChoiceField.h"
#include "presentation/widgets/LabeledField.h"
#include "support/ShownText.h"
#include "theme/AppTheme.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A single batch of 30 with the given unit and pack size; ids are derived from the name, so
// products built from different names never share ids.
ProductStock productOf(const QString& name, const QString& unit, int packSize) {
    Medicine batch{.id = QStringLiteral("b-") + name,
                   .productId = QStringLiteral("p-") + name,
                   .name = name,
                   .batchNo = QStringLiteral("X1"),
                   .quantity = 30,
                   .unit = unit,
                   .packSize = packSize};
    return ProductStock(batch.productId, {batch});
}

// A line as read from a bill: 10 packs of 10 tablets at MRP 35 and rate 28.5 a pack, with no
// product linked until a case sets one.
InvoiceDraftLine readLine() {
    InvoiceDraftLine line;
    line.id = QStringLiteral("l") + QString::number(0);
    line.name = QStringLiteral("Dolo 650 Tab");
    line.manufacturer = QStringLiteral("Micro Labs");
    line.batchNo = QStringLiteral("DL1");
    line.expiry = QDate(2028, 1, 31);
    line.quantity = 10;
    line.mrp = 35;
    line.rate = 28.5;
    line.unit = QStringLiteral("Tablets");
    line.unitsPerPack = 10;
    return line;
}

} // namespace

TEST(InvoiceLineTexts, PercentagesPricesAndTheSummaryReadAsTheBillDoes) {
    // pct drops trailing zeros and rounds away tiny tails, e.g. 7 shows as "7" and 12.50001 as
    // "12.5".
    const std::vector<std::pair<double, QString>> percentages{
        {12.5, "12.5"}, {7, "7"}, {2.25, "2.25"}, {0.1, "0.1"}, {100, "100"}, {12.50001, "12.5"}};
    for (const auto& [value, text] : percentages)
        EXPECT_EQ(InvoiceLineTexts::pct(value), text) << value;

    // Quantity 10 at 10 units a pack gives 100 Tablets; with no product linked there is no
    // per-pack line.
    InvoiceDraftLine line = readLine();
    EXPECT_EQ(InvoiceLineTexts::summary(line),
              QStringLiteral("Adds 100 Tablets · MRP ₹35 · cost ₹28.50 per tablets"));
    EXPECT_EQ(InvoiceLineTexts::perPackLine(line), QString()) << "the prices cover the bill's own pack";
    EXPECT_EQ(InvoiceLineTexts::quantityLine(line), QStringLiteral("Qty 10 → 100 Tablets"));

    // A product kept in strips of 15 while the bill has 10 a strip.
    line.rate = 28;
    line.discountPercent = 5;
    line.gstPercent = 12;
    line.freeQuantity = 2;
    line.pack = QStringLiteral("1x10");
    line.product = productOf(QStringLiteral("Dolo 650"), QStringLiteral("Tablets"), 15);
    line.discountPercent = 0;
    // The product keeps 15 a strip against the bill's 10, so prices scale by 15/10: MRP 35 × 1.5 =
    // 52.50 and rate 28 × 1.5 = 42.
    EXPECT_EQ(InvoiceLineTexts::perPackLine(line), QStringLiteral("Per strip of 15: MRP ₹52.50 · cost ₹42"));
    EXPECT_EQ(InvoiceLineTexts::title(line), QStringLiteral("Dolo 650"));
    EXPECT_EQ(InvoiceLineTexts::onBill(line), QStringLiteral("On the bill: Dolo 650 Tab"));
    // 10 bought plus 2 free make 12 packs, at 10 each 120 Tablets; the title takes the linked
    // product's name while onBill keeps the read one.
    EXPECT_EQ(InvoiceLineTexts::quantityLine(line),
              QStringLiteral("Qty 10 + 2 free · pack 1x10 → 120 Tablets"));
    line.discountPercent = 7.5;
    EXPECT_EQ(InvoiceLineTexts::priceLine(line), QStringLiteral("MRP ₹35 · Rate ₹28 (−7.5%) · GST 12%"));
    line.mrp = 0;
    line.rate = 0;
    line.discountPercent = 0;
    line.gstPercent.reset();
    // With zero prices both read as a dash, and with no GST the GST part is left out.
    EXPECT_EQ(InvoiceLineTexts::priceLine(line), QStringLiteral("MRP — · Rate —"));
}

// The editor's edge cases, one row each: what is done to the form, then what the form and the saved
// line show.
TEST(InvoiceLineEditor, EdgeCasesOfTheForm) {
    AppTheme::apply(AppTheme::light());
    const QDate today(2026, 3, 10);
    InvoiceDraftLine blank;
    blank.id = QStringLiteral("new-") + QString::number(7);
    blank.unit = QStringLiteral("Tablets");

    // An empty act means save is called on the line as given; check receives whether save accepted
    // the form.
    struct Case {
        const char* name;
        InvoiceDraftLine line;
        std::function<void(InvoiceLineEditor&)> act;
        std::function<void(InvoiceLineEditor&, bool saved)> check;
    };
    // Looks up one of the editor's labeled fields by its object name.
    const auto field = [](InvoiceLineEditor& e, const char* name) {
        return e.field(QString::fromLatin1(name));
    };
    InvoiceDraftLine matched = readLine();
    matched.product = productOf(QStringLiteral("Dolo 650"), QStringLiteral("Tablets"), 10);
    InvoiceDraftLine ampersand = readLine();
    ampersand.product = productOf(QStringLiteral("Cough & Cold Syrup"), QStringLiteral("Bottles"), 1);
    InvoiceDraftLine threePercent = readLine();
    threePercent.gstPercent = 3;
    InvoiceDraftLine badGst = readLine();
    badGst.gstPercent = 150;
    InvoiceDraftLine foreignUnit = readLine();
    foreignUnit.unit = QStringLiteral("Vials");
    InvoiceDraftLine withMfg = readLine();
    withMfg.mfgDate = QDate(2026, 1, 1);

    const std::vector<Case> cases{
        {"a blank line",
         blank,
         {},
         [&](InvoiceLineEditor& e, bool saved) {
             EXPECT_FALSE(saved);
             EXPECT_EQ(e.titleText(), QStringLiteral("Add item"));
             EXPECT_EQ(e.notice(), nullptr);
             EXPECT_FALSE(field(e, "nameField")->isHidden());
             EXPECT_FALSE(e.unitChoice()->isHidden());
             EXPECT_EQ(e.unitChoice()->value().toString(), QStringLiteral("Tablets"));
             EXPECT_EQ(field(e, "perPackField")->text(), QStringLiteral("1"));
             EXPECT_EQ(field(e, "perPackField")->label(), QStringLiteral("Tablets per pack"));
             EXPECT_EQ(field(e, "nameField")->errorText(), QStringLiteral("Required"));
             EXPECT_EQ(field(e, "qtyField")->errorText(), QStringLiteral("Required"));
             EXPECT_EQ(e.problem(), QStringLiteral("Name missing"));
         }},
        {"free packs only", blank,
         [&](InvoiceLineEditor& e) {
             field(e, "nameField")->setText(QStringLiteral("Zincovit"));
             field(e, "freeField")->setText(QStringLiteral("2"));
             e.setExpiry(QDate(2028, 5, 31));
         },
         [&](InvoiceLineEditor& e, bool saved) {
             EXPECT_TRUE(saved);
             EXPECT_EQ(e.edited().quantity, 0);
             EXPECT_EQ(e.edited().freeQuantity, 2);
         }},
        {"a matched line flipped to a new medicine", matched,
         [&](InvoiceLineEditor& e) {
             EXPECT_TRUE(field(e, "nameField")->isHidden());
             EXPECT_FALSE(e.countedIn()->isHidden());
             EXPECT_EQ(e.notice()->title()->text(), QStringLiteral("New batch of Dolo 650"));
             EXPECT_EQ(e.flipButton()->text(), QStringLiteral("Add as a new medicine instead"));
             e.flipLinked();
         },
         [&](InvoiceLineEditor& e, bool saved) {
             EXPECT_TRUE(saved);
             EXPECT_FALSE(field(e, "nameField")->isHidden());
             EXPECT_FALSE(e.unitChoice()->isHidden());
             EXPECT_EQ(e.flipButton()->text(), QStringLiteral("Add as a batch of Dolo 650"));
             EXPECT_TRUE(e.edited().asNew);
             e.flipLinked();
             EXPECT_FALSE(e.edited().asNew);
         }},
        {"a medicine whose name has an \"&\"", ampersand, [&](InvoiceLineEditor& e) { e.flipLinked(); },
         [&](InvoiceLineEditor& e, bool) {
             EXPECT_EQ(testsupport::shownOnButton(e.flipButton()->text()),
                       QStringLiteral("Add as a batch of Cough & Cold Syrup"));
             EXPECT_TRUE(e.flipButton()->shortcut().isEmpty()) << "no Alt+C shortcut";
         }},
        {"a 3 % rate",
         threePercent,
         {},
         [&](InvoiceLineEditor& e, bool saved) {
             EXPECT_TRUE(saved);
             EXPECT_EQ(e.gstChoices(),
                       (QStringList{"Medicine / shop default", "0%", "3%", "5%", "12%", "18%", "28%"}));
             EXPECT_EQ(e.edited().gstPercent, 3.0);
         }},
        {"a rate outside 0 to 100",
         badGst,
         {},
         [&](InvoiceLineEditor& e, bool saved) {
             EXPECT_TRUE(saved);
             EXPECT_EQ(e.gstChoice()->value(), QVariant());
             EXPECT_FALSE(e.edited().gstPercent.has_value());
         }},
        {"a unit read from the bill",
         foreignUnit,
         {},
         [&](InvoiceLineEditor& e, bool) {
             EXPECT_EQ(e.unitChoicesShown().first(), QStringLiteral("Vials"));
             EXPECT_EQ(e.unitChoicesShown().size(), 11);
         }},
        {"Strips", readLine(),
         [&](InvoiceLineEditor& e) {
             field(e, "perPackField")->setText(QStringLiteral("15"));
             e.chooseUnit(QStringLiteral("Strips"));
         },
         [&](InvoiceLineEditor& e, bool saved) {
             EXPECT_TRUE(saved);
             EXPECT_TRUE(field(e, "perPackField")->isHidden());
             EXPECT_TRUE(e.summaryText().endsWith(QStringLiteral(" per pack")));
             EXPECT_EQ(e.edited().unitsPerPack, 15);
         }},
        {"a discount above 100 and pieces per pack of 0", readLine(),
         [&](InvoiceLineEditor& e) {
             field(e, "discountField")->setText(QStringLiteral("150"));
             field(e, "perPackField")->setText(QStringLiteral("0"));
             field(e, "mrpField")->setText(QStringLiteral("3.5.0"));
         },
         [&](InvoiceLineEditor& e, bool saved) {
             EXPECT_TRUE(saved);
             EXPECT_EQ(e.edited().discountPercent, 100.0);
             EXPECT_EQ(e.edited().unitsPerPack, 1);
             EXPECT_EQ(e.edited().mrp, 0.0);
         }},
        {"clearing the Mfg date", withMfg,
         [&](InvoiceLineEditor& e) {
             EXPECT_FALSE(e.mfgClear()->isHidden());
             e.clearMfg();
         },
         [&](InvoiceLineEditor& e, bool saved) {
             EXPECT_TRUE(saved);
             EXPECT_TRUE(e.mfgClear()->isHidden());
             EXPECT_FALSE(e.edited().mfgDate.has_value());
             EXPECT_EQ(e.edited().expiry, QDate(2028, 1, 31));
         }},
        {"a Mfg date after the expiry", withMfg, [&](InvoiceLineEditor& e) { e.setMfg(QDate(2028, 2, 1)); },
         [&](InvoiceLineEditor& e, bool saved) {
             EXPECT_FALSE(saved);
             EXPECT_EQ(e.problem(), QStringLiteral("Expiry must be after the manufacture date"));
         }},
    };
    // Each case gets its own shown editor, so isHidden reflects what is visible, and SCOPED_TRACE
    // names the case in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceLineEditor editor(c.line, today);
        editor.show();
        if (c.act)
            c.act(editor);
        const bool saved = editor.save();
        c.check(editor, saved);
    }
}
