#include "presentation/screens/auth/AuthValidators.h"

#include <QRegularExpression>

std::optional<QString> AuthValidators::email(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Enter your email");
    // One at sign, no white space of any script, and a full stop somewhere after the at sign. \A and \z
    // anchor to the whole text: "$" alone would let a final line break through.
    static const QRegularExpression pattern(QStringLiteral("\\A[^@\\s]+@[^@\\s]+\\.[^@\\s]+\\z"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    if (!pattern.match(trimmed).hasMatch())
        return QStringLiteral("Enter a valid email");
    return std::nullopt;
}

std::optional<QString> AuthValidators::required(const QString& text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("Required");
    return std::nullopt;
}

std::optional<QString> AuthValidators::password(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Enter a password");
    if (text.size() < kMinPasswordLength)
        return QStringLiteral("At least 8 characters");
    return std::nullopt;
}
