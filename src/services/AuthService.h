#pragma once

#include "services/ApiClient.h"
#include "services/ApiSession.h"
#include "services/PasswordReset.h"
#include "services/ProfileUpdate.h"
#include "services/Registration.h"
#include "services/TokenStore.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QSettings;

// The signed-in session: the bearer token (kept in a TokenStore, never in the preferences), the
// user's profile (copied into the preferences) and the installation id that every sign-in carries.
// The operations that screens call answer a sentence for the user on failure and none on success;
// none of them throws for a server, network or credential-store failure. Emits `changed` after
// every change of the session; init() restores it silently.
//
// A 401 from its own password, profile and photo calls is an ordinary failure; the session ends
// only through sessionRejected(), which refreshMe(), the typed APIs and the sync engine call.
class AuthService : public QObject {
    Q_OBJECT

public:
    // `prefs` must outlive the service.
    AuthService(QString deviceId, QSettings& prefs, std::unique_ptr<TokenStore> tokenStore,
                ApiClientOptions apiOptions = {}, QObject* parent = nullptr);
    ~AuthService() override;

    // Loads the token (moving one left by older versions into the token store) and the profile copy.
    QCoro::Task<void> init();

    [[nodiscard]] const std::optional<QString>& token() const { return m_token; }
    [[nodiscard]] bool isLoggedIn() const { return m_token && !m_token->isEmpty(); }
    [[nodiscard]] const std::optional<QString>& userId() const { return m_userId; }
    [[nodiscard]] const std::optional<QString>& email() const { return m_email; }
    [[nodiscard]] const std::optional<QString>& name() const { return m_name; }
    [[nodiscard]] const std::optional<QString>& avatarUrl() const { return m_avatarUrl; }
    [[nodiscard]] const QString& deviceId() const { return m_deviceId; }
    [[nodiscard]] bool sessionExpired() const { return m_sessionExpired; }
    [[nodiscard]] const std::optional<QString>& signInAgainEmail() const { return m_signInAgainEmail; }
    // Whether the session is kept for the next start: its token went into the credential store (or
    // came from it). False after a sign-in on a computer whose store refused the token; the session
    // then lasts until the program ends, and the token is kept nowhere else.
    [[nodiscard]] bool sessionKept() const { return m_sessionKept; }

    [[nodiscard]] QCoro::Task<std::optional<QString>> login(QString email, QString password);
    [[nodiscard]] QCoro::Task<std::optional<QString>> registerUser(Registration registration);
    [[nodiscard]] QCoro::Task<std::optional<QString>> forgotPassword(QString email);
    [[nodiscard]] QCoro::Task<std::optional<QString>> resetPassword(PasswordReset reset);
    [[nodiscard]] QCoro::Task<std::optional<QString>> changePassword(QString currentPassword,
                                                                     QString newPassword);
    [[nodiscard]] QCoro::Task<std::optional<QString>> updateProfile(ProfileUpdate profile);
    // Never throws: a picture that cannot be read or re-encoded answers a sentence.
    [[nodiscard]] QCoro::Task<std::optional<QString>> uploadAvatar(QByteArray pictureBytes);
    [[nodiscard]] QCoro::Task<std::optional<QString>> removeAvatar();

    // Refreshes the profile from the server when signed in; a 401 ends the session.
    QCoro::Task<void> refreshMe();
    // Ends the session only when `token` is still the current one.
    QCoro::Task<void> sessionRejected(QString token);
    // A hook for typed APIs that starts sessionRejected() without waiting for it; it does nothing
    // once the service is gone.
    [[nodiscard]] SessionRejectedHook sessionRejectedHook();
    // Signs out here, then tells the server.
    QCoro::Task<void> logout();
    // Signs out and keeps `email` (none when empty) for the sign-in page; it is set before the
    // sign-out notifies.
    QCoro::Task<void> signInAgainAs(QString email);

    // The fallback sentences.
    static const QString kUnreachable;
    static const QString kServerNeedsUpdate;
    static const QString kServerUnavailable;
    static const QString kSomethingWrong;
    static const QString kNotSignedIn;
    static const QString kNoInternet;
    static const QString kBadPicture;

Q_SIGNALS:
    void changed();
    // A sign-in or registration has just succeeded (not a session restored by init()); emitted
    // before the `changed` that follows it.
    void signedIn();

private:
    QCoro::Task<std::optional<QString>> loadToken();
    QCoro::Task<void> saveToken(QString token);
    QCoro::Task<void> deleteToken();
    void persistProfile();
    QCoro::Task<std::optional<QString>> handleAuthResult(ApiResponse response);
    std::optional<QString> sentenceFor(const ApiResponse& response, const QString& fallback) const;
    std::optional<QString> applyAvatarResult(const ApiResponse& response, const QString& fallback);
    QCoro::Task<void> signOutLocally();

    QString m_deviceId;
    QSettings& m_prefs;
    std::unique_ptr<TokenStore> m_tokenStore;
    ApiClient m_api;

    std::optional<QString> m_token;
    std::optional<QString> m_userId;
    std::optional<QString> m_email;
    std::optional<QString> m_name;
    std::optional<QString> m_avatarUrl;
    bool m_sessionExpired = false;
    bool m_sessionKept = false;
    std::optional<QString> m_signInAgainEmail;
};
