/*
 * Holds the pure checks the profile screen runs before calling the server. Each check returns the
 * message of the first failed rule in the order written, or nothing when all rules pass.
 */
#include "presentation/screens/profile/ProfileChecks.h"

std::optional<QString> ProfileChecks::profileProblem(const QString& name, const QString& email) {
    if (name.trimmed().isEmpty() || email.trimmed().isEmpty())
        return QStringLiteral("Name and email cannot be empty");
    return std::nullopt;
}

std::optional<QString> ProfileChecks::passwordProblem(const QString& current, const QString& next,
                                                      const QString& confirmation) {
    if (current.isEmpty() || next.isEmpty())
        return QStringLiteral("Please fill in all fields");
    // size() counts UTF-16 code units, so a password built from characters outside the basic plane
    // reaches 8 sooner.
    if (next.size() < kMinPasswordLength)
        return QStringLiteral("The new password needs at least 8 characters");
    if (next != confirmation)
        return QStringLiteral("New passwords do not match");
    return std::nullopt;
}
