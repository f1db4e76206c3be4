#include "core/JsonText.h"

#include <cmath>
#include <limits>

std::optional<QString> jsonNumberText(const Json& value) {
    if (value.is_number_integer())
        return value.is_number_unsigned() ? QString::number(value.get<quint64>())
                                          : QString::number(value.get<qint64>());
    if (!value.is_number_float())
        return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d))
        return std::nullopt;
    // nlohmann writes the shortest text that reads back to the same double, but keeps ".0" on
    // whole values; the server's integers sometimes arrive as reals.
    QString text = QString::fromStdString(value.dump());
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

std::optional<qint64> jsonTruncatedInteger(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<quint64>();
        if (u > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(u);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (!value.is_number_float())
        return std::nullopt;
    const double d = std::trunc(value.get<double>());
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(d);
}
