#pragma once

#include <QString>

#include <optional>

// The texts sent to the support team through the chat: the signature that closes every message, the
// greeting of "Chat with support" and the feedback message.
class SupportMessages {
public:
    static inline const QString kAppVersion = QStringLiteral("1.0.0");
    static const QString kPlatformName;

    // "— name · email", then a line break and "Quillora v1.0.0 (platform)"; a missing or empty name
    // or e-mail is left out.
    [[nodiscard]] static QString signature(const std::optional<QString>& name,
                                           const std::optional<QString>& email);
    [[nodiscard]] static QString chatGreeting(const QString& signature);
    // "Quillora feedback: ★★★☆☆ (3/5)", the message (when any) on its own lines, then the signature.
    [[nodiscard]] static QString feedback(int rating, const QString& message, const QString& signature);
    // "Quillora v1.0.0", the footer of the profile page.
    [[nodiscard]] static QString productLine();
};
