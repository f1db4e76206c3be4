#pragma once

#include <QDate>
#include <QHashFunctions>
#include <QString>

// A date read from a spreadsheet cell or from text, possibly without a day (an expiry written
// 12/27). Only the calendar date is kept; there is no time of day and no time zone. A month-only
// date always holds day 1 of its month, so two month-only dates of the same month are equal.
class CellDate {
public:
    CellDate() = default;
    explicit CellDate(QDate date, bool hasDay = true)
        : m_date(hasDay || !date.isValid() ? date : QDate(date.year(), date.month(), 1))
        , m_hasDay(hasDay) {}

    [[nodiscard]] QDate date() const { return m_date; }
    [[nodiscard]] bool hasDay() const { return m_hasDay; }

    // "2027-12-31", or "2027-12" without a day; the year is not padded.
    [[nodiscard]] QString toString() const;

    friend bool operator==(const CellDate&, const CellDate&) = default;

private:
    QDate m_date;
    bool m_hasDay = true;
};

inline size_t qHash(const CellDate& value, size_t seed = 0) noexcept {
    return qHashMulti(seed, value.date().toJulianDay(), value.hasDay());
}
