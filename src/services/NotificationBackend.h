#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

// Thrown by a NotificationBackend when it cannot do what it was asked.
class NotificationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's local-notification facility: notifications are scheduled by id for a moment and
// shown then by the platform; scheduling an id again replaces it. NotificationService is its only
// caller. Failures throw NotificationError.
class NotificationBackend {
public:
    struct AppInfo {
        QString appName;        // "Quillora"
        QString appUserModelId; // Windows' application user model id
        QString activatorGuid;  // Windows' notification activator
    };

    virtual ~NotificationBackend() = default;

    // Sets the facility up; called once before any other call.
    virtual void initialise(const AppInfo& app) = 0;
    // Asks for permission where the platform needs it; true when notifications may be shown.
    virtual bool requestPermissions() = 0;
    // After initialise(): why notifications will not be shown on this computer (a sentence for the
    // user), or none when they can be.
    [[nodiscard]] virtual std::optional<QString> unavailableReason() const { return std::nullopt; }
    // Removes the scheduled (or shown) notification with this id; an unknown id is no error.
    // Fails before initialise().
    virtual void cancel(int id) = 0;
    // Shows `title` and `body` at `when`. A moment that is not in the future is refused.
    virtual void schedule(int id, const QString& title, const QString& body, const QDateTime& when) = 0;
};
