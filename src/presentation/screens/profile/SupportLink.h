#pragma once

#include "core/Json.h"

#include <QString>
#include <QUrl>

#include <optional>

// The support chat link. The number comes from the server's configuration, so it is accepted only in
// one shape (an optional "+" and 6 to 15 digits) and the link is always built on the fixed https
// address of the click-to-chat service, with the message percent-encoded ("+" included).
class SupportLink {
public:
    static inline const QString kChatHost = QStringLiteral("wa.me");
    static inline const QString kNotAvailable =
        QStringLiteral("Support chat is not available right now. Please try again later.");
    static inline const QString kCouldNotOpen = QStringLiteral("Could not open WhatsApp.");

    [[nodiscard]] static bool isValidNumber(const QString& number);
    // The text under "support_whatsapp" of the configuration answer when it is a valid number.
    [[nodiscard]] static std::optional<QString> numberFrom(const std::optional<Json>& config);
    // https://wa.me/<digits>?text=<message>; none for a number that is not valid.
    [[nodiscard]] static std::optional<QUrl> chatUrl(const QString& number, const QString& message);
};
