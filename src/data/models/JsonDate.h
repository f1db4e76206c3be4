#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The server's date texts. A plain date ("2024-05-01") is that local calendar day at midnight; a
// date-time ("2024-05-01T18:30:00Z", "2024-05-01 18:30:00.123456+05:30") is an instant shown in local
// time, and one without a zone is already local. Impossible dates and times give none; nothing is
// rolled over into the next day or month.
[[nodiscard]] std::optional<QDateTime> parseJsonDate(const QString& text);
