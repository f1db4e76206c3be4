#pragma once

#include "core/Clock.h"
#include "core/Json.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// Reads the fields of one accounting document object from the server (parties, ledgers, purchases,
// payments, return notes). Missing values are lenient: texts become none (an empty text too),
// integers 0, dates none, lists empty, and list elements that are not objects are skipped. A value
// of the wrong JSON type (a text where a number belongs, a list where an object belongs) marks the
// whole read as failed; the record's fromJson then gives none instead of a half-read record.
class AccountingJsonReader {
public:
    explicit AccountingJsonReader(const Json& object);

    [[nodiscard]] bool failed() const { return m_failed; }

    // None when missing, null or empty; numbers and booleans in their text form.
    [[nodiscard]] std::optional<QString> text(const char* key);
    [[nodiscard]] QString textOrEmpty(const char* key);
    [[nodiscard]] QString textOr(const char* key, const QString& fallback);

    // A number truncated toward zero; 0 when missing or null.
    [[nodiscard]] qint64 integer(const char* key);

    // An ISO-8601 date or date-time in local time; none when missing or unreadable.
    [[nodiscard]] std::optional<QDateTime> date(const char* key);
    [[nodiscard]] QDateTime dateOrNow(const char* key, const Clock& clock);

    // True only when the value is exactly `expected` (JSON true, or the text "cancelled").
    [[nodiscard]] bool flag(const char* key, const Json& expected) const;

    // A nested object; an empty object when missing or null.
    [[nodiscard]] const Json& object(const char* key);

    // A nested object as a map of its texts and numbers (null, empty and nested values left out).
    [[nodiscard]] QMap<QString, QString> textMap(const char* key);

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

    // The object elements of a list, each read by `read`; other elements are skipped.
    template <typename Read>
    [[nodiscard]] auto objectList(const char* key, Read read)
        -> QList<typename decltype(read(Json()))::value_type> {
        using T = typename decltype(read(Json()))::value_type;
        QList<T> out;
        const Json* list = find(key);
        if (list == nullptr)
            return out;
        if (!list->is_array()) {
            m_failed = true;
            return out;
        }
        for (const Json& element : *list) {
            if (!element.is_object())
                continue;
            std::optional<T> value = read(element);
            if (!value) {
                m_failed = true;
                return {};
            }
            out.append(std::move(*value));
        }
        return out;
    }

private:
    // The value of `key`, or null when it is missing or JSON null.
    [[nodiscard]] const Json* find(const char* key) const;

    const Json& m_object;
    bool m_failed = false;
};
