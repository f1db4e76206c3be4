#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialRoutes.h"

#include <QString>

#include <map>
#include <tuple>

namespace trial {

namespace {

constexpr qint64 kLargeB2cPaise = 100000 * 100; // inter-state invoices to unregistered buyers above ₹1 lakh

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

bool inMonth(const Json& row, const char* key, const QDate& first) {
    const std::optional<QDate> day = storedDay(row, key);
    return day && day->year() == first.year() && day->month() == first.month();
}

std::vector<const Json*> monthBills(const Account& account, const QDate& first) {
    std::vector<const Json*> bills;
    for (const auto& [id, bill] : account.bills) {
        if (gstText(bill, "status") != "cancelled" && inMonth(bill, "bill_date", first))
            bills.push_back(&bill);
    }
    std::sort(bills.begin(), bills.end(), [](const Json* a, const Json* b) {
        return gstText(*a, "invoice_no") < gstText(*b, "invoice_no");
    });
    return bills;
}

std::vector<const Json*> monthNotes(const Account& account, const QDate& first, bool credit) {
    std::vector<const Json*> notes;
    for (const auto& [id, note] : account.notes) {
        if ((gstText(note, "kind") == "credit_note") == credit && gstText(note, "status") != "cancelled" &&
            inMonth(note, "return_date", first))
            notes.push_back(&note);
    }
    return notes;
}

// A note's lines by rate, its tax split as the note was (inter-state or not).
Json noteRates(const Json& note) {
    std::map<qint64, Heads> byRate;
    const bool inter = note.value("is_inter_state", false);
    const auto items = note.find("items");
    if (items != note.end() && items->is_array()) {
        for (const Json& item : *items) {
            Heads& h = byRate[gstPaise(item, "gst_rate_bp")];
            const qint64 taxable = gstPaise(item, "taxable_paise");
            const qint64 tax = gstPaise(item, "total_paise") - taxable;
            h.taxable += taxable;
            if (inter) {
                h.igst += tax;
            } else {
                h.cgst += tax / 2;
                h.sgst += tax - tax / 2;
            }
        }
    }
    Json rates = Json::array();
    for (const auto& [rate, h] : byRate) {
        Json row = h.json();
        row["gst_rate_bp"] = rate;
        rates.push_back(std::move(row));
    }
    return rates;
}

// The GSTIN of the customer a credit note went to: its own, else that of the bill it returns.
std::string noteGstin(const Account& account, const Json& note) {
    if (const std::string own = gstText(note, "party_gstin"); !own.empty())
        return own;
    const std::string invoice = gstText(note, "bill_invoice_no");
    for (const auto& [id, bill] : account.bills) {
        if (!invoice.empty() && gstText(bill, "invoice_no") == invoice)
            return gstText(bill, "customer_gstin");
    }
    return {};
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

Json taxRatesOf(const Json& bill, bool igstOnly) {
    Json rates = Json::array();
    const auto summary = bill.find("tax_summary");
    if (summary == bill.end() || !summary->is_array())
        return rates;
    for (const Json& row : *summary) {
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

FakeReply gstr1(const Account& account, const QDate& first) {
    Json report = head(account, first);
    const std::vector<const Json*> bills = monthBills(account, first);
    const std::vector<const Json*> notes = monthNotes(account, first, true);

    Heads net;
    std::map<std::string, Json> receivers; // gstin -> receiver
    Json b2cl = Json::array();
    std::map<std::tuple<std::string, bool, qint64>, Heads> b2cs; // place, inter-state, rate
    std::map<bool, qint64> nil;                                  // inter-state -> nil-rated value
    std::map<std::tuple<bool, std::string, std::string, qint64>, std::pair<qint64, Heads>> hsn;
    std::map<std::tuple<bool, std::string, std::string, qint64>, qint64> hsnValue;
    for (const Json* bill : bills) {
        net.add(*bill);
        const std::string gstin = gstText(*bill, "customer_gstin");
        const std::string place = gstText(*bill, "place_of_supply");
        const bool inter = bill->value("is_inter_state", false);
        const qint64 total = gstPaise(*bill, "total_paise");
        Json invoice{{"invoice_no", bill->value("invoice_no", Json(nullptr))},
                     {"invoice_date", dayText(*bill, "bill_date")},
                     {"invoice_value_paise", total},
                     {"place_of_supply", place.empty() ? Json(nullptr) : Json(place)}};
        if (!gstin.empty()) {
            Json& receiver = receivers[gstin];
            if (receiver.is_null())
                receiver = Json{{"gstin", gstin},
                                {"name", bill->value("customer_name", Json(nullptr))},
                                {"invoice_count", 0},
                                {"taxable_paise", 0},
                                {"invoices", Json::array()}};
            receiver["invoice_count"] = receiver["invoice_count"].get<qint64>() + 1;
            receiver["taxable_paise"] =
                receiver["taxable_paise"].get<qint64>() + gstPaise(*bill, "taxable_paise");
            invoice["reverse_charge"] = "N";
            invoice["rates"] = taxRatesOf(*bill, false);
            receiver["invoices"].push_back(std::move(invoice));
        } else if (inter && total > kLargeB2cPaise) {
            invoice["rates"] = taxRatesOf(*bill, true);
            b2cl.push_back(std::move(invoice));
        }
        const auto items = bill->find("items");
        if (items == bill->end() || !items->is_array())
            continue;
        for (const Json& item : *items) {
            const qint64 rate = gstPaise(item, "gst_rate_bp");
            if (rate == 0)
                nil[inter] += gstPaise(item, "taxable_paise");
            else if (gstin.empty() && !(inter && total > kLargeB2cPaise))
                b2cs[{place, inter, rate}].add(item);
            const auto key =
                std::make_tuple(!gstin.empty(), gstText(item, "hsn"), gstText(item, "unit"), rate);
            auto& [qty, heads] = hsn[key];
            qty += gstPaise(item, "qty_units");
            heads.add(item);
            hsnValue[key] += gstPaise(item, "total_paise");
        }
    }
    Json cdnr = Json::array();
    Json cdnur = Json::array();
    for (const Json* note : notes) {
        Heads heads;
        for (const Json& rate : noteRates(*note))
            heads.add(rate);
        net.subtract(heads);
        const std::string gstin = noteGstin(account, *note);
        Json row{{"gstin", gstin.empty() ? Json(nullptr) : Json(gstin)},
                 {"name", note->value("party_name", Json(nullptr))},
                 {"note_no", note->value("note_no", Json(nullptr))},
                 {"note_date", dayText(*note, "return_date")},
                 {"note_type", "C"},
                 {"note_value_paise", gstPaise(*note, "total_paise")},
                 {"place_of_supply", note->value("place_of_supply", Json(nullptr))},
                 {"invoice_no", note->value("bill_invoice_no", Json(nullptr))},
                 {"rates", noteRates(*note)}};
        (gstin.empty() ? cdnur : cdnr).push_back(std::move(row));
    }
    Json b2b = Json::array();
    for (auto& [gstin, receiver] : receivers)
        b2b.push_back(std::move(receiver));
    Json small = Json::array();
    for (const auto& [key, heads] : b2cs) {
        const auto& [place, inter, rate] = key;
        Json row{{"type", "OE"},
                 {"place_of_supply", place.empty() ? Json(nullptr) : Json(place)},
                 {"supply_type", inter ? "INTER" : "INTRA"},
                 {"gst_rate_bp", rate}};
        row.update(heads.json());
        small.push_back(std::move(row));
    }
    Json nilRows = Json::array();
    for (const auto& [inter, value] : nil)
        nilRows.push_back(
            Json{{"supply", inter ? "Inter-state" : "Intra-state"}, {"nil_rated_paise", value}});
    Json hsnB2b = Json::array();
    Json hsnB2c = Json::array();
    for (const auto& [key, line] : hsn) {
        const auto& [registered, code, unit, rate] = key;
        Json row{{"hsn", code.empty() ? Json(nullptr) : Json(code)},
                 {"unit", unit.empty() ? Json(nullptr) : Json(unit)},
                 {"qty", line.first},
                 {"gst_rate_bp", rate},
                 {"total_value_paise", hsnValue[key]}};
        row.update(line.second.json());
        (registered ? hsnB2b : hsnB2c).push_back(std::move(row));
    }
    Json documents = Json::array();
    if (!bills.empty()) {
        qint64 cancelled = 0;
        for (const auto& [id, bill] : account.bills) {
            if (gstText(bill, "status") == "cancelled" && inMonth(bill, "bill_date", first))
                ++cancelled;
        }
        const qint64 issued = static_cast<qint64>(bills.size());
        documents.push_back(Json{{"nature", "Invoices for outward supply"},
                                 {"from", bills.front()->value("invoice_no", Json(nullptr))},
                                 {"to", bills.back()->value("invoice_no", Json(nullptr))},
                                 {"total", issued + cancelled},
                                 {"cancelled", cancelled},
                                 {"net_issued", issued}});
    }
    if (!notes.empty()) {
        documents.push_back(Json{{"nature", "Credit notes"},
                                 {"total", static_cast<qint64>(notes.size())},
                                 {"cancelled", 0},
                                 {"net_issued", static_cast<qint64>(notes.size())}});
    }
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

FakeReply gstr3b(const Account& account, const QDate& first) {
    Json report = head(account, first);
    Heads outward;
    qint64 nilRated = 0;
    std::map<std::string, Heads> unregistered;
    for (const Json* bill : monthBills(account, first)) {
        const auto items = bill->find("items");
        if (items == bill->end() || !items->is_array())
            continue;
        for (const Json& item : *items) {
            if (gstPaise(item, "gst_rate_bp") == 0) {
                nilRated += gstPaise(item, "taxable_paise");
                continue;
            }
            outward.add(item);
            if (bill->value("is_inter_state", false) && gstText(*bill, "customer_gstin").empty())
                unregistered[gstText(*bill, "place_of_supply")].add(item);
        }
    }
    for (const Json* note : monthNotes(account, first, true)) {
        Heads back;
        for (const Json& rate : noteRates(*note))
            back.add(rate);
        outward.subtract(back);
    }
    Heads available;
    for (const auto& [id, purchase] : account.purchases) {
        if (gstText(purchase, "status") != "cancelled" && inMonth(purchase, "created_at", first))
            available.add(purchase);
    }
    Heads reversed;
    for (const Json* note : monthNotes(account, first, false))
        reversed.add(*note);
    Heads itc = available;
    itc.subtract(reversed);
    // Input credit is set off head by head, never below nothing.
    Heads used;
    used.igst = std::clamp<qint64>(itc.igst, 0, std::max<qint64>(outward.igst, 0));
    used.cgst = std::clamp<qint64>(itc.cgst, 0, std::max<qint64>(outward.cgst, 0));
    used.sgst = std::clamp<qint64>(itc.sgst, 0, std::max<qint64>(outward.sgst, 0));
    Heads cash = outward;
    cash.subtract(used);
    cash.taxable = 0;
    Heads carried = itc;
    carried.subtract(used);
    carried.taxable = 0;
    Json cashJson = cash.json(false);
    cashJson["total_paise"] = cash.tax();
    Json carriedJson = carried.json(false);
    carriedJson["total_paise"] = carried.tax();
    Json interState = Json::array();
    for (const auto& [place, heads] : unregistered) {
        interState.push_back(Json{{"place_of_supply", place.empty() ? Json(nullptr) : Json(place)},
                                  {"taxable_paise", heads.taxable},
                                  {"igst_paise", heads.igst}});
    }
    report["outward_taxable"] = outward.json();
    report["outward_nil_rated"] = Json{{"taxable_paise", nilRated}};
    report["itc"] = Json{
        {"available", available.json(false)}, {"reversed", reversed.json(false)}, {"net", itc.json(false)}};
    report["payment"] = Json{{"tax_payable", outward.json(false)},
                             {"itc_used", used.json(false)},
                             {"cash_payable", cashJson},
                             {"itc_carried_forward", carriedJson}};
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
