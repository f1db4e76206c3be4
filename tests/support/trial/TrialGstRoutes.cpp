#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialGstSetOff.h"
#include "support/trial/TrialRoutes.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <tuple>

namespace trial {

namespace {

// Inter-state invoices to unregistered buyers above this value are B2C large: ₹2.5 lakh for invoices
// before 1 August 2024, ₹1 lakh from then on.
qint64 largeB2cPaise(const std::optional<QDate>& invoiceDay) {
    return invoiceDay && *invoiceDay < QDate(2024, 8, 1) ? 250000 * 100 : 100000 * 100;
}

std::string gstText(const Json& json, const char* key) {
    return textField(json, key).value_or(std::string());
}

qint64 gstPaise(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

struct Heads {
    qint64 taxable = 0;
    qint64 igst = 0;
    qint64 cgst = 0;
    qint64 sgst = 0;

    void add(const Json& row) {
        taxable += gstPaise(row, "taxable_paise");
        igst += gstPaise(row, "igst_paise");
        cgst += gstPaise(row, "cgst_paise");
        sgst += gstPaise(row, "sgst_paise");
    }
    void subtract(const Heads& other) {
        taxable -= other.taxable;
        igst -= other.igst;
        cgst -= other.cgst;
        sgst -= other.sgst;
    }
    [[nodiscard]] qint64 tax() const { return igst + cgst + sgst; }
    [[nodiscard]] TaxHeads taxHeads() const { return {igst, cgst, sgst}; }
    [[nodiscard]] Json json(bool withTaxable = true) const {
        Json out = Json::object();
        if (withTaxable)
            out["taxable_paise"] = taxable;
        out["igst_paise"] = igst;
        out["cgst_paise"] = cgst;
        out["sgst_paise"] = sgst;
        return out;
    }
};

bool inMonth(const std::optional<QDate>& day, const QDate& first) {
    return day && day->year() == first.year() && day->month() == first.month();
}

bool inMonth(const Json& row, const char* key, const QDate& first) {
    return inMonth(storedDay(row, key), first);
}

bool gstCancelled(const Json& row) {
    return gstText(row, "status") == "cancelled";
}

std::vector<const Json*> monthBills(const Account& account, const QDate& first) {
    std::vector<const Json*> bills;
    for (const auto& [id, bill] : account.bills) {
        if (!gstCancelled(bill) && inMonth(bill, "bill_date", first))
            bills.push_back(&bill);
    }
    std::sort(bills.begin(), bills.end(), [](const Json* a, const Json* b) {
        return gstText(*a, "invoice_no") < gstText(*b, "invoice_no");
    });
    return bills;
}

std::vector<const Json*> monthCreditNotes(const Account& account, const QDate& first) {
    std::vector<const Json*> notes;
    for (const auto& [id, note] : account.notes) {
        if (gstText(note, "kind") == "credit_note" && !gstCancelled(note) &&
            inMonth(note, "return_date", first))
            notes.push_back(&note);
    }
    std::sort(notes.begin(), notes.end(),
              [](const Json* a, const Json* b) { return gstText(*a, "note_no") < gstText(*b, "note_no"); });
    return notes;
}

// The table of the return a bill belongs in, and so the table its credit notes amend.
enum class Section { b2b, b2cl, b2cs };

Section sectionOf(const std::string& gstin, bool inter, qint64 total, const std::optional<QDate>& day) {
    if (!gstin.empty())
        return Section::b2b;
    return inter && total > largeB2cPaise(day) ? Section::b2cl : Section::b2cs;
}

// Table 8's rows, in the return's order: nil-rated, exempt and non-GST supplies by their reach and whether
// the buyer is registered. The shop's medicines carry a rate and nothing else, so every line at 0 % counts
// as nil-rated.
struct NilRow {
    bool inter;
    bool registered;
    const char* supply;
};
constexpr std::array kNilRows{NilRow{true, true, "Inter-state supplies to registered persons"},
                              NilRow{false, true, "Intra-state supplies to registered persons"},
                              NilRow{true, false, "Inter-state supplies to unregistered persons"},
                              NilRow{false, false, "Intra-state supplies to unregistered persons"}};

// The GSTIN of the customer a credit note went to: its own, else that of the bill it returns.
std::string noteGstin(const Json& note, const Json* bill) {
    if (const std::string own = gstText(note, "party_gstin"); !own.empty())
        return own;
    return bill ? gstText(*bill, "customer_gstin") : std::string();
}

// A returned line's tax heads: as the note gives them, else its tax split as the note was.
Heads noteLineHeads(const Json& item, bool inter) {
    Heads h;
    h.taxable = gstPaise(item, "taxable_paise");
    if (item.contains("cgst_paise") || item.contains("igst_paise")) {
        h.igst = gstPaise(item, "igst_paise");
        h.cgst = gstPaise(item, "cgst_paise");
        h.sgst = gstPaise(item, "sgst_paise");
        return h;
    }
    const qint64 tax = gstPaise(item, "total_paise") - h.taxable;
    if (inter) {
        h.igst = tax;
    } else {
        h.cgst = tax / 2;
        h.sgst = tax - tax / 2;
    }
    return h;
}

// A note's lines by rate.
std::map<qint64, Heads> noteByRate(const Json& note) {
    std::map<qint64, Heads> byRate;
    const bool inter = note.value("is_inter_state", false);
    for (const Json& item : note.value("items", Json::array())) {
        const Heads h = noteLineHeads(item, inter);
        Heads& sum = byRate[gstPaise(item, "gst_rate_bp")];
        sum.taxable += h.taxable;
        sum.igst += h.igst;
        sum.cgst += h.cgst;
        sum.sgst += h.sgst;
    }
    return byRate;
}

// A note's taxed lines by rate; its nil-rated lines are netted in table 8 alone.
Json noteRates(const Json& note) {
    Json rates = Json::array();
    for (const auto& [rate, h] : noteByRate(note)) {
        if (rate == 0)
            continue;
        Json row = h.json();
        row["gst_rate_bp"] = rate;
        rates.push_back(std::move(row));
    }
    return rates;
}

Json head(const Account& account, const QDate& first) {
    const Json gstin = account.shop.value("gstin", Json(nullptr));
    const bool registered = gstin.is_string() && !gstin.get<std::string>().empty();
    return Json{{"month", first.toString(QStringLiteral("yyyy-MM")).toStdString()},
                {"gstin", registered ? gstin : Json(nullptr)},
                {"registered", registered},
                {"disclaimer",
                 "Worked out from the bills, notes and purchases in Quillora. Check with your CA "
                 "before filing on the GST portal."}};
}

std::string dayText(const Json& row, const char* key) {
    const std::optional<QDate> day = storedDay(row, key);
    return day ? day->toString(Qt::ISODate).toStdString() : std::string();
}

// An invoice's taxed lines by rate; its nil-rated lines are reported in table 8 alone.
Json taxRatesOf(const Json& bill, bool igstOnly) {
    Json rates = Json::array();
    const auto summary = bill.find("tax_summary");
    if (summary == bill.end() || !summary->is_array())
        return rates;
    for (const Json& row : *summary) {
        if (gstPaise(row, "gst_rate_bp") == 0)
            continue;
        Json line{{"gst_rate_bp", gstPaise(row, "gst_rate_bp")},
                  {"taxable_paise", gstPaise(row, "taxable_paise")},
                  {"igst_paise", gstPaise(row, "igst_paise")}};
        if (!igstOnly) {
            line["cgst_paise"] = gstPaise(row, "cgst_paise");
            line["sgst_paise"] = gstPaise(row, "sgst_paise");
        }
        rates.push_back(std::move(line));
    }
    return rates;
}

// One line of the HSN summary: registered buyer or not, HSN, unit, rate.
using HsnKey = std::tuple<bool, std::string, std::string, qint64>;

struct HsnLine {
    qint64 qty = 0;
    qint64 value = 0;
    Heads heads;
};

// Documents issued in a month: a series is a number's text before its running digits ("INV/26-27/").
class DocumentSeries {
public:
    void add(const std::string& number, bool cancelled) {
        size_t cut = number.size();
        while (cut > 0 && std::isdigit(static_cast<unsigned char>(number[cut - 1])))
            --cut;
        const std::string digits = number.substr(cut);
        Series& series = m_series[number.substr(0, cut)];
        const auto key =
            std::make_pair(digits.empty() || digits.size() > 18 ? -1 : std::stoll(digits), number);
        if (series.total == 0 || key < series.lowest)
            series.lowest = key;
        if (series.total == 0 || series.highest < key)
            series.highest = key;
        ++series.total;
        series.cancelled += cancelled ? 1 : 0;
    }

    void rows(const std::string& nature, Json& out) const {
        for (const auto& [prefix, series] : m_series) {
            out.push_back(Json{{"nature", nature},
                               {"from", series.lowest.second},
                               {"to", series.highest.second},
                               {"total", series.total},
                               {"cancelled", series.cancelled},
                               {"net_issued", series.total - series.cancelled}});
        }
    }

private:
    struct Series {
        std::pair<long long, std::string> lowest;
        std::pair<long long, std::string> highest;
        qint64 total = 0;
        qint64 cancelled = 0;
    };
    std::map<std::string, Series> m_series;
};

// GSTR-1 as it is filed: B2B and B2C large invoices as issued, their taxed lines by rate, with the credit
// notes against them under CDNR (registered buyers) and CDNUR (B2C large); B2C small supplies net of the
// credit notes against them, as are the summary and the HSN summary; nil-rated supplies once, in table
// 8's four rows, net of their notes, whatever table their invoice is in (an invoice or note of nothing
// else is in table 8 alone); and the documents issued, each series from its lowest to its highest number,
// cancelled ones included.
FakeReply gstr1(const Account& account, const QDate& first) {
    Json report = head(account, first);
    const std::vector<const Json*> bills = monthBills(account, first);
    const std::vector<const Json*> notes = monthCreditNotes(account, first);

    Heads net;
    std::map<std::string, Json> receivers; // gstin -> receiver
    Json b2cl = Json::array();
    std::map<std::tuple<std::string, bool, qint64>, Heads> b2cs; // place, inter-state, rate
    std::map<std::pair<bool, bool>, qint64> nil; // (inter-state, registered buyer) -> nil-rated value
    std::map<HsnKey, HsnLine> hsn;
    for (const Json* bill : bills) {
        net.add(*bill);
        const std::string gstin = gstText(*bill, "customer_gstin");
        const std::string place = gstText(*bill, "place_of_supply");
        const bool inter = bill->value("is_inter_state", false);
        const qint64 total = gstPaise(*bill, "total_paise");
        const Section section = sectionOf(gstin, inter, total, storedDay(*bill, "bill_date"));
        Json invoice{{"invoice_no", bill->value("invoice_no", Json(nullptr))},
                     {"invoice_date", dayText(*bill, "bill_date")},
                     {"invoice_value_paise", total},
                     {"place_of_supply", place.empty() ? Json(nullptr) : Json(place)}};
        Json rates = taxRatesOf(*bill, section != Section::b2b);
        if (section == Section::b2b && !rates.empty()) {
            Json& receiver = receivers[gstin];
            if (receiver.is_null())
                receiver = Json{{"gstin", gstin},
                                {"name", bill->value("customer_name", Json(nullptr))},
                                {"invoice_count", 0},
                                {"taxable_paise", 0},
                                {"invoices", Json::array()}};
            receiver["invoice_count"] = receiver["invoice_count"].get<qint64>() + 1;
            qint64 taxable = receiver["taxable_paise"].get<qint64>();
            for (const Json& rate : rates)
                taxable += gstPaise(rate, "taxable_paise");
            receiver["taxable_paise"] = taxable;
            invoice["reverse_charge"] = "N";
            invoice["rates"] = std::move(rates);
            receiver["invoices"].push_back(std::move(invoice));
        } else if (section == Section::b2cl && !rates.empty()) {
            invoice["rates"] = std::move(rates);
            b2cl.push_back(std::move(invoice));
        }
        for (const Json& item : bill->value("items", Json::array())) {
            const qint64 rate = gstPaise(item, "gst_rate_bp");
            if (rate == 0)
                nil[{inter, !gstin.empty()}] += gstPaise(item, "taxable_paise");
            else if (section == Section::b2cs)
                b2cs[{place, inter, rate}].add(item);
            HsnLine& line = hsn[{section == Section::b2b, gstText(item, "hsn"), gstText(item, "unit"), rate}];
            line.qty += gstPaise(item, "qty_units");
            line.value += gstPaise(item, "total_paise");
            line.heads.add(item);
        }
    }
    Json cdnr = Json::array();
    Json cdnur = Json::array();
    for (const Json* note : notes) {
        const Json* bill = billOfCreditNote(account, *note);
        const std::string gstin = noteGstin(*note, bill);
        const bool inter = note->value("is_inter_state", false);
        const std::string place =
            bill ? gstText(*bill, "place_of_supply") : gstText(*note, "place_of_supply");
        const Section section = sectionOf(gstin, inter, bill ? gstPaise(*bill, "total_paise") : 0,
                                          storedDay(bill ? *bill : *note, "bill_date"));
        for (const auto& [rate, heads] : noteByRate(*note)) {
            net.subtract(heads);
            if (rate == 0)
                nil[{inter, !gstin.empty()}] -= heads.taxable;
            else if (section == Section::b2cs)
                b2cs[{place, inter, rate}].subtract(heads);
        }
        for (const Json& item : note->value("items", Json::array())) {
            const Json* sold = returnedBillLine(bill, item);
            const std::string code = gstText(sold ? *sold : item, "hsn");
            HsnLine& line = hsn[{section == Section::b2b, code, sold ? gstText(*sold, "unit") : std::string(),
                                 gstPaise(item, "gst_rate_bp")}];
            line.qty -= gstPaise(item, "qty");
            line.value -= gstPaise(item, "total_paise");
            line.heads.subtract(noteLineHeads(item, inter));
        }
        Json rates = noteRates(*note);
        if (section == Section::b2cs || rates.empty())
            continue;
        Json row{{"gstin", gstin.empty() ? Json(nullptr) : Json(gstin)},
                 {"name", note->value("party_name", Json(nullptr))},
                 {"note_no", note->value("note_no", Json(nullptr))},
                 {"note_date", dayText(*note, "return_date")},
                 {"note_type", "C"},
                 {"note_value_paise", gstPaise(*note, "total_paise")},
                 {"place_of_supply", place.empty() ? Json(nullptr) : Json(place)},
                 {"invoice_no", bill ? bill->value("invoice_no", Json(nullptr))
                                     : note->value("bill_invoice_no", Json(nullptr))},
                 {"rates", std::move(rates)}};
        (section == Section::b2b ? cdnr : cdnur).push_back(std::move(row));
    }
    Json b2b = Json::array();
    for (auto& [gstin, receiver] : receivers)
        b2b.push_back(std::move(receiver));
    Json small = Json::array();
    for (const auto& [key, heads] : b2cs) {
        if (heads.taxable == 0 && heads.tax() == 0)
            continue; // every sale of the row came back
        const auto& [place, inter, rate] = key;
        Json row{{"type", "OE"},
                 {"place_of_supply", place.empty() ? Json(nullptr) : Json(place)},
                 {"supply_type", inter ? "INTER" : "INTRA"},
                 {"gst_rate_bp", rate}};
        row.update(heads.json());
        small.push_back(std::move(row));
    }
    Json nilRows = Json::array();
    for (const NilRow& row : kNilRows)
        nilRows.push_back(
            Json{{"supply", row.supply}, {"nil_rated_paise", nil[{row.inter, row.registered}]}});
    Json hsnB2b = Json::array();
    Json hsnB2c = Json::array();
    for (const auto& [key, line] : hsn) {
        if (line.qty == 0 && line.value == 0 && line.heads.taxable == 0)
            continue;
        const auto& [registered, code, unit, rate] = key;
        Json row{{"hsn", code.empty() ? Json(nullptr) : Json(code)},
                 {"unit", unit.empty() ? Json(nullptr) : Json(unit)},
                 {"qty", line.qty},
                 {"gst_rate_bp", rate},
                 {"total_value_paise", line.value}};
        row.update(line.heads.json());
        (registered ? hsnB2b : hsnB2c).push_back(std::move(row));
    }
    DocumentSeries invoices;
    for (const auto& [id, bill] : account.bills) {
        if (inMonth(bill, "bill_date", first))
            invoices.add(gstText(bill, "invoice_no"), gstCancelled(bill));
    }
    DocumentSeries creditNotes;
    for (const auto& [id, note] : account.notes) {
        if (gstText(note, "kind") == "credit_note" && inMonth(note, "return_date", first))
            creditNotes.add(gstText(note, "note_no"), gstCancelled(note));
    }
    Json documents = Json::array();
    invoices.rows("Invoices for outward supply", documents);
    creditNotes.rows("Credit notes", documents);
    report["summary"] = Json{{"bills", {{"count", static_cast<qint64>(bills.size())}}},
                             {"credit_notes", {{"count", static_cast<qint64>(notes.size())}}},
                             {"net", net.json()}};
    report["b2b"] = std::move(b2b);
    report["b2cl"] = std::move(b2cl);
    report["b2cs"] = std::move(small);
    report["cdnr"] = std::move(cdnr);
    report["cdnur"] = std::move(cdnur);
    report["nil_rated"] = std::move(nilRows);
    report["hsn"] = Json{{"b2b", std::move(hsnB2b)}, {"b2c", std::move(hsnB2c)}};
    report["documents"] = std::move(documents);
    return FakeReply::json(200, report);
}

// The first day of the month of `day`.
QDate monthOf(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

// What a month's GSTR-3B takes from its own documents.
struct Gstr3bMonth {
    Heads outward; // taxed supplies net of the month's credit notes
    qint64 nilRated = 0;
    std::map<std::string, Heads> unregistered; // inter-state supplies to unregistered buyers, by place
    Heads available; // credit on the month's purchases from registered suppliers (by invoice date)
    Heads reversed;  // credit taken back by the month's debit notes on those

    [[nodiscard]] Heads netCredit() const {
        Heads net = available;
        net.subtract(reversed);
        return net;
    }
};

// Every month that has a bill, note or purchase counting in GSTR-3B, keyed by its first day, so oldest
// first; cancelled documents and those without a readable date count nowhere.
std::map<QDate, Gstr3bMonth> gstr3bMonths(const Account& account) {
    std::map<QDate, Gstr3bMonth> months;
    for (const auto& [id, bill] : account.bills) {
        const std::optional<QDate> day = storedDay(bill, "bill_date");
        if (gstCancelled(bill) || !day)
            continue;
        Gstr3bMonth& month = months[monthOf(*day)];
        const bool toUnregistered =
            bill.value("is_inter_state", false) && gstText(bill, "customer_gstin").empty();
        for (const Json& item : bill.value("items", Json::array())) {
            if (gstPaise(item, "gst_rate_bp") == 0) {
                month.nilRated += gstPaise(item, "taxable_paise");
                continue;
            }
            month.outward.add(item);
            if (toUnregistered)
                month.unregistered[gstText(bill, "place_of_supply")].add(item);
        }
    }
    for (const auto& [id, note] : account.notes) {
        const std::optional<QDate> day = storedDay(note, "return_date");
        if (gstCancelled(note) || !day)
            continue;
        Gstr3bMonth& month = months[monthOf(*day)];
        if (gstText(note, "kind") != "credit_note") {
            if (reversesInputCredit(account, note))
                month.reversed.add(note);
            continue;
        }
        const Json* bill = billOfCreditNote(account, note);
        const bool toUnregistered = note.value("is_inter_state", false) && noteGstin(note, bill).empty();
        const std::string place = bill ? gstText(*bill, "place_of_supply") : gstText(note, "place_of_supply");
        for (const auto& [rate, back] : noteByRate(note)) {
            if (rate == 0) {
                month.nilRated -= back.taxable;
                continue;
            }
            month.outward.subtract(back);
            if (toUnregistered)
                month.unregistered[place].subtract(back);
        }
    }
    for (const auto& [id, purchase] : account.purchases) {
        const std::optional<QDate> day = purchaseDayOf(purchase);
        if (!gstCancelled(purchase) && day && givesInputCredit(purchase))
            months[monthOf(*day)].available.add(purchase);
    }
    return months;
}

// What the months before `first` carry into it: the set-off run month by month from the shop's first
// month with a document. A month without documents changes nothing carried, so only those are run.
GstCarry carriedInto(const std::map<QDate, Gstr3bMonth>& months, const QDate& first) {
    GstCarry carry;
    for (auto it = months.begin(); it != months.end() && it->first < first; ++it)
        carry = setOffMonth(carry, it->second.outward.taxHeads(), it->second.netCredit().taxHeads()).closing;
    return carry;
}

Json headsJson(const TaxHeads& h) {
    return Json{{"igst_paise", h.igst}, {"cgst_paise", h.cgst}, {"sgst_paise", h.sgst}};
}

Json headsWithTotal(const TaxHeads& h) {
    Json out = headsJson(h);
    out["total_paise"] = h.total();
    return out;
}

// GSTR-3B from the same documents: outward supplies net of the month's credit notes, input tax credit
// from the month's purchases from registered suppliers (by invoice date; givesInputCredit) with the
// month's debit notes on them reversed, and the tax left to pay in cash once the credit ledger (what
// earlier months left, and this month's credit) is set off head against head as the law orders
// (TrialGstSetOff). Net credit below nothing is paid as tax; credit notes beyond a head's tax are a
// negative liability that comes off the next months' tax.
FakeReply gstr3b(const Account& account, const QDate& first) {
    Json report = head(account, first);
    const std::map<QDate, Gstr3bMonth> months = gstr3bMonths(account);
    const auto own = months.find(first);
    const Gstr3bMonth month = own != months.end() ? own->second : Gstr3bMonth{};
    const GstCarry opening = carriedInto(months, first);
    const Heads itc = month.netCredit();
    const MonthSetOff s = setOffMonth(opening, month.outward.taxHeads(), itc.taxHeads());

    Json interState = Json::array();
    for (const auto& [place, heads] : month.unregistered) {
        interState.push_back(Json{{"place_of_supply", place.empty() ? Json(nullptr) : Json(place)},
                                  {"taxable_paise", heads.taxable},
                                  {"igst_paise", heads.igst}});
    }
    report["outward_taxable"] = month.outward.json();
    report["outward_nil_rated"] = Json{{"taxable_paise", month.nilRated}};
    report["itc"] = Json{{"available", month.available.json(false)},
                         {"reversed", month.reversed.json(false)},
                         {"net", itc.json(false)}};
    // Tax paid through credit by the head of tax it paid, and (itc_set_off) each head's credit against each
    // head of tax, as the return's payment table has them. The tax payable is the month's output tax, plus
    // the net credit below nothing (itc_reversal_payable), less the negative liability brought forward,
    // where that is above nothing; below it, it is the negative liability carried forward.
    report["payment"] =
        Json{{"tax_payable", headsJson(s.payable)},
             {"itc_used", headsJson(s.setOff.paid())},
             {"itc_set_off", Json{{"igst", headsJson(s.setOff.fromIgst)},
                                  {"cgst", headsJson(s.setOff.fromCgst)},
                                  {"sgst", headsJson(s.setOff.fromSgst)}}},
             {"cash_payable", headsWithTotal(s.cash)},
             {"itc_carried_forward", headsWithTotal(s.closing.credit)},
             {"itc_reversal_payable", headsJson(s.reversal)},
             {"negative_liability", Json{{"brought_forward", headsJson(opening.negativeLiability)},
                                         {"carried_forward", headsJson(s.closing.negativeLiability)}}}};
    // The electronic credit ledger of the month: opening + credited - used = closing.
    report["credit_ledger"] = Json{{"opening", headsWithTotal(opening.credit)},
                                   {"credited", headsJson(s.credited)},
                                   {"used", headsWithTotal(s.setOff.used())},
                                   {"closing", headsWithTotal(s.closing.credit)}};
    report["inter_state_unregistered"] = std::move(interState);
    return FakeReply::json(200, report);
}

Handler gstReturn(bool first) {
    return [first](Call& call) {
        const QString month =
            QString::fromStdString(call.request.queryValue("month").value_or(std::string()));
        const QDate day = QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
        if (month.size() != 7 || !day.isValid())
            return invalid({{"month", "Give the month as yyyy-mm."}});
        return first ? gstr1(*call.account, day) : gstr3b(*call.account, day);
    };
}

} // namespace

void addGstRoutes(RouteTable& routes) {
    routes.add("GET", "/gst/gstr1", Access::Account, gstReturn(true));
    routes.add("GET", "/gst/gstr3b", Access::Account, gstReturn(false));
}

} // namespace trial
