#pragma once

#include "core/Clock.h"
#include "core/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A return note raised against a bill, as the bill lists it.
struct NoteRef {
    QString id;
    QString noteNo;
    QDateTime returnDate; // now when the server sent none
    qint64 totalPaise = 0;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<NoteRef> fromJson(const Json& json, const Clock& clock);
};
