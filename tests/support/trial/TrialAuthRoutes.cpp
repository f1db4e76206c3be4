/*
 * Serves the trial server's account routes: sign-in, registration, sign-out, password reset and
 * change, profile edits and avatar photos. Each handler reads the body through Call and answers
 * field errors or a message when validation fails. Otherwise it changes the in-memory store and
 * sets call.changed. Sign-in and registration both end in signedIn, which opens a session and
 * answers its token with the user. The handlers registered under Access::Account dereference
 * call.account without checking it.
 */
#include "support/trial/TrialRoutes.h"
#include "support/trial/TrialSeed.h"

namespace trial {

namespace {

// Used by registration, reset and change alike; the error texts spell out the same 8.
constexpr size_t kMinPasswordLength = 8;

bool looksLikeEmail(const std::string& email) {
    const std::string e = normalEmail(email);
    const auto at = e.find('@');
    return at != std::string::npos && at > 0 && e.find('.', at) != std::string::npos &&
           e.find(' ') == std::string::npos && e.back() != '.';
}

// Strips spaces, tabs, CR and LF at both ends; text made only of these becomes empty.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// status is 200 for a sign-in and 201 for a new registration.
FakeReply signedIn(Call& call, Account& account, int status) {
    const std::string token = call.store.openSession(account.id);
    call.changed = true;
    return FakeReply::json(status, Json{{"token", token}, {"user", account.userJson()}});
}

FakeReply login(Call& call) {
    const Json body = call.body();
    const std::string email = textField(body, "email").value_or("");
    const std::string password = textField(body, "password").value_or("");
    // Either field missing gives one combined error, reported under email.
    if (email.empty() || password.empty())
        return invalid({{"email", "Enter your e-mail and password."}});
    Account* account = call.store.accountByEmail(email);
    // An unknown address and a wrong password get the same 401 text.
    if (!account || !account->passwordIs(password))
        return message(401, "Incorrect e-mail or password.");
    return signedIn(call, *account, 200);
}

FakeReply registerAccount(Call& call) {
    const Json body = call.body();
    const std::string name = trimmed(textField(body, "name").value_or(""));
    const std::string email = normalEmail(textField(body, "email").value_or(""));
    const std::string password = textField(body, "password").value_or("");
    const std::string phone = trimmed(textField(body, "phone").value_or(""));
    std::vector<std::pair<std::string, std::string>> errors;
    if (name.empty())
        errors.emplace_back("name", "Enter your name.");
    // The duplicate check runs only for an address that looks valid, so email gets at most one
    // error.
    if (!looksLikeEmail(email))
        errors.emplace_back("email", "Enter a valid e-mail address.");
    else if (call.store.accountByEmail(email))
        errors.emplace_back("email", "This e-mail is already registered.");
    // The length is counted in bytes of the UTF-8 text, not in characters.
    if (password.size() < kMinPasswordLength)
        errors.emplace_back("password", "The password must be at least 8 characters.");
    if (!errors.empty())
        return invalid(errors);
    Account& account = call.store.addAccount(name, email, password, phone);
    return signedIn(call, account, 201);
}

FakeReply me(Call& call) {
    return FakeReply::json(200, Json{{"user", call.account->userJson()}});
}

FakeReply logout(Call& call) {
    call.store.closeSession(call.token);
    call.changed = true;
    return message(200, "Signed out.");
}

FakeReply forgotPassword(Call& call) {
    const std::string email = normalEmail(textField(call.body(), "email").value_or(""));
    if (!looksLikeEmail(email))
        return invalid({{"email", "Enter a valid e-mail address."}});
    if (call.store.accountByEmail(email)) {
        // A repeated request replaces the pending code for that address, and the code is also
        // passed to the console callback when one is set.
        call.store.resets[email] = kResetCode;
        call.changed = true;
        if (call.console)
            call.console("[trial] reset code for " + email + ": " + kResetCode);
    }
    // The same answer whether or not the address is known, so it cannot be probed.
    return message(200, "If this e-mail is registered, a reset code is on its way.");
}

FakeReply resetPassword(Call& call) {
    const Json body = call.body();
    const std::string email = normalEmail(textField(body, "email").value_or(""));
    const std::string code = trimmed(textField(body, "code").value_or(""));
    const std::string password = textField(body, "password").value_or("");
    const auto it = call.store.resets.find(email);
    Account* account = call.store.accountByEmail(email);
    // An unknown address, no pending code and a wrong code all give the same error. The code is
    // checked before the password length, so a wrong code with a short password reports only the
    // code.
    if (it == call.store.resets.end() || it->second != code || !account)
        return invalid({{"code", "Invalid or expired code."}});
    if (password.size() < kMinPasswordLength)
        return invalid({{"password", "The password must be at least 8 characters."}});
    account->setPassword(password);
    // The code works once, and every session of the account is closed, so the user must sign in
    // again with the new password.
    call.store.resets.erase(it);
    call.store.closeAllSessions(account->id);
    call.changed = true;
    return message(200, "Your password has been reset. Sign in with the new one.");
}

FakeReply changePassword(Call& call) {
    const Json body = call.body();
    const std::string current = textField(body, "current_password").value_or("");
    const std::string password = textField(body, "password").value_or("");
    // The current password is checked first, so a wrong one hides a new password that is too
    // short.
    if (!call.account->passwordIs(current))
        return invalid({{"current_password", "The current password is not correct."}});
    if (password.size() < kMinPasswordLength)
        return invalid({{"password", "The password must be at least 8 characters."}});
    call.account->setPassword(password);
    call.changed = true;
    return message(200, "Password changed.");
}

FakeReply updateProfile(Call& call) {
    const Json body = call.body();
    const std::optional<std::string> name = textField(body, "name");
    const std::optional<std::string> email = textField(body, "email");
    std::vector<std::pair<std::string, std::string>> errors;
    // Only fields present in the body are checked and changed, and a name made only of blanks is
    // refused.
    if (name && trimmed(*name).empty())
        errors.emplace_back("name", "Enter your name.");
    if (email) {
        // Keeping one's own address passes, because the match found is the same account.
        const Account* other = call.store.accountByEmail(*email);
        if (!looksLikeEmail(*email))
            errors.emplace_back("email", "Enter a valid e-mail address.");
        else if (other && other->id != call.account->id)
            errors.emplace_back("email", "This e-mail is already registered.");
    }
    if (!errors.empty())
        return invalid(errors);
    if (name)
        call.account->name = trimmed(*name);
    if (email)
        call.account->email = normalEmail(*email);
    call.changed = true;
    const Json user = call.account->userJson();
    // The answer carries only the user's id, name and email.
    return FakeReply::json(
        200, Json{{"user", Json{{"id", user["id"]}, {"name", user["name"]}, {"email", user["email"]}}}});
}

// The stored file name is the last path segment of the avatar URL, so once it is erased the old
// URL answers 404.
void forgetAvatar(Call& call) {
    if (!call.account->avatarUrl)
        return;
    const std::string& url = *call.account->avatarUrl;
    call.store.avatars.erase(url.substr(url.rfind('/') + 1));
    call.account->avatarUrl.reset();
}

FakeReply uploadAvatar(Call& call) {
    const auto& files = call.request.files;
    const auto part =
        std::find_if(files.begin(), files.end(), [](const auto& f) { return f.name == "avatar"; });
    if (part == files.end() || part->content.empty())
        return invalid({{"avatar", "Choose a photo."}});
    // A JPEG starts with FF D8 FF; anything else is refused like a real server would.
    if (part->content.size() < 3 || static_cast<unsigned char>(part->content[0]) != 0xFF ||
        static_cast<unsigned char>(part->content[1]) != 0xD8)
        return invalid({{"avatar", "The photo must be a JPEG picture."}});
    // The old photo is dropped before the new one is stored, so an account keeps at most one.
    forgetAvatar(call);
    const std::string file = randomHex(12) + ".jpg";
    call.store.avatars[file] = QByteArray::fromStdString(part->content);
    // The URL is built on call.baseUrl and points at the /avatars route registered below.
    call.account->avatarUrl = call.baseUrl.toStdString() + "/avatars/" + file;
    call.changed = true;
    return FakeReply::json(200, Json{{"user", call.account->userJson()}});
}

FakeReply deleteAvatar(Call& call) {
    // With no avatar this still answers 200 with the user.
    forgetAvatar(call);
    call.changed = true;
    return FakeReply::json(200, Json{{"user", call.account->userJson()}});
}

FakeReply avatarFile(Call& call) {
    // params.at(0) is the file name captured by the route's pattern.
    const auto it = call.store.avatars.find(call.params.at(0));
    if (it == call.store.avatars.end())
        return message(404, "Not found.");
    return FakeReply::text(200, it->second.toStdString(), "image/jpeg");
}

} // namespace

// Open routes need no session; the Account routes are the ones whose handlers read call.account.
void addAuthRoutes(RouteTable& routes) {
    routes.add("POST", "/auth/login", Access::Open, login);
    routes.add("POST", "/auth/register", Access::Open, registerAccount);
    routes.add("GET", "/auth/me", Access::Account, me);
    routes.add("POST", "/auth/logout", Access::Account, logout);
    routes.add("POST", "/auth/forgot-password", Access::Open, forgotPassword);
    routes.add("POST", "/auth/reset-password", Access::Open, resetPassword);
    routes.add("POST", "/auth/change-password", Access::Account, changePassword);
    routes.add("PATCH", "/auth/profile", Access::Account, updateProfile);
    routes.add("POST", "/auth/avatar", Access::Account, uploadAvatar);
    routes.add("DELETE", "/auth/avatar", Access::Account, deleteAvatar);
    // Photos are public under an unguessable name, as on a CDN.
    routes.add("GET", "/avatars/([0-9a-f]+\\.jpg)", Access::Open, avatarFile);
}

} // namespace trial
