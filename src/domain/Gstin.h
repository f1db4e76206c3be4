#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// GST identification numbers: normalising typed input, validating and reading the state code.
class Gstin {
public:
    Gstin() = delete;

    // Upper case with every whitespace character removed (inside the text too).
    [[nodiscard]] static QString normalize(const QString& text);

    // 15 characters of the GSTIN pattern, a known state code and a matching check character.
    // Expects normalised text: lower case or blanks make it invalid.
    [[nodiscard]] static bool isValid(const QString& text);

    // The first two characters when they are a known state code; the rest plays no part.
    [[nodiscard]] static std::optional<QString> stateOf(const QString& text);

    // The check character of the first 14 characters (digits and upper-case letters); a null QChar
    // when there are fewer or one is outside that alphabet.
    [[nodiscard]] static QChar checkChar(QStringView first14);
};
