/*
 * Converts doubles to hundredths through their shortest fixed decimal text, so paise and basis
 * points share one rounding, and parses typed percentages into basis points.
 */
#include "core/Money.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

std::optional<qint64> hundredths(double value) {
    if (!std::isfinite(value) || std::fabs(value) > Money::kLimit)
        return std::nullopt;
    // Fixed notation without a precision is the shortest text that reads back as `value`.
    std::array<char, 64> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (ec != std::errc())
        return std::nullopt;
    const char* p = buffer.data();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    qint64 whole = 0;
    // With the magnitude at most 1e12, whole × 100 stays far inside qint64.
    for (; p != end && *p != '.'; ++p)
        whole = whole * 10 + (*p - '0');
    // Only three decimals are read, and the third decides the rounding: for 1.005, whole 1 gives
    // 100 plus fractions 0 and 0, and the 5 makes it 101.
    int fraction[3] = {0, 0, 0};
    if (p != end && *p == '.') {
        ++p;
        for (int i = 0; i < 3 && p != end; ++i, ++p)
            fraction[i] = *p - '0';
    }
    qint64 result = whole * 100 + fraction[0] * 10 + fraction[1];
    // Rounding is applied to the magnitude before the sign, so -1.005 gives -101: half away from
    // zero.
    if (fraction[2] >= 5)
        ++result;
    return negative ? -result : result;
}

} // namespace

std::optional<qint64> Money::paise(double rupees) {
    return hundredths(rupees);
}

std::optional<qint64> Money::basisPoints(double percent) {
    return hundredths(percent);
}

std::optional<qint64> Money::basisPointsFromText(const QString& text) {
    QString cleaned = text.trimmed();
    cleaned.remove(QLatin1Char('%'));
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        return 0;
    bool ok = false;
    // QString::toDouble reads the C locale ("12.5") and ignores surrounding blanks.
    const double value = cleaned.toDouble(&ok);
    // Written as a negated range test so that NaN fails it too.
    if (!ok || !(value >= 0 && value <= 100))
        return std::nullopt;
    return basisPoints(value);
}

double Money::roundToPaise(double rupees) {
    const std::optional<qint64> p = paise(rupees);
    // An out-of-bounds value has no paise and is returned as it was.
    return p ? static_cast<double>(*p) / 100.0 : rupees;
}
