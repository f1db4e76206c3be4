#pragma once

#include <QString>

#include <optional>

// The field rules of the sign-in pages. Each takes the field's text (a null string stands for no text)
// and answers the sentence to show under the field, or none when the text is acceptable. The text itself
// is never changed here; callers trim what they send.
class AuthValidators {
public:
    [[nodiscard]] static std::optional<QString> email(const QString& text);
    [[nodiscard]] static std::optional<QString> required(const QString& text);
    // Counts UTF-16 code units of the untrimmed text, so spaces count.
    [[nodiscard]] static std::optional<QString> password(const QString& text);

    static constexpr int kMinPasswordLength = 8;
};
