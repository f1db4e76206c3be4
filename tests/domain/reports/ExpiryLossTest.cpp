#include "domain/reports/ExpiryLoss.h"

#include "support/QtPrinters.h"
#include "support/ReportRows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::batchIdsOf;
using testsupport::localDateTime;
using testsupport::reportRow;

namespace {

WriteOff lossWriteOff(const char* id, QDate expiry, QDateTime at, qint64 units, qint64 mrpPaise,
                      qint64 costPaise, const char* unit, qint64 packSize) {
    return WriteOff{.batchId = QString::fromLatin1(id),
                    .name = QString::fromLatin1(id),
                    .unit = QString::fromLatin1(unit),
                    .packSize = packSize,
                    .expiry = QDateTime(expiry, QTime(0, 0)),
                    .units = units,
                    .occurredAt = std::move(at),
                    .mrpPaise = mrpPaise,
                    .costPaise = costPaise};
}

// The report at 3 pm on 5 March 2024. Values worked out by hand, (2·qty·rate + p) ÷ 2p.
// Write-offs (valued at today's rates, filed under the month the batch expired in):
//   w1  25 tablets of a strip of 10 at 1000 / 700, expired Jan 2024, written off 2 Mar
//       MRP 50010/20 = 2500, cost 35010/20 = 1750
//   w2  0 units: left out.    w5  -3 units: left out.
//   w3  2 bottles at 11800, no rate, expired Jan 2024, written off 1 Feb: MRP 23600
//   w4  5 capsules of a strip of 10 at 9870 / 7000, expired Dec 2023, written off 4 Mar
//       MRP 98710/20 = 4935 (4935.5 down), cost 70010/20 = 3500
// Current stock (strips, priced one by one):
//   r1  4 at 2100 / 1500, expired 15 Feb: MRP 8400, cost 6000
//   r2  10 at 500 / 350, expired 20 Jan: MRP 5000, cost 3500
//   r3  0 units, expired: nowhere
//   r4  1 at 300 / 200, expiring today (0 days)
//   r8  1 at 700 / 500, in 30 days
//   r5  2 at 1000 / 600, in 31 days
//   r7  3 at 100, no rate, in 90 days
//   r6  5 at 100 / 50, in 91 days: in no window
TEST(ExpiryLossTest, AWorkedReport) {
    const std::vector<WriteOff> writeOffs = {
        lossWriteOff("w3", QDate(2024, 1, 10), localDateTime(2024, 2, 1, 9, 0), 2, 11800, 0, "Bottles", 1),
        lossWriteOff("w1", QDate(2024, 1, 31), localDateTime(2024, 3, 2, 10, 0), 25, 1000, 700, "Tablets",
                     10),
        lossWriteOff("w2", QDate(2024, 1, 31), localDateTime(2024, 3, 3, 10, 0), 0, 1000, 700, "Tablets", 10),
        lossWriteOff("w4", QDate(2023, 12, 20), localDateTime(2024, 3, 4, 10, 0), 5, 9870, 7000, "Capsules",
                     10),
        lossWriteOff("w5", QDate(2023, 12, 20), localDateTime(2024, 3, 4, 11, 0), -3, 9870, 7000, "Capsules",
                     10),
    };
    const std::vector<StockRow> rows = {
        reportRow("r6", "", "r6", "Strips", 1, QDate(2024, 6, 4), 5, 100, 50),
        reportRow("r1", "", "r1", "Strips", 1, QDate(2024, 2, 15), 4, 2100, 1500),
        reportRow("r4", "", "r4", "Strips", 1, QDate(2024, 3, 5), 1, 300, 200),
        reportRow("r7", "", "r7", "Strips", 1, QDate(2024, 6, 3), 3, 100, 0),
        reportRow("r2", "", "r2", "Strips", 1, QDate(2024, 1, 20), 10, 500, 350),
        reportRow("r3", "", "r3", "Strips", 1, QDate(2024, 1, 5), 0, 500, 350),
        reportRow("r5", "", "r5", "Strips", 1, QDate(2024, 4, 5), 2, 1000, 600),
        reportRow("r8", "", "r8", "Strips", 1, QDate(2024, 4, 4), 1, 700, 500),
    };
    const ExpiryLoss loss = ExpiryLoss::build(rows, localDateTime(2024, 3, 5, 15, 0), writeOffs);

    EXPECT_EQ(loss.day, localDateTime(2024, 3, 5, 0, 0));
    ASSERT_EQ(loss.writeOffs.size(), 3u);
    EXPECT_EQ(loss.writeOffs[0].batchId, "w4");
    EXPECT_EQ(loss.writeOffs[1].batchId, "w1");
    EXPECT_EQ(loss.writeOffs[2].batchId, "w3");
    // 2500 + 23600 + 4935; cost 1750 + 3500; the bottles have no rate.
    EXPECT_EQ(loss.writtenOff, (StockValue{3, 32, 31035, 5250, 1, 2, 23600}));
    EXPECT_EQ(loss.expired, (StockValue{2, 14, 13400, 9500}));

    ASSERT_EQ(loss.windows.size(), 3u);
    EXPECT_EQ(loss.windows[0], (ExpiryWindow{30, StockValue{2, 2, 1000, 700}}));
    EXPECT_EQ(loss.windows[1], (ExpiryWindow{60, StockValue{3, 4, 3000, 1900}}));
    EXPECT_EQ(loss.windows[2], (ExpiryWindow{90, StockValue{4, 7, 3300, 1900, 1, 3, 300}}));
    EXPECT_EQ(batchIdsOf(loss.expiringRows), (QStringList{"r4", "r8", "r5", "r7"}));
    EXPECT_EQ(batchIdsOf(loss.expiredRows), (QStringList{"r2", "r1"}));

    // Newest month first; January holds both a write-off and expired stock.
    ASSERT_EQ(loss.months.size(), 3u);
    EXPECT_EQ(loss.months[0],
              (ExpiryMonth{localDateTime(2024, 2, 1, 0, 0), {}, StockValue{1, 4, 8400, 6000}}));
    EXPECT_EQ(loss.months[1],
              (ExpiryMonth{localDateTime(2024, 1, 1, 0, 0), StockValue{2, 27, 26100, 1750, 1, 2, 23600},
                           StockValue{1, 10, 5000, 3500}}));
    EXPECT_EQ(loss.months[2],
              (ExpiryMonth{localDateTime(2023, 12, 1, 0, 0), StockValue{1, 5, 4935, 3500}, {}}));
}

TEST(ExpiryLossTest, NothingLostOrExpiring) {
    const std::vector<StockRow> rows = {
        reportRow("later", "", "later", "Strips", 1, QDate(2025, 1, 1), 10, 100, 50),
        reportRow("gone", "", "gone", "Strips", 1, QDate(2024, 1, 1), 0, 100, 50)};
    const ExpiryLoss loss = ExpiryLoss::build(rows, localDateTime(2024, 3, 5), {});
    EXPECT_TRUE(loss.months.empty());
    EXPECT_EQ(loss.writtenOff, StockValue{});
    EXPECT_EQ(loss.expired, StockValue{});
    EXPECT_TRUE(loss.expiringRows.empty());
    EXPECT_TRUE(loss.expiredRows.empty());
    ASSERT_EQ(loss.windows.size(), 3u);
    for (const ExpiryWindow& w : loss.windows)
        EXPECT_EQ(w.value, StockValue{}) << w.days;
}

} // namespace
