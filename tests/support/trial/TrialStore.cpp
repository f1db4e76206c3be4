/*
 * Provides the helpers and persistence for the trial server's in-memory state. Stock keeps rows
 * per table together with a per-account change counter, which put raises on every write and the
 * pull feed reads. Accounts store a salted SHA-256 hash of the password. Sessions map the hash of
 * a random token to an account id, so every token lookup hashes the presented token first. toJson
 * and fromJson turn the whole Store into one JSON snapshot and back, and save and load keep that
 * snapshot as the only row of a SQLite table.
 */
#include "support/trial/TrialStore.h"

#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace trial {

namespace {

// A missing key and a non-string value both give an empty string, so fromJson accepts null text
// fields.
std::string textOf(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Each row keeps its change counter in the snapshot so that client pull cursors stay meaningful
// after a reload.
Json stockToJson(const Stock& stock) {
    Json tables = Json::object();
    for (const auto& [name, rows] : stock.tables) {
        Json list = Json::array();
        for (const auto& [id, row] : rows)
            list.push_back(Json{{"seq", row.changeSeq}, {"row", row.row}});
        tables[name] = std::move(list);
    }
    Json mutations = Json::object();
    for (const auto& [id, result] : stock.mutations)
        mutations[id] = result;
    return Json{
        {"change_seq", stock.changeSeq}, {"tables", std::move(tables)}, {"mutations", std::move(mutations)}};
}

// The inverse of stockToJson; row ids are rebuilt from each row's own "id". at() throws on any
// missing key, and fromJson turns that into a runtime_error.
Stock stockFromJson(const Json& json) {
    Stock stock;
    stock.changeSeq = json.at("change_seq").get<qint64>();
    for (const auto& [name, list] : json.at("tables").items()) {
        for (const Json& entry : list) {
            const Json& row = entry.at("row");
            stock.tables[name][row.at("id").get<std::string>()] =
                StockRow{row, entry.at("seq").get<qint64>()};
        }
    }
    for (const auto& [id, result] : json.at("mutations").items())
        stock.mutations[id] = result;
    return stock;
}

// The map key is dropped here; scansFromJson rebuilds it from each scan's "id".
Json scansToJson(const std::map<qint64, Json>& scans) {
    Json list = Json::array();
    for (const auto& [id, scan] : scans)
        list.push_back(scan);
    return list;
}

// If two scans share an id, the later one wins; a scan without an integer "id" throws, and
// fromJson catches it.
std::map<qint64, Json> scansFromJson(const Json& list) {
    std::map<qint64, Json> scans;
    for (const Json& scan : list)
        scans[scan.at("id").get<qint64>()] = scan;
    return scans;
}

} // namespace

std::string normalEmail(const std::string& email) {
    const auto first = email.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = email.find_last_not_of(" \t\r\n");
    // last cannot be npos here because first already found a non-blank character.
    std::string out = email.substr(first, last - first + 1);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string sha256Hex(const std::string& text) {
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Gives twice as many hex characters as bytes, so 16 bytes give 32 characters; each byte comes
// from the system generator.
std::string randomHex(int bytes) {
    QByteArray raw(bytes, '\0');
    for (char& c : raw)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return raw.toHex().toStdString();
}

// Converts to UTC first, so every instant is written in UTC with milliseconds whatever zone it
// came in.
std::string isoUtc(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// Points into the map node, which stays valid until that row is erased; put on the same id
// rewrites the node in place.
StockRow* Stock::find(const std::string& table, const std::string& id) {
    const auto t = tables.find(table);
    if (t == tables.end())
        return nullptr;
    const auto r = t->second.find(id);
    return r == t->second.end() ? nullptr : &r->second;
}

// Throws when the row has no string "id". Every write takes a new counter, even when it rewrites
// an identical row; with the counter at 7, the row gets 8 and the stock counter becomes 8.
StockRow& Stock::put(const std::string& table, Json row) {
    const std::string id = row.at("id").get<std::string>();
    StockRow& slot = tables[table][id];
    slot.row = std::move(row);
    slot.changeSeq = ++changeSeq;
    return slot;
}

// A product is live when it has no deleted_at key or that key is null; a missing products table
// gives false.
bool Stock::hasLiveProducts() const {
    const auto t = tables.find("products");
    if (t == tables.end())
        return false;
    return std::any_of(t->second.begin(), t->second.end(), [](const auto& entry) {
        const auto it = entry.second.row.find("deleted_at");
        return it == entry.second.row.end() || it->is_null();
    });
}

// The stored salt is prepended before hashing: salt "ab" with password "x" hashes "abx".
bool Account::passwordIs(const std::string& password) const {
    return sha256Hex(passwordSalt + password) == passwordHash;
}

// Draws a fresh 16-byte salt on every call, so setting the same password twice gives different
// hashes.
void Account::setPassword(const std::string& password) {
    passwordSalt = randomHex(16);
    passwordHash = sha256Hex(passwordSalt + password);
}

Json Account::userJson() const {
    return Json{{"id", id},
                {"email", email},
                {"name", name},
                {"avatar_url", avatarUrl ? Json(*avatarUrl) : Json(nullptr)}};
}

// A linear scan; the pointer goes into the accounts vector, so a later addAccount that grows the
// vector can invalidate it.
Account* Store::accountById(qint64 id) {
    const auto it =
        std::find_if(accounts.begin(), accounts.end(), [id](const Account& a) { return a.id == id; });
    return it == accounts.end() ? nullptr : &*it;
}

// Both sides are normalized, so a stored address with stray case or spaces still matches.
Account* Store::accountByEmail(const std::string& email) {
    const std::string key = normalEmail(email);
    const auto it = std::find_if(accounts.begin(), accounts.end(),
                                 [&key](const Account& a) { return normalEmail(a.email) == key; });
    return it == accounts.end() ? nullptr : &*it;
}

// No duplicate-email check is made here; the returned reference lives in the vector and is subject
// to the same invalidation as accountById's pointer.
Account& Store::addAccount(const std::string& name, const std::string& email, const std::string& password,
                           const std::string& phone) {
    Account account;
    account.id = nextAccountId++;
    account.name = name;
    account.email = email;
    account.phone = phone;
    account.setPassword(password);
    // The shop holds every key listed in the shop routes. For example, name "Lotus" gives "Lotus's
    // pharmacy", while an empty name gives "My pharmacy"; the GST rate defaults to 500 basis
    // points.
    account.shop = Json{{"name", name.empty() ? std::string("My pharmacy") : name + "'s pharmacy"},
                        {"legal_name", nullptr},
                        {"gstin", nullptr},
                        {"state_code", nullptr},
                        {"drug_license_no", nullptr},
                        {"address", nullptr},
                        {"phone", phone.empty() ? Json(nullptr) : Json(phone)},
                        {"invoice_prefix", "INV"},
                        {"default_gst_rate_bp", 500},
                        {"email", email},
                        {"pharmacist_name", nullptr},
                        {"pharmacist_reg_no", nullptr},
                        {"pharmacist_reg_date", nullptr},
                        {"pharmacist_qualification", nullptr},
                        {"fssai_no", nullptr}};
    accounts.push_back(std::move(account));
    return accounts.back();
}

// Only the hash is stored, so the 48-character hex token handed back cannot be rebuilt from the
// state.
std::string Store::openSession(qint64 accountId) {
    const std::string token = randomHex(24);
    sessions[sha256Hex(token)] = accountId;
    return token;
}

// An empty token returns null at once; a session whose account no longer exists also gives null,
// through accountById.
Account* Store::accountOfToken(const std::string& token) {
    if (token.empty())
        return nullptr;
    const auto it = sessions.find(sha256Hex(token));
    return it == sessions.end() ? nullptr : accountById(it->second);
}

void Store::closeSession(const std::string& token) {
    sessions.erase(sha256Hex(token));
}

// Removes every session of the account, for example after a password change or reset.
void Store::closeAllSessions(qint64 accountId) {
    std::erase_if(sessions, [accountId](const auto& entry) { return entry.second == accountId; });
}

// The snapshot includes salts, hashes, sessions and reset codes. Avatar bytes become base64 text
// because JSON strings cannot carry raw bytes, and invoiceLines is not written.
Json Store::toJson() const {
    Json list = Json::array();
    for (const Account& a : accounts) {
        list.push_back(Json{{"id", a.id},
                            {"name", a.name},
                            {"email", a.email},
                            {"phone", a.phone},
                            {"password_salt", a.passwordSalt},
                            {"password_hash", a.passwordHash},
                            {"avatar_url", a.avatarUrl ? Json(*a.avatarUrl) : Json(nullptr)},
                            {"shop", a.shop},
                            {"stock", stockToJson(a.stock)},
                            {"bills", a.bills},
                            {"next_bill_number", a.nextBillNumber},
                            {"parties", a.parties},
                            {"payments", a.payments},
                            {"notes", a.notes},
                            {"purchases", a.purchases},
                            {"invoice_scans", scansToJson(a.invoiceScans)},
                            {"next_scan_id", a.nextScanId}});
    }
    Json sessionList = Json::object();
    for (const auto& [hash, id] : sessions)
        sessionList[hash] = id;
    Json resetList = Json::object();
    for (const auto& [email, code] : resets)
        resetList[email] = code;
    Json avatarList = Json::object();
    for (const auto& [name, bytes] : avatars)
        avatarList[name] = bytes.toBase64().toStdString();
    return Json{{"next_account_id", nextAccountId},
                {"accounts", std::move(list)},
                {"sessions", std::move(sessionList)},
                {"resets", std::move(resetList)},
                {"avatars", std::move(avatarList)}};
}

// Any Json::exception from at() or get() becomes a runtime_error carrying its message. Sections
// that older snapshots lack fall back to defaults below.
Store Store::fromJson(const Json& json) {
    try {
        Store store;
        store.nextAccountId = json.at("next_account_id").get<qint64>();
        for (const Json& a : json.at("accounts")) {
            Account account;
            account.id = a.at("id").get<qint64>();
            account.name = textOf(a, "name");
            account.email = textOf(a, "email");
            account.phone = textOf(a, "phone");
            account.passwordSalt = textOf(a, "password_salt");
            account.passwordHash = textOf(a, "password_hash");
            // at() throws if avatar_url is absent; a null or other non-string value leaves
            // avatarUrl empty.
            if (a.at("avatar_url").is_string())
                account.avatarUrl = a.at("avatar_url").get<std::string>();
            account.shop = a.at("shop");
            account.stock = stockFromJson(a.at("stock"));
            // Snapshots from before bills were kept have none.
            if (a.contains("bills"))
                account.bills = a.at("bills").get<std::map<std::string, Json>>();
            // value() falls back only when the key is absent; a value of the wrong type still
            // throws.
            account.nextBillNumber = a.value("next_bill_number", qint64(1));
            // Snapshots from before the accounts were kept have none of these.
            account.parties = a.value("parties", Json::object()).get<std::map<std::string, Json>>();
            account.payments = a.value("payments", Json::object()).get<std::map<std::string, Json>>();
            account.notes = a.value("notes", Json::object()).get<std::map<std::string, Json>>();
            account.purchases = a.value("purchases", Json::object()).get<std::map<std::string, Json>>();
            if (a.contains("invoice_scans"))
                account.invoiceScans = scansFromJson(a.at("invoice_scans"));
            account.nextScanId = a.value("next_scan_id", qint64(1));
            store.accounts.push_back(std::move(account));
        }
        // The sessions, resets and avatars sections are required; at() throws when any is missing.
        for (const auto& [hash, id] : json.at("sessions").items())
            store.sessions[hash] = id.get<qint64>();
        for (const auto& [email, code] : json.at("resets").items())
            store.resets[email] = code.get<std::string>();
        for (const auto& [name, data] : json.at("avatars").items())
            store.avatars[name] = QByteArray::fromBase64(QByteArray::fromStdString(data.get<std::string>()));
        return store;
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string("trial state file is malformed: ") + e.what());
    }
}

// The CHECK on id = 1 allows exactly one row, so INSERT OR REPLACE overwrites the previous
// snapshot. The write runs inside a transaction, so a failure leaves the old one in place.
void Store::save(const QString& path) const {
    SqliteConnection conn(path);
    conn.exec("CREATE TABLE IF NOT EXISTS trial_state (id INTEGER PRIMARY KEY CHECK (id = 1), state TEXT NOT "
              "NULL)");
    SqliteTransaction tx(conn);
    conn.execute("INSERT OR REPLACE INTO trial_state (id, state) VALUES (1, ?)", toJson().dump());
    tx.commit();
}

// A missing file answers none without creating it. The CREATE lets the SELECT run on an empty
// database file.
std::optional<Store> Store::load(const QString& path) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    SqliteConnection conn(path);
    conn.exec("CREATE TABLE IF NOT EXISTS trial_state (id INTEGER PRIMARY KEY CHECK (id = 1), state TEXT NOT "
              "NULL)");
    const SqliteValue state = conn.scalar("SELECT state FROM trial_state WHERE id = 1");
    // Any result that is not text answers none, so a file with no snapshot row loads as a new
    // state.
    if (!std::holds_alternative<QString>(state))
        return std::nullopt;
    // Parses with exceptions off; malformed text comes back as discarded and is raised as a
    // runtime_error, just as fromJson reports its errors.
    const Json json = Json::parse(std::get<QString>(state).toStdString(), nullptr, false);
    if (json.is_discarded())
        throw std::runtime_error("trial state file holds no JSON");
    return fromJson(json);
}

} // namespace trial
