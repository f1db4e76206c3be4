/*
 * Keeps the signed-in session in memory, mirrors the profile into the preferences and keeps the
 * bearer token in the credential store behind a preferences flag. init() must run first: it loads
 * the token and then the profile copy that persistProfile() wrote. Sign-in and registration go
 * through handleAuthResult(), which saves the token, then the profile, then emits. The other
 * account calls turn an answer into a user sentence through sentenceFor(). Every path that ends
 * the session meets in signOutLocally(), reached through sessionRejected() for a refused token or
 * logout() for the user's choice.
 */
#include "services/AuthService.h"

#include "core/Spawn.h"
#include "services/ImageDownscale.h"
#include "services/PrefsValue.h"

#include <QDebug>
#include <QPointer>
#include <QSettings>

namespace {

// Flag that the credential store holds a token; loadToken() asks the store only when this reads
// true.
const QString kTokenSecure = QStringLiteral("auth_token_secure");
// Preferences key where older versions left the token in the clear; loadToken() removes it on
// sight.
const QString kLegacyToken = QStringLiteral("auth_token");
const QString kUserId = QStringLiteral("auth_user_id");
const QString kEmail = QStringLiteral("auth_email");
const QString kName = QStringLiteral("auth_name");
const QString kAvatarUrl = QStringLiteral("auth_avatar_url");

// Avatar pictures are downscaled to this side and re-encoded as JPEG at this quality before
// upload.
constexpr int kAvatarSide = 512;
constexpr int kAvatarQuality = 85;

std::optional<QString> noneIfEmpty(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// This overload and the next return a pointer into the given object, or null when the object is
// absent, not an object, or lacks `key`, so lookups can be chained without checks.
const Json* member(const std::optional<Json>& object, const char* key) {
    if (!object || !object->is_object())
        return nullptr;
    const auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

const Json* member(const Json* object, const char* key) {
    if (!object || !object->is_object())
        return nullptr;
    const auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

// A text value, or none when absent or not a text.
std::optional<QString> textAt(const Json* object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// The `user` object of an answer, or null when there is none or it is not an object.
const Json* userIn(const std::optional<Json>& body) {
    const Json* user = member(body, "user");
    return user && user->is_object() ? user : nullptr;
}

// The user's id as text, whatever JSON type the server used; none when missing, null or empty.
std::optional<QString> idFrom(const Json* user) {
    const Json* id = member(user, "id");
    if (!id || id->is_null())
        return std::nullopt;
    if (id->is_string())
        return noneIfEmpty(QString::fromStdString(id->get<std::string>()));
    // A non-text id is written as compact JSON, so a numeric id 42 becomes "42".
    return noneIfEmpty(QString::fromStdString(id->dump(-1, ' ', false, Json::error_handler_t::replace)));
}

// The server's own sentence: a non-empty `message`, else the first message of the first field of
// `errors`.
std::optional<QString> errorFrom(const std::optional<Json>& body) {
    // For example, {"errors":{"email":["is taken"]}} with no message gives "is taken"; a non-text
    // first entry is dumped as JSON.
    if (const auto message = textAt(body ? &*body : nullptr, "message"); message && !message->isEmpty())
        return message;
    const Json* errors = member(body, "errors");
    if (!errors || !errors->is_object() || errors->empty())
        return std::nullopt;
    const Json& first = errors->begin().value();
    if (!first.is_array() || first.empty())
        return std::nullopt;
    const Json& text = first.front();
    if (text.is_string())
        return QString::fromStdString(text.get<std::string>());
    return QString::fromStdString(text.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace

const QString AuthService::kUnreachable = QStringLiteral(
    "Cannot reach the Quillora server. Check your connection and make sure the backend is deployed.");
const QString AuthService::kServerNeedsUpdate =
    QStringLiteral("This Quillora server needs an update before this version of the app can sign in.");
const QString AuthService::kServerUnavailable =
    QStringLiteral("The Quillora server is unavailable. Please try again shortly.");
const QString AuthService::kSomethingWrong = QStringLiteral("Something went wrong. Please try again.");
const QString AuthService::kNotSignedIn = QStringLiteral("You are not signed in.");
const QString AuthService::kNoInternet = QStringLiteral("No internet connection. Please try again.");
const QString AuthService::kBadPicture = QStringLiteral("Could not open this picture. Choose a photo.");

AuthService::AuthService(QString deviceId, QSettings& prefs, std::unique_ptr<TokenStore> tokenStore,
                         ApiClientOptions apiOptions, QObject* parent)
    : QObject(parent)
    , m_deviceId(std::move(deviceId))
    , m_prefs(prefs)
    , m_tokenStore(std::move(tokenStore))
    , m_api(std::move(apiOptions)) {}

AuthService::~AuthService() = default;

// The token is loaded first, since loadToken() may move a legacy token and set m_sessionKept.
QCoro::Task<void> AuthService::init() {
    m_token = co_await loadToken();
    m_userId = noneIfEmpty(PrefsValue::readText(m_prefs, kUserId));
    m_avatarUrl = noneIfEmpty(PrefsValue::readText(m_prefs, kAvatarUrl));
    // persistProfile() writes empty strings for absent values, so an empty stored id or avatar URL
    // reads back as none, while a stored email or name reads back as an empty text.
    m_email = m_prefs.contains(kEmail) ? std::optional<QString>(PrefsValue::readText(m_prefs, kEmail))
                                       : std::nullopt;
    m_name =
        m_prefs.contains(kName) ? std::optional<QString>(PrefsValue::readText(m_prefs, kName)) : std::nullopt;
}

// A legacy token found here is saved to the store and returned even if that save fails; the
// session then lasts only this run.
QCoro::Task<std::optional<QString>> AuthService::loadToken() {
    if (m_prefs.contains(kLegacyToken)) {
        // Older versions kept the token in the preferences in the clear. It leaves them at once,
        // whether or not the credential store then takes it.
        const QString legacy = PrefsValue::readText(m_prefs, kLegacyToken);
        m_prefs.remove(kLegacyToken);
        m_prefs.sync();
        if (!legacy.isEmpty()) {
            co_await saveToken(legacy);
            co_return legacy;
        }
    }
    // An absent or false flag means there is no token to look for, so the store is never asked.
    if (PrefsValue::readBool(m_prefs, kTokenSecure) != true)
        co_return std::nullopt;
    const TokenStore::ReadResult read = co_await m_tokenStore->read();
    if (read.error) {
        qDebug().noquote() << QStringLiteral("[Auth] could not read the saved token: %1").arg(*read.error);
        co_return std::nullopt;
    }
    if (!read.token || read.token->isEmpty())
        co_return std::nullopt;
    // Only a token that really came from the store counts as kept.
    m_sessionKept = true;
    co_return read.token;
}

QCoro::Task<void> AuthService::saveToken(QString token) {
    // Cleared before the write so that a failed write leaves the session marked as not kept.
    m_sessionKept = false;
    const auto error = co_await m_tokenStore->write(std::move(token));
    if (error) {
        qDebug().noquote() << QStringLiteral("[Auth] could not save the token: %1").arg(*error);
        co_return;
    }
    m_sessionKept = true;
    // The flag is set only after a successful write, so it never points at a token that was not
    // stored.
    m_prefs.setValue(kTokenSecure, true);
    m_prefs.remove(kLegacyToken);
    m_prefs.sync();
}

QCoro::Task<void> AuthService::deleteToken() {
    // The stored secret goes first: if the process stops half-way, what remains is a flag that
    // points at nothing, never a token that no later run would know to delete.
    const auto error = co_await m_tokenStore->remove();
    if (error)
        qDebug().noquote() << QStringLiteral("[Auth] could not delete the saved token: %1").arg(*error);
    m_prefs.remove(kTokenSecure);
    m_prefs.remove(kLegacyToken);
    m_prefs.sync();
}

// Signed out removes every profile key; signed in writes each value, with an absent one stored as
// an empty string.
void AuthService::persistProfile() {
    if (!isLoggedIn()) {
        for (const QString& key : {kUserId, kEmail, kName, kAvatarUrl})
            m_prefs.remove(key);
    } else {
        m_prefs.setValue(kUserId, m_userId.value_or(QString()));
        m_prefs.setValue(kEmail, m_email.value_or(QString()));
        m_prefs.setValue(kName, m_name.value_or(QString()));
        m_prefs.setValue(kAvatarUrl, m_avatarUrl.value_or(QString()));
    }
    m_prefs.sync();
}

// Gives none on success, else a sentence. A status of 0 is unreachable, 404 or 405 means an
// outdated server, and 500 or more means unavailable. Any other status succeeds only when it is
// 2xx and carries a non-empty token. So a 422 with {"message":"Wrong password"} gives that text,
// and a 200 without a token gives kSomethingWrong.
QCoro::Task<std::optional<QString>> AuthService::handleAuthResult(ApiResponse response) {
    const int status = response.status;
    if (status == 0)
        co_return kUnreachable;
    if (status == 404 || status == 405)
        co_return kServerNeedsUpdate;
    if (status >= 500)
        co_return kServerUnavailable;
    const std::optional<QString> token = textAt(response.body ? &*response.body : nullptr, "token");
    if (response.isSuccess() && token && !token->isEmpty()) {
        const Json* user = userIn(response.body);
        m_token = token;
        m_userId = idFrom(user);
        m_email = textAt(user, "email");
        m_name = textAt(user, "name");
        m_avatarUrl = textAt(user, "avatar_url");
        // A fresh sign-in clears the expiry notice and the remembered email of the sign-in page.
        m_sessionExpired = false;
        m_signInAgainEmail.reset();
        // A store failure does not fail the sign-in; the token stays in memory and sessionKept()
        // stays false.
        co_await saveToken(*token);
        persistProfile();
        Q_EMIT signedIn();
        Q_EMIT changed();
        co_return std::nullopt;
    }
    co_return errorFrom(response.body).value_or(kSomethingWrong);
}

// No answer gives the no-internet sentence; any 2xx gives none; otherwise the server's sentence,
// or `fallback` when it gave none.
std::optional<QString> AuthService::sentenceFor(const ApiResponse& response, const QString& fallback) const {
    if (response.status == 0)
        return kNoInternet;
    if (response.isSuccess())
        return std::nullopt;
    return errorFrom(response.body).value_or(fallback);
}

QCoro::Task<std::optional<QString>> AuthService::login(QString email, QString password) {
    ApiResponse response = co_await m_api.login(std::move(email), std::move(password), m_deviceId);
    co_return co_await handleAuthResult(std::move(response));
}

QCoro::Task<std::optional<QString>> AuthService::registerUser(Registration registration) {
    ApiResponse response = co_await m_api.registerUser(std::move(registration), m_deviceId);
    co_return co_await handleAuthResult(std::move(response));
}

QCoro::Task<std::optional<QString>> AuthService::forgotPassword(QString email) {
    const ApiResponse response = co_await m_api.forgotPassword(std::move(email));
    co_return sentenceFor(response, QStringLiteral("Could not send reset code."));
}

QCoro::Task<std::optional<QString>> AuthService::resetPassword(PasswordReset reset) {
    const ApiResponse response = co_await m_api.resetPassword(std::move(reset));
    co_return sentenceFor(response, QStringLiteral("Invalid or expired code."));
}

QCoro::Task<std::optional<QString>> AuthService::changePassword(QString currentPassword,
                                                                QString newPassword) {
    if (!isLoggedIn())
        co_return kNotSignedIn;
    const ApiResponse response =
        co_await m_api.changePassword(std::move(currentPassword), std::move(newPassword), *m_token);
    co_return sentenceFor(response, QStringLiteral("Could not change password."));
}

QCoro::Task<std::optional<QString>> AuthService::updateProfile(ProfileUpdate profile) {
    if (!isLoggedIn())
        co_return kNotSignedIn;
    const ApiResponse response = co_await m_api.updateProfile(std::move(profile), *m_token);
    if (const auto sentence = sentenceFor(response, QStringLiteral("Could not update profile.")))
        co_return sentence;
    // Only the fields the answer carries replace the held ones; the avatar is left as it is.
    if (const Json* user = userIn(response.body)) {
        if (const auto id = idFrom(user))
            m_userId = id;
        if (const auto newName = textAt(user, "name"))
            m_name = newName;
        if (const auto newEmail = textAt(user, "email"))
            m_email = newEmail;
    }
    persistProfile();
    Q_EMIT changed();
    co_return std::nullopt;
}

std::optional<QString> AuthService::applyAvatarResult(const ApiResponse& response, const QString& fallback) {
    if (const auto sentence = sentenceFor(response, fallback))
        return sentence;
    // An answer without `avatar_url` clears the held URL, which is what a removal returns.
    m_avatarUrl = textAt(userIn(response.body), "avatar_url");
    persistProfile();
    Q_EMIT changed();
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> AuthService::uploadAvatar(QByteArray pictureBytes) {
    if (!isLoggedIn())
        co_return kNotSignedIn;
    // Copied before awaiting the downscale, so the upload uses the token current when it started.
    const QString token = *m_token;
    const std::optional<QByteArray> jpeg =
        co_await downscaleToJpeg(std::move(pictureBytes), kAvatarSide, kAvatarQuality);
    if (!jpeg)
        co_return kBadPicture;
    const ApiResponse response = co_await m_api.uploadAvatar(*jpeg, token);
    co_return applyAvatarResult(response, QStringLiteral("Could not upload photo."));
}

QCoro::Task<std::optional<QString>> AuthService::removeAvatar() {
    if (!isLoggedIn())
        co_return kNotSignedIn;
    const ApiResponse response = co_await m_api.deleteAvatar(*m_token);
    co_return applyAvatarResult(response, QStringLiteral("Could not remove photo."));
}

QCoro::Task<void> AuthService::refreshMe() {
    if (!isLoggedIn())
        co_return;
    const QString token = *m_token;
    // The guard lets the coroutine notice that the service was destroyed during the await.
    const QPointer<AuthService> self(this);
    const ApiResponse response = co_await m_api.me(token);
    // The service may have been destroyed while the answer was on its way.
    if (!self)
        co_return;
    if (response.status == 401) {
        co_await sessionRejected(token);
        co_return;
    }
    if (response.status != 200 || !response.body)
        co_return;
    // The session may have changed while the answer was on its way.
    if (m_token != token)
        co_return;
    if (const Json* user = userIn(response.body)) {
        if (const auto id = idFrom(user))
            m_userId = id;
        if (const auto newEmail = textAt(user, "email"))
            m_email = newEmail;
        if (const auto newName = textAt(user, "name"))
            m_name = newName;
        // Unlike email and name, the avatar URL is always replaced, so an absent one clears it.
        m_avatarUrl = textAt(user, "avatar_url");
    }
    persistProfile();
    Q_EMIT changed();
}

QCoro::Task<void> AuthService::sessionRejected(QString token) {
    // A 401 for a token that has already been replaced, for example an old request answered after
    // signing in again, leaves the new session alone.
    if (!m_token || *m_token != token)
        co_return;
    m_sessionExpired = true;
    co_await signOutLocally();
}

SessionRejectedHook AuthService::sessionRejectedHook() {
    // The hook holds only a guarded pointer, so calling it after the service is gone does nothing.
    return [self = QPointer<AuthService>(this)](const QString& token) {
        if (self) {
            // Started, not awaited: the typed call hands its result back while the sign-out runs.
            spawn(self, self->sessionRejected(token));
        }
    };
}

// The memory is cleared first, so persistProfile() sees the user as signed out and removes the
// profile keys.
QCoro::Task<void> AuthService::signOutLocally() {
    m_token.reset();
    m_sessionKept = false;
    m_userId.reset();
    m_email.reset();
    m_name.reset();
    m_avatarUrl.reset();
    co_await deleteToken();
    persistProfile();
    Q_EMIT changed();
}

QCoro::Task<void> AuthService::logout() {
    // The token is copied before signOutLocally() clears it, so the server can still be told which
    // session to end.
    const std::optional<QString> held = isLoggedIn() ? m_token : std::nullopt;
    m_sessionExpired = false;
    co_await signOutLocally();
    // The server is told only after the local sign-out, so a slow or failed network never keeps
    // the user signed in; its answer is ignored.
    if (held) [[maybe_unused]]
        const auto ignored = co_await m_api.logout(held);
}

QCoro::Task<void> AuthService::signInAgainAs(QString email) {
    // Known before the sign-out notifies, so the sign-in page made then already shows it.
    m_signInAgainEmail = noneIfEmpty(email);
    co_await logout();
    Q_EMIT changed();
}
