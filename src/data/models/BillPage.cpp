/*
 * Reads one page of the bills list: rows from "data", paging from "meta" and whole-query figures
 * from "summary". Each part has its own reader, and their failures are checked together at the
 * end.
 */
#include "data/models/BillPage.h"

#include "data/models/BillJsonReader.h"

std::optional<BillPage> BillPage::fromJson(const Json& json, const Clock& clock) {
    BillJsonReader r(json);
    BillPage page;
    page.items = r.list("data", [&clock](const Json& row) { return BillSummary::fromJson(row, clock); });
    BillJsonReader meta(r.object("meta"));
    page.currentPage = meta.integer("current_page");
    page.lastPage = meta.integer("last_page");
    // "total" is not kept, but it is read so that a wrong type fails the page.
    static_cast<void>(meta.integer("total"));
    BillJsonReader summary(r.object("summary"));
    page.count = summary.integer("count");
    page.totalPaise = summary.integer("total_paise");
    page.cancelledCount = summary.integer("cancelled_count");
    page.dueCount = summary.integer("due_count");
    page.duePaise = summary.integer("due_paise");
    if (r.failed() || meta.failed() || summary.failed())
        return std::nullopt;
    return page;
}
