#pragma once

#include "core/Clock.h"
#include "core/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Reads the fields of one bill or shop object from the server. A missing key is never an error:
// texts fall back to none or a per-field default (an empty text counts as missing), integers to 0
// or a default, dates to none or now, lists and nested objects to empty. A value of the wrong JSON
// type, including a list element that is not an object, marks the read as failed; the record's
// fromJson then gives none.
class BillJsonReader {
public:
    explicit BillJsonReader(const Json& object);

    [[nodiscard]] bool failed() const { return m_failed; }

    // Whether the key holds a value other than JSON null.
    [[nodiscard]] bool has(const char* key) const { return find(key) != nullptr; }

    // None when missing, null or empty; numbers and booleans in their text form.
    [[nodiscard]] std::optional<QString> text(const char* key);
    [[nodiscard]] QString textOr(const char* key, const QString& fallback);

    // A number with its fraction dropped; `fallback` when missing or null.
    [[nodiscard]] qint64 integer(const char* key, qint64 fallback = 0);

    // An ISO-8601 date or date-time in local time; none (or now) when missing or unreadable.
    [[nodiscard]] std::optional<QDateTime> date(const char* key);
    [[nodiscard]] QDateTime dateOrNow(const char* key, const Clock& clock);

    // True only for JSON true.
    [[nodiscard]] bool boolean(const char* key) const;

    // A nested object; an empty object when missing or null.
    [[nodiscard]] const Json& object(const char* key);

    // A nested record read by `read` (a fromJson); its failure fails this read.
    template <typename Read>
    [[nodiscard]] auto record(const char* key, Read read) -> typename decltype(read(Json()))::value_type {
        using T = typename decltype(read(Json()))::value_type;
        std::optional<T> value = read(object(key));
        if (!value) {
            m_failed = true;
            return T{};
        }
        return std::move(*value);
    }

    // A list of objects, each read by `read`; an element that is not an object fails the read.
    template <typename Read>
    [[nodiscard]] auto list(const char* key, Read read)
        -> QList<typename decltype(read(Json()))::value_type> {
        using T = typename decltype(read(Json()))::value_type;
        QList<T> out;
        const Json* value = find(key);
        if (value == nullptr)
            return out;
        if (!value->is_array()) {
            m_failed = true;
            return out;
        }
        for (const Json& element : *value) {
            std::optional<T> item = element.is_object() ? read(element) : std::nullopt;
            if (!item) {
                m_failed = true;
                return {};
            }
            out.append(std::move(*item));
        }
        return out;
    }

private:
    [[nodiscard]] const Json* find(const char* key) const;

    const Json& m_object;
    bool m_failed = false;
};
