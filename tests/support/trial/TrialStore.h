#pragma once

#include "core/Json.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The state of the trial server: accounts with their shops and stock, the session tokens, the
// pending password resets and the profile photos. Plain data guarded by the server's one lock;
// route handlers read and change it directly.
//
// Every stock row (products, batches, stock_movements, price_changes) is kept in the wire form of
// the pull, with the account's change counter at its last change: the pull hands out rows whose
// counter is above the client's cursor, so a row changed again is sent again.
namespace trial {

struct StockRow {
    Json row; // the wire form, "id" first
    qint64 changeSeq = 0;
};

struct Stock {
    // Wire table name → row id → row.
    std::map<std::string, std::map<std::string, StockRow>> tables;
    qint64 changeSeq = 0;
    // Mutation id → the result given for it, answered again when the id comes back.
    std::map<std::string, Json> mutations;

    // The row, or null when the table has no such id.
    [[nodiscard]] StockRow* find(const std::string& table, const std::string& id);
    // Stores `row` under its "id" with the next change counter.
    StockRow& put(const std::string& table, Json row);
    [[nodiscard]] bool hasLiveProducts() const;
};

struct Account {
    qint64 id = 0;
    std::string name;
    std::string email;
    std::string phone;
    std::string passwordSalt;
    std::string passwordHash;
    std::optional<std::string> avatarUrl;
    Json shop = Json::object();
    Stock stock;
    std::map<std::string, Json> bills; // bill id -> the bill as the server answers it
    qint64 nextBillNumber = 1;
    // Party id -> the party without its balance, which is worked out from the bills and payments.
    std::map<std::string, Json> parties;
    std::map<std::string, Json> payments; // payment id -> the payment as the server answers it
    // Note id -> a credit note (sale return) or debit note (return to a supplier) as answered.
    std::map<std::string, Json> notes;
    std::map<std::string, Json> purchases; // purchase id -> the purchase as answered (TrialPurchaseRoutes)
    std::map<qint64, Json> invoiceScans;   // open scans of supplier bills by id (TrialInvoiceScanRoutes)
    qint64 nextScanId = 1;

    [[nodiscard]] bool passwordIs(const std::string& password) const;
    void setPassword(const std::string& password);
    // {"id", "email", "name", "avatar_url"}
    [[nodiscard]] Json userJson() const;
};

class Store {
public:
    std::vector<Account> accounts;
    qint64 nextAccountId = 1;
    // SHA-256 of a token (hex) → account id; the tokens themselves are never kept.
    std::map<std::string, qint64> sessions;
    // Lower-cased e-mail → reset code handed out.
    std::map<std::string, std::string> resets;
    // Photo file name → JPEG bytes.
    std::map<std::string, QByteArray> avatars;
    // The lines the invoice reader answers with, as a test chose them; none: its own canned lines.
    // Not kept in the state file.
    std::optional<Json> invoiceLines;

    [[nodiscard]] Account* accountById(qint64 id);
    // E-mails compare trimmed and without case.
    [[nodiscard]] Account* accountByEmail(const std::string& email);
    // Makes a new account with a fresh id and an empty shop named after the user.
    Account& addAccount(const std::string& name, const std::string& email, const std::string& password,
                        const std::string& phone);

    // Makes a new random token for the account and answers it.
    [[nodiscard]] std::string openSession(qint64 accountId);
    [[nodiscard]] Account* accountOfToken(const std::string& token);
    void closeSession(const std::string& token);
    void closeAllSessions(qint64 accountId);

    [[nodiscard]] Json toJson() const;
    // Throws std::runtime_error on a malformed snapshot.
    [[nodiscard]] static Store fromJson(const Json& json);

    // The whole state as one snapshot row of a SQLite file; load answers none for a new file.
    void save(const QString& path) const;
    [[nodiscard]] static std::optional<Store> load(const QString& path);
};

[[nodiscard]] std::string normalEmail(const std::string& email);
[[nodiscard]] std::string sha256Hex(const std::string& text);
[[nodiscard]] std::string randomHex(int bytes);
// An instant as the server writes it: ISO-8601 UTC with milliseconds.
[[nodiscard]] std::string isoUtc(const QDateTime& at);

} // namespace trial
