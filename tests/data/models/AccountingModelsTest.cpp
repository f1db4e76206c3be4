/*
 * Checks that the accounting models are built from parsed JSON through static fromJson readers,
 * each returning an optional that is empty when any field has the wrong JSON kind. Every test runs
 * inside a fixture that pins the process time zone and supplies a FixedClock, so date-only strings
 * become local midnights and missing or unreadable dates fall back to one known now() value that
 * assertions compare against. Readers that need dates take the clock as a second argument, and
 * ApiPage takes a row reader as a callback. The tests cover defaults for absent keys, exact-case
 * enum lookups, lenient coercions and which malformed inputs reject a whole object.
 */
#include "data/models/ApiPage.h"
#include "data/models/Ledger.h"
#include "data/models/MoneyMode.h"
#include "data/models/OpenDocument.h"
#include "data/models/Party.h"
#include "data/models/PartyPayment.h"
#include "data/models/PartyType.h"
#include "data/models/Purchase.h"
#include "data/models/PurchaseSummary.h"
#include "data/models/ReturnNote.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// Shortens the raw-string fixtures handed to the readers; every call site passes a literal written
// as valid JSON.
Json parse(const char* text) {
    return Json::parse(text);
}

// m_zone is declared before m_clock, so the zone is already in force when the clock's fixed
// instant is built from local date and time.
class AccountingModelsTest : public ::testing::Test {
protected:
    // Pinning the zone makes date-only strings resolve to Kolkata midnight and gives UTC
    // timestamps a known +05:30 shift, whatever zone the test machine uses.
    testsupport::ScopedTimeZone m_zone{"Asia/Kolkata"};
    // Every reader that gets no usable date returns exactly m_clock.now(), so tests can compare a
    // fallback date by equality.
    FixedClock m_clock{testsupport::localDateTime(2025, 6, 10, 9, 30)};
};

} // namespace

// An empty object must still parse: required text becomes an empty QString, optional text stays
// nullopt, money becomes zero and the type falls back to Customer. With no state code there is
// nothing to map, so stateLabel() is nullopt.
TEST_F(AccountingModelsTest, EmptyPartyTakesDefaults) {
    const auto party = Party::fromJson(Json::object());
    ASSERT_TRUE(party.has_value());
    EXPECT_EQ(party->id, QString());
    EXPECT_EQ(party->name, QString());
    EXPECT_EQ(party->type, PartyType::Customer);
    EXPECT_EQ(party->phone, std::nullopt);
    EXPECT_EQ(party->gstin, std::nullopt);
    EXPECT_EQ(party->stateCode, std::nullopt);
    EXPECT_EQ(party->address, std::nullopt);
    EXPECT_EQ(party->notes, std::nullopt);
    EXPECT_EQ(party->openingBalancePaise, 0);
    EXPECT_EQ(party->balancePaise, 0);
    EXPECT_EQ(party->stateLabel(), std::nullopt);
}

// opening_balance_paise keeps its negative sign, so a party can start with a balance in either
// direction.
TEST_F(AccountingModelsTest, FullPartyReadsEveryField) {
    const auto party = Party::fromJson(parse(R"({"id":"p1","type":"supplier","name":"Alpha Pharma",
        "phone":"98450","gstin":"29ABCDE1234F1Z5","state_code":"29","address":"MG Road",
        "opening_balance_paise":-2500,"notes":"weekly","balance_paise":12345.9})"));
    ASSERT_TRUE(party.has_value());
    EXPECT_EQ(party->id, "p1");
    EXPECT_EQ(party->type, PartyType::Supplier);
    EXPECT_EQ(party->name, "Alpha Pharma");
    EXPECT_EQ(party->phone, "98450");
    EXPECT_EQ(party->gstin, "29ABCDE1234F1Z5");
    EXPECT_EQ(party->stateCode, "29");
    EXPECT_EQ(party->address, "MG Road");
    EXPECT_EQ(party->openingBalancePaise, -2500);
    EXPECT_EQ(party->notes, "weekly");
    // 12345.9 is read as 12345: fractional paise are truncated, not rounded up to 12346.
    EXPECT_EQ(party->balancePaise, 12345);
    // stateLabel() joins the stored state code and a state name with " - ", giving the text in the
    // expectation for code "29".
    EXPECT_EQ(party->stateLabel(), "29 - Karnataka");
}

// Text fields accept JSON numbers and render them as strings (17 gives "17", 12.5 gives "12.5").
// An empty string and null both map to nullopt for optional text. The type match is
// case-sensitive, so "Supplier" is unknown and falls back to Customer.
TEST_F(AccountingModelsTest, PartyTextRules) {
    const auto party =
        Party::fromJson(parse(R"({"id":17,"name":12.5,"phone":"","gstin":null,"type":"Supplier"})"));
    ASSERT_TRUE(party.has_value());
    EXPECT_EQ(party->id, "17");
    EXPECT_EQ(party->name, "12.5");
    EXPECT_EQ(party->phone, std::nullopt);
    EXPECT_EQ(party->gstin, std::nullopt);
    EXPECT_EQ(party->type, PartyType::Customer);
}

// Each case has one key of the wrong JSON kind, or a top level that is not an object; a single bad
// field rejects the whole party instead of being defaulted. 1e300 is a number but far beyond the
// 64-bit paise range, so it also fails rather than being clamped.
TEST_F(AccountingModelsTest, WrongJsonTypeFailsTheParse) {
    const char* cases[] = {
        R"({"balance_paise":"100"})",
        R"({"balance_paise":true})",
        R"({"name":{"first":"A"}})",
        R"({"phone":["1"]})",
        R"({"balance_paise":1e300})",
        R"([])",
        R"("party")",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Party::fromJson(parse(text)).has_value());
    }
    // Failure propagates from nested values: a party that is not an object, a bad field inside it,
    // entries that is not an array, or an entry object with a bad field each make Ledger::fromJson
    // return nullopt. A bare non-object entry is a different case and is skipped, as the ledger
    // test below shows.
    EXPECT_FALSE(Ledger::fromJson(parse(R"({"party":[]})"), m_clock).has_value());
    EXPECT_FALSE(Ledger::fromJson(parse(R"({"party":{"balance_paise":"x"}})"), m_clock).has_value());
    EXPECT_FALSE(Ledger::fromJson(parse(R"({"entries":{}})"), m_clock).has_value());
    EXPECT_FALSE(Ledger::fromJson(parse(R"({"entries":[{"debit_paise":"5"}]})"), m_clock).has_value());
    // Purchase items and the ReturnNote seller follow the same rule: a wrong kind anywhere inside
    // fails the parent object.
    EXPECT_FALSE(Purchase::fromJson(parse(R"({"items":[{"qty":"2"}]})"), m_clock).has_value());
    EXPECT_FALSE(ReturnNote::fromJson(parse(R"({"seller":"shop"})"), m_clock).has_value());
}

// Enum readers compare the exact lowercase wire name: "Both", an unknown name such as "neft", and
// nullopt all fall back to the default value (Customer for PartyType, Cash for MoneyMode).
TEST_F(AccountingModelsTest, ValueSetsReadByExactName) {
    EXPECT_EQ(PartyType::from(QStringLiteral("both")), PartyType::Both);
    EXPECT_EQ(PartyType::from(QStringLiteral("Both")), PartyType::Customer);
    EXPECT_EQ(PartyType::from(std::nullopt), PartyType::Customer);
    EXPECT_EQ(PartyType(PartyType::Both).label(), "Customer & supplier");
    EXPECT_EQ(MoneyMode::from(QStringLiteral("cheque")), MoneyMode::Cheque);
    EXPECT_EQ(MoneyMode::from(QStringLiteral("neft")), MoneyMode::Cash);
    // values() yields the modes in a fixed order; joining name:label pairs pins that order
    // together with every wire name and display label in one assertion.
    QStringList labels;
    for (MoneyMode mode : MoneyMode::values())
        labels.append(mode.name() + ":" + mode.label());
    EXPECT_EQ(labels.join(","), "cash:Cash,upi:UPI,card:Card,bank:Bank transfer,cheque:Cheque");
}

// The entries array mixes a full entry, a bare number and a sparse entry; the number is dropped,
// so two entries survive. Seller values are flattened into a string map: the number 9845 becomes
// "9845", while the nested object under extra and the null fax are left out.
TEST_F(AccountingModelsTest, LedgerReadsPartyEntriesAndSeller) {
    const auto ledger = Ledger::fromJson(parse(R"({
        "party":{"id":"p1","name":"Ravi"},
        "from":"2025-04-01","to":"2025-06-30",
        "opening_paise":1000,"closing_paise":1500,"debit_paise":800,"credit_paise":300,
        "entries":[
            {"type":"sale","id":"b1","number":"INV-1","date":"2025-04-02","description":"Bill",
             "debit_paise":800,"credit_paise":0,"balance_paise":1800},
            7,
            {"type":"payment","id":"y1","credit_paise":300,"balance_paise":1500}
        ],
        "seller":{"name":"City Pharmacy","gstin":"29ABCDE1234F1Z5","phone":9845,"extra":{"a":1},"fax":null}
    })"),
                                         m_clock);
    ASSERT_TRUE(ledger.has_value());
    EXPECT_EQ(ledger->party.name, "Ravi");
    // Date-only strings resolve to local midnight in the fixture's zone.
    EXPECT_EQ(ledger->from, QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
    EXPECT_EQ(ledger->to, QDateTime(QDate(2025, 6, 30), QTime(0, 0)));
    EXPECT_EQ(ledger->openingPaise, 1000);
    EXPECT_EQ(ledger->closingPaise, 1500);
    EXPECT_EQ(ledger->debitPaise, 800);
    EXPECT_EQ(ledger->creditPaise, 300);
    ASSERT_EQ(ledger->entries.size(), 2);
    const LedgerEntry& sale = ledger->entries.at(0);
    EXPECT_EQ(sale.type, "sale");
    EXPECT_EQ(sale.id, "b1");
    EXPECT_EQ(sale.number, "INV-1");
    EXPECT_EQ(sale.date, QDateTime(QDate(2025, 4, 2), QTime(0, 0)));
    EXPECT_EQ(sale.description, "Bill");
    EXPECT_EQ(sale.debitPaise, 800);
    EXPECT_EQ(sale.balancePaise, 1800);
    const LedgerEntry& payment = ledger->entries.at(1);
    EXPECT_EQ(payment.number, std::nullopt);
    // The payment entry has no date, so it takes the clock's now(); its missing number stays
    // nullopt and its missing description becomes an empty string.
    EXPECT_EQ(payment.date, m_clock.now());
    EXPECT_EQ(payment.description, QString());
    EXPECT_EQ(payment.creditPaise, 300);
    const QMap<QString, QString> seller{
        {"name", "City Pharmacy"}, {"gstin", "29ABCDE1234F1Z5"}, {"phone", "9845"}};
    EXPECT_EQ(ledger->seller, seller);

    // An empty object still yields a ledger. Its from stays nullopt, unlike entry dates, which
    // default to now().
    const auto empty = Ledger::fromJson(Json::object(), m_clock);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->party.id, QString());
    EXPECT_EQ(empty->from, std::nullopt);
    EXPECT_TRUE(empty->entries.isEmpty());
    EXPECT_TRUE(empty->seller.isEmpty());
}

// With nothing given, the document type defaults to "bill", so isBill() is true, and the date
// falls back to the clock.
TEST_F(AccountingModelsTest, OpenDocumentAndPaymentDefaults) {
    const auto document = OpenDocument::fromJson(Json::object(), m_clock);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->type, "bill");
    EXPECT_TRUE(document->isBill());
    EXPECT_EQ(document->id, QString());
    EXPECT_EQ(document->number, QString());
    EXPECT_EQ(document->date, m_clock.now());
    EXPECT_EQ(document->outstandingPaise, 0);

    // Type "purchase" makes isBill() false. total_paise is present in the input, but only
    // outstanding_paise is checked.
    const auto purchase = OpenDocument::fromJson(
        parse(
            R"({"type":"purchase","id":"u1","number":"S-9","date":"2025-05-05","outstanding_paise":990,"total_paise":1000})"),
        m_clock);
    ASSERT_TRUE(purchase.has_value());
    EXPECT_FALSE(purchase->isBill());
    EXPECT_EQ(purchase->number, "S-9");
    EXPECT_EQ(purchase->outstandingPaise, 990);

    // Direction "in" sets incoming, status "cancelled" sets cancelled, and the empty notes string
    // becomes nullopt. The payment names a bill_id but no purchase_id, so purchaseId stays
    // nullopt.
    const auto payment = PartyPayment::fromJson(
        parse(
            R"({"id":"y1","party_id":"p1","direction":"in","amount_paise":5000,"mode":"upi","reference":"UTR1",
                  "payment_date":"2025-06-01","notes":"","bill_id":"b1","status":"cancelled"})"),
        m_clock);
    ASSERT_TRUE(payment.has_value());
    EXPECT_EQ(payment->id, "y1");
    EXPECT_EQ(payment->partyId, "p1");
    EXPECT_TRUE(payment->incoming);
    EXPECT_EQ(payment->amountPaise, 5000);
    EXPECT_EQ(payment->mode, MoneyMode::Upi);
    EXPECT_EQ(payment->reference, "UTR1");
    EXPECT_EQ(payment->paymentDate, QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
    EXPECT_EQ(payment->notes, std::nullopt);
    EXPECT_EQ(payment->billId, "b1");
    EXPECT_EQ(payment->purchaseId, std::nullopt);
    EXPECT_TRUE(payment->cancelled);

    // Flag strings match exactly: uppercase "IN" and "Cancelled" leave incoming and cancelled
    // false. The missing mode and date fall back to Cash and now().
    const auto outgoing =
        PartyPayment::fromJson(parse(R"({"direction":"IN","status":"Cancelled"})"), m_clock);
    ASSERT_TRUE(outgoing.has_value());
    EXPECT_FALSE(outgoing->incoming);
    EXPECT_FALSE(outgoing->cancelled);
    EXPECT_EQ(outgoing->mode, MoneyMode::Cash);
    EXPECT_EQ(outgoing->paymentDate, m_clock.now());
}

// The leading 3 in items is skipped, leaving one item. stock_units is taken from the input; its
// 165 equals (qty 10 + free_qty 1) × 15 units per pack. The _bp fields are basis points, so 500 is
// 5% and 1200 is 12%.
TEST_F(AccountingModelsTest, PurchaseReadsEveryField) {
    const auto purchase = Purchase::fromJson(parse(R"({
        "id":"u1","party_id":"p2","supplier_name":"Alpha","supplier_gstin":"29AAAAA0000A1Z5",
        "supplier_invoice_no":"A-77","invoice_date":"2025-05-20","is_inter_state":true,
        "subtotal_paise":10000,"discount_paise":500,"taxable_paise":9500,"cgst_paise":570,"sgst_paise":570,
        "igst_paise":0,"round_off_paise":-40,"total_paise":10600,"outstanding_paise":600,"status":"cancelled",
        "cancel_reason":"wrong supplier","notes":"ignored",
        "items":[3,{"id":41,"line_no":1,"name":"Dolo 650","hsn":"3004","batch_no":"B1","expiry_date":"2027-01-31",
                    "qty":10,"free_qty":1,"units_per_pack":15,"stock_units":165,"rate_paise":2500,
                    "discount_bp":500,"gst_rate_bp":1200,"total_paise":26600,"returned_qty":2,"mrp_paise":3000}]
    })"),
                                             m_clock);
    ASSERT_TRUE(purchase.has_value());
    EXPECT_EQ(purchase->id, "u1");
    EXPECT_EQ(purchase->partyId, "p2");
    EXPECT_EQ(purchase->supplierName, "Alpha");
    EXPECT_EQ(purchase->supplierGstin, "29AAAAA0000A1Z5");
    EXPECT_EQ(purchase->supplierInvoiceNo, "A-77");
    EXPECT_EQ(purchase->invoiceDate, QDateTime(QDate(2025, 5, 20), QTime(0, 0)));
    EXPECT_TRUE(purchase->isInterState);
    EXPECT_EQ(purchase->subtotalPaise, 10000);
    EXPECT_EQ(purchase->discountPaise, 500);
    EXPECT_EQ(purchase->taxablePaise, 9500);
    EXPECT_EQ(purchase->cgstPaise, 570);
    EXPECT_EQ(purchase->sgstPaise, 570);
    EXPECT_EQ(purchase->igstPaise, 0);
    EXPECT_EQ(purchase->roundOffPaise, -40);
    EXPECT_EQ(purchase->totalPaise, 10600);
    EXPECT_EQ(purchase->outstandingPaise, 600);
    EXPECT_TRUE(purchase->cancelled);
    EXPECT_EQ(purchase->cancelReason, "wrong supplier");
    ASSERT_EQ(purchase->items.size(), 1);
    const PurchaseItem& item = purchase->items.first();
    EXPECT_EQ(item.id, 41);
    EXPECT_EQ(item.name, "Dolo 650");
    EXPECT_EQ(item.hsn, "3004");
    EXPECT_EQ(item.batchNo, "B1");
    EXPECT_EQ(item.expiryDate, QDateTime(QDate(2027, 1, 31), QTime(0, 0)));
    EXPECT_EQ(item.qty, 10);
    EXPECT_EQ(item.freeQty, 1);
    EXPECT_EQ(item.unitsPerPack, 15);
    EXPECT_EQ(item.stockUnits, 165);
    EXPECT_EQ(item.ratePaise, 2500);
    EXPECT_EQ(item.discountBp, 500);
    EXPECT_EQ(item.gstRateBp, 1200);
    EXPECT_EQ(item.totalPaise, 26600);
    EXPECT_EQ(item.returnedQty, 2);
}

// Each flag is spliced into {"is_inter_state":<flag>}. Only a real JSON true would set the flag:
// 1, the string "true" and null all read as false without failing the parse. Each of these
// purchases has no invoice_date, so it takes now().
TEST_F(AccountingModelsTest, PurchaseLenientValues) {
    for (const char* flag : {R"(1)", R"("true")", R"(null)"}) {
        SCOPED_TRACE(flag);
        const auto purchase =
            Purchase::fromJson(parse((std::string(R"({"is_inter_state":)") + flag + "}").c_str()), m_clock);
        ASSERT_TRUE(purchase.has_value());
        EXPECT_FALSE(purchase->isInterState);
        EXPECT_EQ(purchase->invoiceDate, m_clock.now());
        EXPECT_EQ(purchase->supplierGstin, std::nullopt);
    }
    // Pairs a raw item with the unitsPerPack it must produce.
    struct Case {
        const char* json;
        qint64 unitsPerPack;
    };
    // A missing units_per_pack defaults to 1 and a zero is lifted to 1, while 12 is kept as given.
    for (const Case& c :
         {Case{"{}", 1}, Case{R"({"units_per_pack":0})", 1}, Case{R"({"units_per_pack":12})", 12}}) {
        SCOPED_TRACE(c.json);
        const auto item = PurchaseItem::fromJson(parse(c.json));
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->unitsPerPack, c.unitsPerPack);
    }

    // The summary has no invoice_date, so it gets now(). items_count and status "cancelled" are
    // read like the matching fields of a full purchase.
    const auto summary = PurchaseSummary::fromJson(
        parse(
            R"({"id":"u1","supplier_name":"Alpha","supplier_invoice_no":"A-1","total_paise":500,"items_count":3,"status":"cancelled"})"),
        m_clock);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->supplierInvoiceNo, "A-1");
    EXPECT_EQ(summary->invoiceDate, m_clock.now());
    EXPECT_EQ(summary->itemsCount, 3);
    EXPECT_TRUE(summary->cancelled);
}

// Kind "credit_note" sets isCredit and takes originalNo from bill_invoice_no, ignoring
// supplier_invoice_no "X". Each tax_summary row becomes one taxRows entry; the expected taxPaise
// of 1800 equals cgst 900 + sgst 900 + igst 0.
TEST_F(AccountingModelsTest, ReturnNoteReadsCreditAndDebitNotes) {
    const auto credit = ReturnNote::fromJson(parse(R"({
        "kind":"credit_note","note_no":"CN-1","return_date":"2025-03-15","bill_invoice_no":"INV-9",
        "supplier_invoice_no":"X","bill_date":"2025-03-01","party_name":"Ravi","party_gstin":"",
        "place_of_supply":"29","refund_mode":"cash","reason":"damaged","is_inter_state":false,
        "seller":{"name":"City Pharmacy"},"taxable_paise":10000,"cgst_paise":900,"sgst_paise":900,
        "igst_paise":0,"round_off_paise":0,"total_paise":11800,
        "items":[{"name":"Dolo","hsn":"3004","batch_no":"B1","qty":2,"rate_paise":5900,"discount_bp":0,
                  "gst_rate_bp":1800,"taxable_paise":10000,"total_paise":11800}],
        "tax_summary":[{"gst_rate_bp":1800,"taxable_paise":10000,"cgst_paise":900,"sgst_paise":900,"igst_paise":0}]
    })"),
                                             m_clock);
    ASSERT_TRUE(credit.has_value());
    EXPECT_TRUE(credit->isCredit);
    EXPECT_EQ(credit->noteNo, "CN-1");
    EXPECT_EQ(credit->returnDate, QDateTime(QDate(2025, 3, 15), QTime(0, 0)));
    EXPECT_EQ(credit->originalNo, "INV-9");
    EXPECT_EQ(credit->billDate, QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    EXPECT_EQ(credit->partyName, "Ravi");
    // An empty party_gstin string is read as nullopt, as with other optional text.
    EXPECT_EQ(credit->partyGstin, std::nullopt);
    EXPECT_EQ(credit->placeOfSupply, "29");
    EXPECT_EQ(credit->refundMode, "cash");
    EXPECT_EQ(credit->reason, "damaged");
    EXPECT_FALSE(credit->isInterState);
    EXPECT_EQ(credit->seller.value("name"), "City Pharmacy");
    EXPECT_EQ(credit->taxablePaise, 10000);
    EXPECT_EQ(credit->cgstPaise, 900);
    EXPECT_EQ(credit->sgstPaise, 900);
    EXPECT_EQ(credit->totalPaise, 11800);
    ASSERT_EQ(credit->items.size(), 1);
    EXPECT_EQ(credit->items.first().name, "Dolo");
    EXPECT_EQ(credit->items.first().batchNo, "B1");
    EXPECT_EQ(credit->items.first().qty, 2);
    EXPECT_EQ(credit->items.first().ratePaise, 5900);
    EXPECT_EQ(credit->items.first().gstRateBp, 1800);
    ASSERT_EQ(credit->taxRows.size(), 1);
    EXPECT_EQ(credit->taxRows.first().rateBp, 1800);
    EXPECT_EQ(credit->taxRows.first().taxPaise, 1800);
    EXPECT_EQ(credit->taxRows.first().taxablePaise, 10000);

    // Kind "debit_note" clears isCredit and takes originalNo from supplier_invoice_no instead of
    // bill_invoice_no.
    const auto debit = ReturnNote::fromJson(
        parse(R"({"kind":"debit_note","bill_invoice_no":"INV-9","supplier_invoice_no":"S-4",
                  "return_date":"2025-03-15T18:45:00Z"})"),
        m_clock);
    ASSERT_TRUE(debit.has_value());
    EXPECT_FALSE(debit->isCredit);
    EXPECT_EQ(debit->originalNo, "S-4");
    // 18:45 UTC plus the +05:30 offset crosses midnight, giving 00:15 on the following local day.
    EXPECT_EQ(debit->returnDate, QDateTime(QDate(2025, 3, 16), QTime(0, 15)));

    // A date in a format the reader does not accept falls back to now() instead of failing the
    // note, and absent items give an empty list.
    const auto unreadable = ReturnNote::fromJson(parse(R"({"return_date":"15/03/2025"})"), m_clock);
    ASSERT_TRUE(unreadable.has_value());
    EXPECT_EQ(unreadable->returnDate, m_clock.now());
    EXPECT_TRUE(unreadable->items.isEmpty());
}

// ApiPage reads rows through the callback and skips rows that are not objects ("junk"), so two of
// three rows remain. Page numbers come from meta, and total_paise and count come from summary.
TEST_F(AccountingModelsTest, ApiPageReadsRowsMetaAndSummary) {
    const auto page = ApiPage<Party>::fromJson(
        parse(R"({"data":[{"id":"a"},"junk",{"id":"b"}],"meta":{"current_page":2,"last_page":5},
                  "summary":{"total_paise":99900,"count":42}})"),
        &Party::fromJson);
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->items.size(), 2);
    EXPECT_EQ(page->items.at(1).id, "b");
    EXPECT_EQ(page->page, 2);
    EXPECT_EQ(page->lastPage, 5);
    EXPECT_EQ(page->totalPaise, 99900);
    EXPECT_EQ(page->count, 42);

    // The lambda binds the fixture clock because PurchaseSummary::fromJson needs one. With no
    // data, meta or summary, every figure on the page is zero.
    const auto bare = ApiPage<PurchaseSummary>::fromJson(
        Json::object(), [this](const Json& row) { return PurchaseSummary::fromJson(row, m_clock); });
    ASSERT_TRUE(bare.has_value());
    EXPECT_TRUE(bare->items.isEmpty());
    EXPECT_EQ(bare->page, 0);
    EXPECT_EQ(bare->lastPage, 0);
    EXPECT_EQ(bare->count, 0);

    // Page-level failures: meta of the wrong kind, a string last_page, or a row object whose field
    // fails the row reader. A row is dropped only when it is not an object; a row the reader
    // rejects fails the whole page.
    EXPECT_FALSE(ApiPage<Party>::fromJson(parse(R"({"meta":"x"})"), &Party::fromJson).has_value());
    EXPECT_FALSE(
        ApiPage<Party>::fromJson(parse(R"({"meta":{"last_page":"5"}})"), &Party::fromJson).has_value());
    EXPECT_FALSE(ApiPage<Party>::fromJson(parse(R"({"data":[{"id":[]}]})"), &Party::fromJson).has_value());
}
