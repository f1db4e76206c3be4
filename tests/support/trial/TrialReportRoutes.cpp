#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialRoutes.h"

#include "domain/PackSize.h"

#include <QDate>

#include <algorithm>
#include <map>
#include <set>

namespace trial {

namespace {

std::string lineText(const Json& row, const char* key) {
    return textField(row, key).value_or(std::string());
}

qint64 lineInteger(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// What one group of sold lines (the whole range, a day, a medicine, a category) adds up to.
struct Figures {
    qint64 qty = 0;
    qint64 revenue = 0; // taxable value: excluding GST, after discount
    qint64 sales = 0;   // including GST
    qint64 costedRevenue = 0;
    qint64 cost = 0;
    qint64 unknownQty = 0;
    qint64 unknownRevenue = 0;
    std::set<std::string> bills;

    // A return counts with negative units and money and an empty bill id.
    void add(const std::string& billId, qint64 units, qint64 taxable, qint64 net,
             std::optional<qint64> lineCost) {
        qty += units;
        revenue += taxable;
        sales += net;
        if (lineCost) {
            costedRevenue += taxable;
            cost += *lineCost;
        } else {
            unknownQty += units;
            unknownRevenue += taxable;
        }
        if (!billId.empty())
            bills.insert(billId);
    }

    [[nodiscard]] Json toJson(Json keys) const {
        const qint64 profit = costedRevenue - cost;
        Json margin(nullptr);
        if (costedRevenue > 0) {
            // Rounded half away from zero.
            const qint64 twice = 2 * profit * 10000;
            margin = (twice + (profit < 0 ? -costedRevenue : costedRevenue)) / (2 * costedRevenue);
        }
        keys["qty_units"] = qty;
        keys["revenue_paise"] = revenue;
        keys["sales_paise"] = sales;
        keys["costed_revenue_paise"] = costedRevenue;
        keys["cost_paise"] = cost;
        keys["profit_paise"] = profit;
        keys["margin_bp"] = margin;
        keys["unknown_cost_qty_units"] = unknownQty;
        keys["unknown_cost_revenue_paise"] = unknownRevenue;
        keys["bills"] = qint64(bills.size());
        return keys;
    }
};

// A sold batch without a purchase rate.
struct Uncosted {
    Json productId;
    std::string name;
    Json batchNo;
    qint64 qty = 0;
    qint64 revenue = 0;
};

// The local day of a stored date, "yyyy-MM-dd"; empty when it does not read.
std::string reportDay(const Json& row, const char* key) {
    const std::optional<QDate> day = storedDay(row, key);
    return day ? day->toString(Qt::ISODate).toStdString() : std::string();
}

// Adds up sold and returned lines by day, medicine and category at the batches' purchase rates.
class ProfitBook {
public:
    explicit ProfitBook(Stock& stock)
        : m_stock(stock) {}

    // `units` of `line` (a bill line, or a returned line when its bill line is unknown) on `day`:
    // positive for a sale on bill `billId`, negative for a return (no bill).
    void count(const std::string& day, const std::string& billId, const Json& line, qint64 units,
               qint64 taxable, qint64 net) {
        if (units == 0)
            return;
        const std::string batchId = lineText(line, "batch_id");
        const StockRow* batch = m_stock.find("batches", batchId);
        const StockRow* product =
            batch ? m_stock.find("products", lineText(batch->row, "product_id")) : nullptr;
        const qint64 rate = batch ? lineInteger(batch->row, "purchase_rate_paise") : 0;
        std::optional<qint64> cost;
        if (rate >= 1) {
            // A returned unit takes back the cost a sold one added.
            const qint64 pack = PackSize::pricePack(QString::fromStdString(lineText(line, "unit")),
                                                    int(lineInteger(line, "pack_size")));
            const qint64 whole = units < 0 ? -units : units;
            const qint64 rounded = (2 * whole * rate + pack) / (2 * pack);
            cost = units < 0 ? -rounded : rounded;
        }
        const auto add = [&](Figures& f) {
            f.add(billId, units, taxable, net, cost);
        };
        add(m_total);
        add(m_byDay[day]);
        const std::string productId = lineText(line, "product_id");
        auto& [name, figures] = m_byProduct[productId];
        if (name.empty())
            name = lineText(line, "name");
        add(figures);
        add(m_byCategory[product ? lineText(product->row, "category") : std::string()]);
        if (!cost) {
            if (!m_uncosted.contains(batchId)) {
                m_uncostedOrder.push_back(batchId);
                m_uncosted[batchId] = Uncosted{line.value("product_id", Json(nullptr)),
                                               lineText(line, "name"), line.value("batch_no", Json(nullptr))};
            }
            m_uncosted[batchId].qty += units;
            m_uncosted[batchId].revenue += taxable;
        }
    }

    [[nodiscard]] Json report(const std::string& from, const std::string& to) const {
        Json days = Json::array();
        for (const auto& [day, figures] : m_byDay)
            days.push_back(figures.toJson(Json{{"date", day}}));
        // Medicines by profit, highest first.
        std::vector<Json> products;
        for (const auto& [id, entry] : m_byProduct)
            products.push_back(entry.second.toJson(Json{{"product_id", id}, {"name", entry.first}}));
        std::stable_sort(products.begin(), products.end(), [](const Json& a, const Json& b) {
            const qint64 pa = a["profit_paise"].get<qint64>();
            const qint64 pb = b["profit_paise"].get<qint64>();
            return pa != pb ? pa > pb : a["name"].get<std::string>() < b["name"].get<std::string>();
        });
        Json categories = Json::array();
        for (const auto& [category, figures] : m_byCategory)
            categories.push_back(
                figures.toJson(Json{{"category", category.empty() ? Json(nullptr) : Json(category)}}));
        Json unknown = Json::array();
        for (const std::string& batchId : m_uncostedOrder) {
            const Uncosted& u = m_uncosted.at(batchId);
            if (u.qty == 0 && u.revenue == 0)
                continue; // every unit came back
            unknown.push_back(Json{{"product_id", u.productId},
                                   {"batch_id", batchId},
                                   {"name", u.name},
                                   {"batch_no", u.batchNo},
                                   {"qty_units", u.qty},
                                   {"revenue_paise", u.revenue}});
        }
        return Json{{"from", from},
                    {"to", to},
                    {"totals", m_total.toJson(Json::object())},
                    {"by_day", std::move(days)},
                    {"by_product", Json(products)},
                    {"by_category", std::move(categories)},
                    {"unknown_cost", std::move(unknown)}};
    }

private:
    Stock& m_stock;
    Figures m_total;
    std::map<std::string, Figures> m_byDay;
    std::map<std::string, std::pair<std::string, Figures>> m_byProduct; // product id -> name, figures
    std::map<std::string, Figures> m_byCategory;
    std::vector<std::string> m_uncostedOrder;
    std::map<std::string, Uncosted> m_uncosted; // batch id
};

// Profit of the account's sales from `from` to `to` (local days, both included), worked out from the
// bill lines and the batches' purchase rates as they are now. Cancelled bills are left out. A credit
// note counts on its own day: its lines take their revenue (the note's taxable value) and the cost of
// their units back out, as the month's GST return takes them out of its sales. So revenue over a month
// is the return's net taxable value of sales.
FakeReply profit(Call& call) {
    const std::string from = call.request.queryValue("from").value_or(std::string());
    const std::string to = call.request.queryValue("to").value_or(std::string());
    const QDate first = QDate::fromString(QString::fromStdString(from), Qt::ISODate);
    const QDate last = QDate::fromString(QString::fromStdString(to), Qt::ISODate);
    if (!first.isValid() || !last.isValid() || from.size() != 10 || to.size() != 10)
        return invalid({{"from", "Give the range as two dates (yyyy-MM-dd)."}});
    if (last < first)
        return invalid({{"to", "The last day is before the first."}});

    const Account& account = *call.account;
    ProfitBook book(call.account->stock);
    const auto inRange = [&](const std::string& day) {
        return !day.empty() && day >= from && day <= to;
    };
    for (const auto& [billId, bill] : account.bills) {
        const std::string day = reportDay(bill, "bill_date");
        if (lineText(bill, "status") == "cancelled" || !inRange(day))
            continue;
        for (const Json& item : bill.value("items", Json::array()))
            book.count(day, billId, item, lineInteger(item, "qty_units"), lineInteger(item, "taxable_paise"),
                       lineInteger(item, "total_paise"));
    }
    for (const auto& [noteId, note] : account.notes) {
        const std::string day = reportDay(note, "return_date");
        if (lineText(note, "kind") != "credit_note" || lineText(note, "status") == "cancelled" ||
            !inRange(day))
            continue;
        const Json* bill = billOfCreditNote(account, note);
        for (const Json& item : note.value("items", Json::array())) {
            const Json* sold = returnedBillLine(bill, item);
            book.count(day, std::string(), sold ? *sold : item, -lineInteger(item, "qty"),
                       -lineInteger(item, "taxable_paise"), -lineInteger(item, "total_paise"));
        }
    }
    return FakeReply::json(200, book.report(from, to));
}

} // namespace

void addReportRoutes(RouteTable& routes) {
    routes.add("GET", "/reports/profit", Access::Account, profit);
}

} // namespace trial
