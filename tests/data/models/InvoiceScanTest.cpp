/*
 * Checks that InvoiceScan::fromJson reads a scan record field by field and never fails, whatever
 * the input holds. Each case is turned into one line by describe and compared as text, so a
 * failure message shows every field that reads differently. A second table checks the status
 * predicates isDone, isFailed and isPending, including the status taken when none is given.
 */
#include "data/models/InvoiceScan.h"

#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// Every field on one line, so a table of cases compares and prints plainly.
std::string describe(const InvoiceScan& s) {
    // Absent text prints as a bare dash and present text in quotes, so an empty string would print
    // as two quotes; the expected lines rely on this to tell a value read as none from an empty
    // one.
    auto text = [](const std::optional<QString>& t) {
        return t ? '"' + t->toStdString() + '"' : std::string("-");
    };
    // Booleans print through std::to_string as 0 or 1, and the expected created time shows the
    // local wall time with no offset, so that part of the line depends on the zone the test sets.
    return "id=" + std::to_string(s.id) + " status=" + s.status.toStdString() + " error=" + text(s.error) +
           " result=" + (s.result ? s.result->dump() : "-") + " retrying=" + std::to_string(s.retrying) +
           " canRetry=" + std::to_string(s.canRetry) + " file=" + text(s.fileName) +
           " supplier=" + text(s.supplierName) + " invoice=" + text(s.invoiceNo) +
           " items=" + (s.itemsCount ? std::to_string(*s.itemsCount) : "-") +
           " created=" + (s.createdAt ? s.createdAt->toString(Qt::ISODate).toStdString() : "-");
}

} // namespace

TEST(InvoiceScanTest, ReadsEveryKeyAndNeverFailsOnAMissingOrMistypedOne) {
    // Pins the local zone so the complete case's created time is fixed: 04:30 UTC plus this zone's
    // five and a half hours gives the expected 10:00.
    testsupport::ScopedTimeZone zone("Asia/Kolkata");
    struct Case {
        const char* name;
        Json json;
        std::string expected;
    };
    // An unknown key such as error_code is ignored. A missing, empty or mistyped status reads as
    // failed. Reals lose their fraction (12.9 gives 12, 4.6 gives 4). The flags are set only by a
    // JSON true, not by "true" or 1. An id or count out of integer range reads as none, just as a
    // mistyped one does.
    const Case cases[] = {
        {"complete",
         Json::parse(R"({"id":41,"status":"done","error":null,"result":{"items":[]},"retrying":false,
            "can_retry":false,"file_name":"bill.pdf","supplier_name":"Shree Balaji","invoice_no":"SB/12",
            "items_count":3,"created_at":"2026-03-10T04:30:00Z","error_code":"x"})"),
         R"(id=41 status=done error=- result={"items":[]} retrying=0 canRetry=0 file="bill.pdf" supplier="Shree Balaji" invoice="SB/12" items=3 created=2026-03-10T10:00:00)"},
        {"empty object", Json::object(),
         "id=0 status=failed error=- result=- retrying=0 canRetry=0 file=- supplier=- invoice=- items=- "
         "created=-"},
        {"not an object", Json::array({1, 2}),
         "id=0 status=failed error=- result=- retrying=0 canRetry=0 file=- supplier=- invoice=- items=- "
         "created=-"},
        {"failed with its sentence",
         Json::parse(R"({"id":7,"status":"failed","error":"Too blurred.","can_retry":true})"),
         R"(id=7 status=failed error="Too blurred." result=- retrying=0 canRetry=1 file=- supplier=- invoice=- items=- created=-)"},
        {"numbers made whole", Json::parse(R"({"id":12.9,"status":"queued","items_count":4.6})"),
         "id=12 status=queued error=- result=- retrying=0 canRetry=0 file=- supplier=- invoice=- items=4 "
         "created=-"},
        {"flags only when boolean true",
         Json::parse(R"({"id":3,"status":"queued","retrying":"true","can_retry":1})"),
         "id=3 status=queued error=- result=- retrying=0 canRetry=0 file=- supplier=- invoice=- items=- "
         "created=-"},
        {"retrying", Json::parse(R"({"id":3,"status":"queued","retrying":true})"),
         "id=3 status=queued error=- result=- retrying=1 canRetry=0 file=- supplier=- invoice=- items=- "
         "created=-"},
        {"mistyped texts read as none",
         Json::parse(R"({"id":"12","status":5,"error":["x"],"result":"text","file_name":9,
            "supplier_name":{"a":1},"invoice_no":false,"items_count":"3","created_at":12})"),
         "id=0 status=failed error=- result=- retrying=0 canRetry=0 file=- supplier=- invoice=- items=- "
         "created=-"},
        {"empty texts read as none",
         Json::parse(R"({"id":5,"status":"","error":"","file_name":"","created_at":"soon"})"),
         "id=5 status=failed error=- result=- retrying=0 canRetry=0 file=- supplier=- invoice=- items=- "
         "created=-"},
        {"a number beyond the integers", Json::parse(R"({"id":1e300,"items_count":18446744073709551615})"),
         "id=0 status=failed error=- result=- retrying=0 canRetry=0 file=- supplier=- invoice=- items=- "
         "created=-"},
    };
    for (const Case& c : cases) {
        // Labels any failure inside the loop with the case name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(InvoiceScan::fromJson(c.json)), c.expected);
    }
}

// A status counts as settled only when it is exactly done or failed; every other text, including
// one the model does not know such as archived, counts as pending.
TEST(InvoiceScanTest, OnlyDoneAndFailedAreSettled) {
    struct Case {
        const char* status;
        bool done;
        bool failed;
        bool pending;
    };
    const Case cases[] = {
        {"done", true, false, false},       {"failed", false, true, false},   {"queued", false, false, true},
        {"processing", false, false, true}, {"archived", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const InvoiceScan scan = InvoiceScan::fromJson(Json{{"status", c.status}});
        EXPECT_EQ(scan.isDone(), c.done);
        EXPECT_EQ(scan.isFailed(), c.failed);
        EXPECT_EQ(scan.isPending(), c.pending);
    }
    // A missing status falls back to failed, so such a scan is settled and not pending.
    EXPECT_TRUE(InvoiceScan::fromJson(Json::object()).isFailed())
        << "a scan without a status counts as failed";
}
