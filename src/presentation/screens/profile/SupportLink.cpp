/*
 * Checks the support number and turns it into a chat link. numberFrom reads the "support_whatsapp"
 * string from a configuration object and keeps it only if isValidNumber accepts it. chatUrl checks
 * the number again, drops a leading "+", and appends the percent-encoded message as the text
 * query.
 */
#include "presentation/screens/profile/SupportLink.h"

#include <QRegularExpression>

bool SupportLink::isValidNumber(const QString& number) {
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("\\+?[0-9]{6,15}")));
    return shape.match(number).hasMatch();
}

std::optional<QString> SupportLink::numberFrom(const std::optional<Json>& config) {
    if (!config || !config->is_object())
        return std::nullopt;
    const auto it = config->find("support_whatsapp");
    if (it == config->end() || !it->is_string())
        return std::nullopt;
    const QString number = QString::fromStdString(it->get<std::string>());
    if (!isValidNumber(number))
        return std::nullopt;
    return number;
}

std::optional<QUrl> SupportLink::chatUrl(const QString& number, const QString& message) {
    if (!isValidNumber(number))
        return std::nullopt;
    // The service takes the international number without its "+".
    QString digits = number;
    if (digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    const QByteArray encoded = "https://" + kChatHost.toLatin1() + '/' + digits.toLatin1() +
                               "?text=" + QUrl::toPercentEncoding(message);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}
