#include "support/trial/TrialRoutes.h"

#include "data/models/JsonDate.h"
#include "domain/PackSize.h"

#include <QDate>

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

// The local day of a bill, "yyyy-MM-dd"; empty when its date does not read.
std::string billDay(const Json& bill) {
    const std::optional<QDateTime> at = parseJsonDate(QString::fromStdString(lineText(bill, "bill_date")));
    return at ? at->date().toString(Qt::ISODate).toStdString() : std::string();
}

// Profit of the account's bills from `from` to `to` (local days, both included), worked out from the
// bill lines and the batches' purchase rates as they are now. Cancelled bills are left out.
FakeReply profit(Call& call) {
    const std::string from = call.request.queryValue("from").value_or(std::string());
    const std::string to = call.request.queryValue("to").value_or(std::string());
    const QDate first = QDate::fromString(QString::fromStdString(from), Qt::ISODate);
    const QDate last = QDate::fromString(QString::fromStdString(to), Qt::ISODate);
    if (!first.isValid() || !last.isValid() || from.size() != 10 || to.size() != 10)
        return invalid({{"from", "Give the range as two dates (yyyy-MM-dd)."}});
    if (last < first)
        return invalid({{"to", "The last day is before the first."}});

    Figures total;
    std::map<std::string, Figures> byDay;
    std::vector<std::string> productOrder;
    std::map<std::string, std::pair<std::string, Figures>> byProduct; // product id -> name, figures
    std::map<std::string, Figures> byCategory;
    std::vector<std::string> uncostedOrder;
    std::map<std::string, Uncosted> uncosted; // batch id
    Stock& stock = call.account->stock;
    for (const auto& [billId, bill] : call.account->bills) {
        if (lineText(bill, "status") == "cancelled")
            continue;
        const std::string day = billDay(bill);
        if (day.empty() || day < from || day > to)
            continue;
        for (const Json& item : bill.value("items", Json::array())) {
            const qint64 units = lineInteger(item, "qty_units") - lineInteger(item, "returned_qty");
            if (units <= 0)
                continue;
            const std::string batchId = lineText(item, "batch_id");
            const StockRow* batch = stock.find("batches", batchId);
            const StockRow* product =
                batch ? stock.find("products", lineText(batch->row, "product_id")) : nullptr;
            const qint64 rate = batch ? lineInteger(batch->row, "purchase_rate_paise") : 0;
            std::optional<qint64> cost;
            if (rate >= 1) {
                const qint64 pack = PackSize::pricePack(QString::fromStdString(lineText(item, "unit")),
                                                        int(lineInteger(item, "pack_size")));
                cost = (2 * units * rate + pack) / (2 * pack);
            }
            const qint64 taxable = lineInteger(item, "taxable_paise");
            const qint64 net = lineInteger(item, "total_paise");
            const auto add = [&](Figures& f) {
                f.add(billId, units, taxable, net, cost);
            };
            add(total);
            add(byDay[day]);
            const std::string productId = lineText(item, "product_id");
            if (!byProduct.contains(productId)) {
                productOrder.push_back(productId);
                byProduct[productId].first = lineText(item, "name");
            }
            add(byProduct[productId].second);
            add(byCategory[product ? lineText(product->row, "category") : std::string()]);
            if (!cost) {
                if (!uncosted.contains(batchId)) {
                    uncostedOrder.push_back(batchId);
                    uncosted[batchId] =
                        Uncosted{item.value("product_id", Json(nullptr)), lineText(item, "name"),
                                 item.value("batch_no", Json(nullptr))};
                }
                uncosted[batchId].qty += units;
                uncosted[batchId].revenue += taxable;
            }
        }
    }

    Json days = Json::array();
    for (const auto& [day, figures] : byDay)
        days.push_back(figures.toJson(Json{{"date", day}}));
    Json products = Json::array();
    for (const std::string& id : productOrder) {
        const auto& [name, figures] = byProduct[id];
        products.push_back(figures.toJson(Json{{"product_id", id}, {"name", name}}));
    }
    Json categories = Json::array();
    for (const auto& [category, figures] : byCategory)
        categories.push_back(
            figures.toJson(Json{{"category", category.empty() ? Json(nullptr) : Json(category)}}));
    Json unknown = Json::array();
    for (const std::string& batchId : uncostedOrder) {
        const Uncosted& u = uncosted[batchId];
        unknown.push_back(Json{{"product_id", u.productId},
                               {"batch_id", batchId},
                               {"name", u.name},
                               {"batch_no", u.batchNo},
                               {"qty_units", u.qty},
                               {"revenue_paise", u.revenue}});
    }
    return FakeReply::json(200, Json{{"from", from},
                                     {"to", to},
                                     {"totals", total.toJson(Json::object())},
                                     {"by_day", std::move(days)},
                                     {"by_product", std::move(products)},
                                     {"by_category", std::move(categories)},
                                     {"unknown_cost", std::move(unknown)}});
}

} // namespace

void addReportRoutes(RouteTable& routes) {
    routes.add("GET", "/reports/profit", Access::Account, profit);
}

} // namespace trial
