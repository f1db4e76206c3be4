/*
 * Normalises, validates and reads GSTINs. isValid checks the shape with a regular expression, the
 * state code through GstStates, and the last character against checkChar, which weights the first
 * fourteen characters over a 36-symbol alphabet.
 */
#include "domain/Gstin.h"

#include "domain/GstStates.h"

#include <QRegularExpression>

namespace {

constexpr QStringView kAlphabet = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace

QString Gstin::normalize(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text.toUpper()) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

bool Gstin::isValid(const QString& text) {
    // Anchored as a whole: a plain "$" would also accept a trailing newline.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{2}[A-Z]{5}[0-9]{4}[A-Z][1-9A-Z]Z[0-9A-Z]")));
    if (!pattern.match(text).hasMatch())
        return false;
    if (!GstStates::contains(text.left(2)))
        return false;
    // The anchored pattern has already fixed the length at 15, so at(14) is in range.
    return text.at(14) == checkChar(QStringView(text).left(14));
}

std::optional<QString> Gstin::stateOf(const QString& text) {
    if (text.size() < 2)
        return std::nullopt;
    const QString code = text.left(2);
    if (!GstStates::contains(code))
        return std::nullopt;
    return code;
}

QChar Gstin::checkChar(QStringView first14) {
    if (first14.size() < 14)
        return {};
    int sum = 0;
    for (int i = 0; i < 14; ++i) {
        const auto value = kAlphabet.indexOf(first14.at(i));
        if (value < 0)
            return {};
        const int product = int(value) * (i % 2 == 0 ? 1 : 2);
        // A product of 36 or more is folded into its two base-36 digits: 35 doubled is 70, which
        // gives 1 + 34.
        sum += product / 36 + product % 36;
    }
    // The outer % 36 turns a sum that is already a multiple of 36 into index 0, not 36.
    return kAlphabet.at((36 - sum % 36) % 36);
}
