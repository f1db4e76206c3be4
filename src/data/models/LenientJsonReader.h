#pragma once

#include "core/Clock.h"
#include "core/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The reading rules shared by the server's document readers. A missing key (or JSON null) is never an
// error: texts fall back to none (an empty text counts as missing), integers to 0 or a per-field
// default, dates to none or now, nested objects to empty. A value of the wrong JSON type (a text where
// a number belongs, a list where an object belongs) marks the whole read as failed; the record's
// fromJson then gives none instead of a half-read record.
class LenientJsonReader {
public:
    explicit LenientJsonReader(const Json& object);

    [[nodiscard]] bool failed() const { return m_failed; }

    // Whether the key holds a value other than JSON null.
    [[nodiscard]] bool has(const char* key) const { return find(key) != nullptr; }

    // None when missing, null or empty; numbers and booleans in their text form.
    [[nodiscard]] std::optional<QString> text(const char* key);
    [[nodiscard]] QString textOr(const char* key, const QString& fallback);

    // A number truncated toward zero; `fallback` when missing or null.
    [[nodiscard]] qint64 integer(const char* key, qint64 fallback = 0);

    // An ISO-8601 date or date-time in local time; none (or now) when missing or unreadable.
    [[nodiscard]] std::optional<QDateTime> date(const char* key);
    [[nodiscard]] QDateTime dateOrNow(const char* key, const Clock& clock);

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

protected:
    enum class NonObjectElement { Skip, Fail };

    // The value of `key`, or null when it is missing or JSON null.
    [[nodiscard]] const Json* find(const char* key) const;

    // A scalar's text form (booleans as "true"/"false"); none for null, lists and objects.
    [[nodiscard]] static std::optional<QString> scalarText(const Json& value);

    // Marks the whole read as failed (for the stricter rules of a reader built on this one).
    void fail() { m_failed = true; }

    // A list of objects, each read by `read`; a failed element fails the read and gives an empty list.
    template <typename Read>
    [[nodiscard]] auto readList(const char* key, Read read, NonObjectElement nonObject)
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
            if (!element.is_object()) {
                if (nonObject == NonObjectElement::Skip)
                    continue;
                m_failed = true;
                return {};
            }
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
    const Json& m_object;
    bool m_failed = false;
};
