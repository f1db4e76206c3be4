#pragma once

#include "core/Json.h"
#include "data/models/AccountingJsonReader.h"

#include <QList>

#include <optional>

// One page of a server list (parties, purchases, ...) with the summary of the whole query. Rows
// that are not objects are skipped; a missing "meta" or "summary" counts as empty, so its numbers
// are 0.
template <typename T> struct ApiPage {
    QList<T> items;
    qint64 page = 0;
    qint64 lastPage = 0;
    qint64 totalPaise = 0;
    qint64 count = 0;

    // `read` reads one row (for example Party::fromJson) and gives none when the row is unreadable,
    // which makes the page unreadable too.
    template <typename Read>
    [[nodiscard]] static std::optional<ApiPage> fromJson(const Json& json, Read read) {
        AccountingJsonReader r(json);
        ApiPage result;
        result.items = r.objectList("data", read);
        AccountingJsonReader meta(r.object("meta"));
        result.page = meta.integer("current_page");
        result.lastPage = meta.integer("last_page");
        AccountingJsonReader summary(r.object("summary"));
        result.totalPaise = summary.integer("total_paise");
        result.count = summary.integer("count");
        if (r.failed() || meta.failed() || summary.failed())
            return std::nullopt;
        return result;
    }
};
