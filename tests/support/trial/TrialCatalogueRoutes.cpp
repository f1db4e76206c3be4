#include "support/trial/TrialRoutes.h"
#include "support/trial/TrialSeed.h"

#include <QString>

namespace trial {

namespace {

constexpr size_t kMaxResults = 20;

QString folded(const std::string& text) {
    return QString::fromStdString(text).simplified().toCaseFolded();
}

// By barcode: the exact code. By text: entries whose name or maker holds every word of the
// query, names that start with the query first.
FakeReply search(Call& call) {
    Json results = Json::array();
    const std::vector<Json>& entries = catalogue();
    if (const auto barcode = call.request.queryValue("barcode")) {
        for (const Json& entry : entries) {
            if (entry["barcode"] == *barcode)
                results.push_back(entry);
        }
        return FakeReply::json(200, Json{{"results", std::move(results)}});
    }
    const QString query = folded(call.request.queryValue("q").value_or(""));
    if (query.size() < 2)
        return FakeReply::json(200, Json{{"results", std::move(results)}});
    const QStringList words = query.split(QLatin1Char(' '));
    std::vector<const Json*> starts;
    std::vector<const Json*> contains;
    for (const Json& entry : entries) {
        const QString name = folded(entry["name"].get<std::string>());
        const QString haystack = name + QLatin1Char(' ') + folded(entry["manufacturer"].get<std::string>());
        const bool all =
            std::all_of(words.begin(), words.end(), [&](const QString& w) { return haystack.contains(w); });
        if (all)
            (name.startsWith(query) ? starts : contains).push_back(&entry);
    }
    for (const auto* list : {&starts, &contains}) {
        for (const Json* entry : *list) {
            if (results.size() < kMaxResults)
                results.push_back(*entry);
        }
    }
    return FakeReply::json(200, Json{{"results", std::move(results)}});
}

} // namespace

void addCatalogueRoutes(RouteTable& routes) {
    // The catalogue answers with or without a session, as the client may ask before sign-in.
    routes.add("GET", "/medicines/search", Access::Open, search);
}

} // namespace trial
