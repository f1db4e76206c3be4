#pragma once

#include <QString>

#include <optional>

// The local checks of the profile and password dialogs, made before anything is sent; each answers
// the sentence to show, or none when the input may go to the server.
class ProfileChecks {
public:
    static constexpr int kMinPasswordLength = 8;

    // Both texts are trimmed first.
    [[nodiscard]] static std::optional<QString> profileProblem(const QString& name, const QString& email);
    // Texts as typed, checked in this order: something empty, too short, not confirmed.
    [[nodiscard]] static std::optional<QString> passwordProblem(const QString& current, const QString& next,
                                                                const QString& confirmation);
};
