/*
 * Reads the profit report all or nothing. The date range is read first, then the totals and the
 * three breakdowns, each row through ProfitRow::fromJson with its own label and key, then the
 * unknown-cost lines. One shared failure flag is checked at the end.
 */
#include "data/models/ProfitReport.h"

#include "data/models/JsonDate.h"
#include "data/models/ProfitJsonReader.h"

std::optional<ProfitReport> ProfitReport::fromJson(const Json& object) {
    ProfitJsonReader r(object);
    // textForm gives "null" for a missing date, and parseJsonDate refuses that, so a missing bound
    // gives none just as a malformed one does.
    const std::optional<QDateTime> from = parseJsonDate(r.textForm("from"));
    const std::optional<QDateTime> to = parseJsonDate(r.textForm("to"));
    if (!from || !to)
        return std::nullopt;
    ProfitReport report;
    report.from = *from;
    report.to = *to;
    report.totals = r.record(
        "totals", [](const Json& totals) { return ProfitRow::fromJson(totals, QStringLiteral("Total")); });
    report.byDay = r.objects("by_day", [](const Json& day) {
        // The date text serves as both label and key, for example "2024-05-01".
        const QString date = ProfitJsonReader(day).textForm("date");
        return ProfitRow::fromJson(day, date, date);
    });
    report.byProduct = r.objects("by_product", [](const Json& product) -> std::optional<ProfitRow> {
        // The name must be a JSON string. Any other type makes this lambda return none, which
        // fails the whole report. The product id may be any scalar and is keyed by its text form.
        ProfitJsonReader p(product);
        const QString name = p.string("name");
        if (p.failed())
            return std::nullopt;
        return ProfitRow::fromJson(product, name, p.textForm("product_id"));
    });
    report.byCategory = r.objects("by_category", [](const Json& category) {
        // A missing or null category becomes the text "null" for both label and key.
        const QString text = ProfitJsonReader(category).textForm("category");
        return ProfitRow::fromJson(category, text, text);
    });
    report.unknownCost = r.objects("unknown_cost", &UnknownCostLine::fromJson);
    if (r.failed())
        return std::nullopt;
    return report;
}
