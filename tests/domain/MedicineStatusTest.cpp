/*
 * Checks MedicineStatus::of, which classes a batch as expired, expiring or ok against a warning
 * window in days, and reports days left and low stock. Days left are counted in calendar days from
 * a FixedClock or a given date, so the time of day and daylight-saving shifts do not change them.
 * batchExpiring builds one batch with a chosen expiry, quantity and threshold.
 */
#include "domain/MedicineStatus.h"

#include "core/Clock.h"
#include "domain/Medicine.h"

#include "support/MedicineBuilder.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::localDateTime;
using testsupport::ScopedTimeZone;

namespace {

Medicine batchExpiring(QDateTime expiry, int quantity = 20, int threshold = 10) {
    return testsupport::MedicineBuilder("b1")
        .name("Paracetamol")
        .quantity(quantity)
        .unit("Tablets")
        .threshold(threshold)
        .expiry(expiry);
}

} // namespace

TEST(MedicineStatusTest, ExpiryStateAndDaysLeft) {
    const FixedClock clock(localDateTime(2025, 6, 15, 18, 30));
    const struct {
        QDateTime expiry;
        qint64 daysLeft;
        ExpiryState state;
    } cases[] = {
        {localDateTime(2025, 6, 15, 0, 0), 0, ExpiryState::expiring},
        {localDateTime(2025, 6, 15, 23, 59), 0, ExpiryState::expiring},
        {localDateTime(2025, 7, 15, 0, 0), 30, ExpiryState::expiring},
        {localDateTime(2025, 7, 15, 23, 59), 30, ExpiryState::expiring},
        {localDateTime(2025, 7, 16, 0, 0), 31, ExpiryState::ok},
        {localDateTime(2025, 6, 14, 23, 59), -1, ExpiryState::expired},
        {localDateTime(2024, 6, 15, 12, 0), -365, ExpiryState::expired},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expiry.toString(Qt::ISODate).toStdString());
        const MedicineStatus status = MedicineStatus::of(batchExpiring(c.expiry), 30, clock);
        EXPECT_EQ(status.daysLeft, c.daysLeft);
        EXPECT_EQ(status.state, c.state);
    }
    // A zero window still counts expiry today as expiring; tomorrow is ok.
    EXPECT_EQ(MedicineStatus::of(batchExpiring(localDateTime(2025, 6, 15)), 0, clock).state,
              ExpiryState::expiring);
    EXPECT_EQ(MedicineStatus::of(batchExpiring(localDateTime(2025, 6, 16)), 0, clock).state, ExpiryState::ok);
}

TEST(MedicineStatusTest, DaysLeftCountsCalendarDaysAcrossDaylightSaving) {
    ScopedTimeZone london("Europe/London");
    // Clocks go forward on 30 March 2025: 25 March to 4 April is an hour short of ten 24-hour days.
    const FixedClock spring(localDateTime(2025, 3, 25, 9, 0));
    const MedicineStatus status =
        MedicineStatus::of(batchExpiring(QDateTime(QDate(2025, 4, 4), QTime(0, 0))), 9, spring);
    // The 23-hour day still counts as a whole day, giving 10. That is past the 9-day window, so
    // the state is ok.
    EXPECT_EQ(status.daysLeft, 10);
    EXPECT_EQ(status.state, ExpiryState::ok);

    const FixedClock autumn(localDateTime(2025, 10, 20, 9, 0));
    EXPECT_EQ(
        MedicineStatus::of(batchExpiring(QDateTime(QDate(2025, 10, 30), QTime(0, 0))), 9, autumn).daysLeft,
        10);
    // An expiry late on the previous calendar day counts as -1, whatever the hour.
    EXPECT_EQ(
        MedicineStatus::of(batchExpiring(QDateTime(QDate(2025, 10, 19), QTime(23, 0))), 9, autumn).daysLeft,
        -1);
}

TEST(MedicineStatusTest, LowStock) {
    const QDate today(2025, 6, 15);
    const QDateTime expiry = localDateTime(2026, 1, 1);
    const struct {
        int quantity;
        std::optional<qint64> productQty;
        bool low;
    } cases[] = {
        {10, std::nullopt, true}, {11, std::nullopt, false},
        {0, std::nullopt, true},  {-3, std::nullopt, true},
        {2, 50, false},           {50, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        EXPECT_EQ(
            MedicineStatus::of(batchExpiring(expiry, c.quantity, 10), 30, today, c.productQty).isLowStock,
            c.low);
    }
}
