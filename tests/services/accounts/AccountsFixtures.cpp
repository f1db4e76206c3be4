/*
 * Builds JSON shaped like the server's replies for shops, ledgers and return notes, and parses it
 * into Ledger and ReturnNote against one fixed clock. ledgerJson derives each running balance and
 * the totals from the rows it generates, so a fresh ledger is consistent. Tests that edit the JSON
 * afterwards get totals that no longer follow the rows. ledger() and note() call value() on the
 * parse result, so they assume the JSON still parses.
 */
#include "AccountsFixtures.h"

#include "core/Clock.h"

namespace accountsfixtures {

namespace {

// A fixed instant, so parsing never reads the real time; every ledger and note built here shares
// it.
const FixedClock& fixedClock() {
    static const FixedClock clock(QDateTime(QDate(2026, 4, 2), QTime(10, 30)));
    return clock;
}

} // namespace

// Only a registered shop gets a gstin key. An unregistered shop lacks the key entirely rather than
// holding an empty string.
Json shop(bool registered) {
    Json seller = {{"legal_name", "Sri Sai Medical & General Stores LLP"},
                   {"name", "Sri Sai Medicals"},
                   {"address", "12, MG Road, Jayanagar, Bengaluru 560041"},
                   {"phone", "080 2345 6789"},
                   {"state_code", "29"}};
    if (registered)
        seller["gstin"] = "29ABCDE1234F1Z5";
    return seller;
}

// Rows cycle on i % 3. A sale debits 118000 + i paise and has a number, a payment credits 100000
// with a null number, and a return credits 23600. The balance starts at 1250000 and is carried row
// by row: 1368000, 1268000, 1244400 for the first three rows. Day offsets are i * 31 / entries,
// which spreads the rows over 31 days. With zero entries the loop never runs, so there is no
// division by zero.
Json ledgerJson(int entries) {
    Json list = Json::array();
    qint64 balance = 1250000;
    for (int i = 0; i < entries; ++i) {
        const int kind = i % 3;
        const qint64 debit = kind == 0 ? 118000 + i : 0;
        const qint64 credit = kind == 1 ? 100000 : (kind == 2 ? 23600 : 0);
        balance += debit - credit;
        list.push_back(
            {{"type", kind == 0 ? "sale" : (kind == 1 ? "payment" : "sale_return")},
             {"id", "entry-" + std::to_string(i)},
             {"number", kind == 1 ? Json(nullptr) : Json("24-25/" + std::to_string(1000 + i))},
             {"date", QDate(2026, 3, 1).addDays(i * 31 / entries).toString(Qt::ISODate).toStdString()},
             {"description", kind == 0 ? "Sale" : (kind == 1 ? "Payment received (UPI)" : "Sale return")},
             {"debit_paise", debit},
             {"credit_paise", credit},
             {"balance_paise", balance}});
    }
    // The totals are summed from the rows as generated, so later edits to an entry do not change
    // them.
    qint64 debits = 0;
    qint64 credits = 0;
    for (const Json& entry : list) {
        debits += entry["debit_paise"].get<qint64>();
        credits += entry["credit_paise"].get<qint64>();
    }
    return {{"party",
             {{"id", "party-7"},
              {"type", "customer"},
              {"name", "A & B Pharma"},
              {"phone", "98450 12345"},
              {"gstin", "29AAACR5055K1Z3"},
              {"address", "4th Cross, Malleshwaram, Bengaluru"}}},
            {"from", "2026-03-01"},
            {"to", "2026-03-31"},
            {"opening_paise", 1250000},
            {"closing_paise", balance},
            {"debit_paise", debits},
            {"credit_paise", credits},
            {"entries", list},
            {"seller", shop(true)}};
}

Ledger ledger(const Json& json) {
    return Ledger::fromJson(json, fixedClock()).value();
}

// The first item carries all fields. The second lacks hsn and batch_no. The header totals and the
// tax summary fit these two items only and are not recomputed when extra copies are added.
Json noteJson(int extraItems) {
    Json items = {{{"name", "Dolo 650 Tablet"},
                   {"hsn", "30049099"},
                   {"batch_no", "DL2401"},
                   {"qty", 10},
                   {"rate_paise", 3200},
                   {"discount_bp", 1000},
                   {"gst_rate_bp", 1200},
                   {"taxable_paise", 25725},
                   {"total_paise", 28812}},
                  {{"name", "Volini Gel 30 g"},
                   {"qty", 1},
                   {"rate_paise", 14500},
                   {"discount_bp", 0},
                   {"gst_rate_bp", 1800},
                   {"taxable_paise", 12288},
                   {"total_paise", 14500}}};
    for (int i = 0; i < extraItems; ++i)
        items.push_back(items[0]);
    // The header figures agree with the items: taxable 25725 + 12288 = 38013, CGST 1106 + 1544 =
    // 2650, SGST 1106 + 1543 = 2649, and total 38013 + 2650 + 2649 - 12 = 43300.
    return {
        {"kind", "credit_note"},
        {"note_no", "CN/24-25/0007"},
        {"return_date", "2026-03-25T11:20:00+05:30"},
        {"bill_invoice_no", "24-25/0042"},
        {"bill_date", "2026-03-05"},
        {"party_name", "Anand Kumar"},
        {"party_gstin", "29AAPFU0939F1ZV"},
        {"place_of_supply", "29"},
        {"refund_mode", "bank"},
        {"reason", "Wrong strength dispensed"},
        {"is_inter_state", false},
        {"seller", shop(true)},
        {"taxable_paise", 38013},
        {"cgst_paise", 2650},
        {"sgst_paise", 2649},
        {"igst_paise", 0},
        {"round_off_paise", -12},
        {"total_paise", 43300},
        {"items", items},
        {"tax_summary",
         {{{"gst_rate_bp", 1800}, {"taxable_paise", 12288}, {"cgst_paise", 1106}, {"sgst_paise", 1106}},
          {{"gst_rate_bp", 1200}, {"taxable_paise", 25725}, {"cgst_paise", 1544}, {"sgst_paise", 1543}}}}};
}

ReturnNote note(const Json& json) {
    return ReturnNote::fromJson(json, fixedClock()).value();
}

} // namespace accountsfixtures
