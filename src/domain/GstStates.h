#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The GST state codes with their names.
class GstStates {
public:
    GstStates() = delete;

    // Code ("01" to "38", "97") and name, in the order state choices list them.
    [[nodiscard]] static const QList<std::pair<QString, QString>>& names();

    [[nodiscard]] static bool contains(const QString& code);
    [[nodiscard]] static std::optional<QString> nameOf(const QString& code);

    // "27 - Maharashtra"; a code outside the table comes back unchanged.
    [[nodiscard]] static QString label(const QString& code);
};
