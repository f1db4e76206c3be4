/*
 * Turns the sync engine's published values into the words, icons and colours of the badge, the
 * sync page and its issue cards, keeping no state. describe ranks a non-zero issue count first,
 * then the status, then waiting entries. title, value and comparisonRows put an issue's queued
 * data beside the server's row, treating a missing server row as an empty object. The helpers
 * member and jsonText give them one null-tolerant lookup and one way to turn any JSON value into
 * display text.
 */
#include "presentation/widgets/SyncTexts.h"

#include "core/Fmt.h"
#include "theme/AppTheme.h"

#include <array>
#include <utility>

namespace {

// Data keys paired with their card labels. fieldLabel scans these in order, so a key not listed
// here gets no row in comparisonRows. The array size must match the number of entries.
const std::array<std::pair<const char*, const char*>, 13> kFieldLabels = {{
    {"mrp_paise", "MRP"},
    {"purchase_rate_paise", "Purchase price"},
    {"name", "Name"},
    {"manufacturer", "Brand"},
    {"category", "Category"},
    {"unit", "Unit"},
    {"barcode", "Barcode"},
    {"batch_no", "Batch"},
    {"expiry_date", "Expiry"},
    {"mfg_date", "Mfg date"},
    {"low_stock_threshold_units", "Low-stock at"},
    {"notes", "Notes"},
    {"delta_units", "Stock change"},
}};

// Returns null both when the value is not an object and when the key is absent, so callers can
// pass any JSON, server row or not.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Strings come out without JSON quotes. Numbers, booleans, arrays and objects come out as their
// compact dump, for example 650 gives "650".
QString jsonText(const Json& v) {
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    return QString::fromStdString(v.dump());
}

} // namespace

// Example: with 0 issues, offline and 3 pending, the result is CloudOff, "Offline · 3 pending" and
// the warning colour. With 2 issues and the same status, the result is "2 need attention" in
// danger, whatever the status.
SyncBadgeLook SyncTexts::describe(qsizetype issueCount, SyncStatus status, qint64 pendingCount,
                                  bool hasSynced) {
    if (issueCount > 0)
        return {Glyph::ErrorOutline, QStringLiteral("%1 need attention").arg(issueCount), AppTheme::danger};
    switch (status) {
    case SyncStatus::error:
        return {Glyph::SyncProblem, QStringLiteral("Sync error"), AppTheme::danger};
    case SyncStatus::offline:
        if (pendingCount > 0)
            return {Glyph::CloudOff, QStringLiteral("Offline \u00B7 %1 pending").arg(pendingCount),
                    AppTheme::warning};
        return {Glyph::CloudOff, QStringLiteral("Offline"), AppTheme::warning};
    case SyncStatus::syncing:
        return {Glyph::Sync, QStringLiteral("Syncing"), AppTheme::muted};
    case SyncStatus::idle:
        // idle falls through to the shared tail below.
        break;
    }
    // Waiting entries outrank "Synced". hasSynced only picks between "Synced" and "Not synced"
    // when nothing is pending.
    if (pendingCount > 0)
        return {Glyph::CloudUpload, QStringLiteral("%1 pending").arg(pendingCount), AppTheme::warning};
    return {Glyph::CloudDone, hasSynced ? QStringLiteral("Synced") : QStringLiteral("Not synced"),
            AppTheme::success};
}

// Integer division rounds down: 59 gives "just now", 150 gives "2 min ago", 3599 gives "59 min
// ago" and 7300 gives "2 h ago". Negative values also read "just now".
QString SyncTexts::ago(qint64 seconds) {
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds >= 3600)
        return QStringLiteral("%1 h ago").arg(seconds / 3600);
    return QStringLiteral("%1 min ago").arg(seconds / 60);
}

QString SyncTexts::lastSynced(std::optional<qint64> secondsSinceSync) {
    // An empty optional means no sync has happened yet. This differs from 0, which reads "Last
    // synced just now".
    if (!secondsSinceSync)
        return QStringLiteral("Not synced yet");
    return QStringLiteral("Last synced ") + ago(*secondsSinceSync);
}

QString SyncTexts::reasonText(const QString& reason) {
    if (reason == QLatin1String("version_mismatch"))
        return QStringLiteral("Changed on another device first");
    if (reason == QLatin1String("deleted"))
        return QStringLiteral("Deleted on another device");
    if (reason == QLatin1String("invalid"))
        return QStringLiteral("Some details were not valid");
    if (reason == QLatin1String("product_not_found"))
        return QStringLiteral("Its medicine no longer exists");
    if (reason == QLatin1String("batch_not_found"))
        return QStringLiteral("Its batch no longer exists");
    // An unknown code passes through unchanged, so a new server code still shows some text.
    return reason;
}

QString SyncTexts::reasonLine(const SyncIssue& issue) {
    const QString text = reasonText(issue.reason);
    // Only an op of exactly "delete" gets the prefix.
    return issue.op == QLatin1String("delete") ? QStringLiteral("Your delete: ") + text : text;
}

QString SyncTexts::kind(const QString& tableName) {
    if (tableName == QLatin1String("products"))
        return QStringLiteral("Medicine");
    if (tableName == QLatin1String("batches"))
        return QStringLiteral("Batch");
    // Any other table name, including an empty one, is labelled "Stock change".
    return QStringLiteral("Stock change");
}

QString SyncTexts::title(const SyncIssue& issue) {
    // A missing server row becomes this empty object, so the lookups below need no separate
    // branch. It lives until the function returns, so the reference stays valid.
    const Json empty = Json::object();
    const Json& server = issue.serverRow ? *issue.serverRow : empty;
    QString label;
    // The first non-null value wins, in this order: server name, queued name, server batch_no,
    // queued batch_no. Example: a products issue whose server row has name "Dolo 650" gives
    // "Medicine · Dolo 650". An empty string still stops the search, which leaves just the kind.
    for (const auto& [object, key] : {std::pair{&server, "name"}, std::pair{&issue.data, "name"},
                                      std::pair{&server, "batch_no"}, std::pair{&issue.data, "batch_no"}}) {
        const Json* v = member(*object, key);
        if (v && !v->is_null()) {
            label = jsonText(*v);
            break;
        }
    }
    const QString k = kind(issue.tableName);
    return label.isEmpty() ? k : k + QStringLiteral(" \u00B7 ") + label;
}

QString SyncTexts::fieldLabel(const std::string& key) {
    for (const auto& [k, label] : kFieldLabels) {
        if (key == k)
            return QString::fromUtf8(label);
    }
    return {};
}

QString SyncTexts::value(const std::string& key, const Json* v) {
    // A missing key, a JSON null and an empty string all show as an em dash, so a blank side still
    // fills its column.
    if (!v || v->is_null() || (v->is_string() && v->get<std::string>().empty()))
        return QStringLiteral("\u2014");
    // Only numbers are converted, from hundredths: mrp_paise 12550 reaches Fmt::money as 125.5. A
    // non-number under a _paise key falls through to plain text.
    if (key.ends_with("_paise") && v->is_number())
        return Fmt::money(v->get<double>() / 100.0);
    return jsonText(*v);
}

QList<SyncComparisonRow> SyncTexts::comparisonRows(const SyncIssue& issue) {
    QList<SyncComparisonRow> rows;
    // Queued data that is not an object, such as null or an array, yields no rows.
    if (!issue.data.is_object())
        return rows;
    const Json empty = Json::object();
    const Json& server = issue.serverRow ? *issue.serverRow : empty;
    for (const auto& [key, mine] : issue.data.items()) {
        if (key == "product_id")
            continue;
        const QString label = fieldLabel(key);
        if (label.isEmpty())
            continue;
        // Rows follow the queued data's iteration order. Keys present only in the server row never
        // get a row. A key the server row lacks shows an em dash under theirs.
        rows.append({label, value(key, &mine), value(key, member(server, key.c_str()))});
    }
    return rows;
}

QString SyncTexts::changes(qint64 count) {
    // Only exactly 1 is singular, so 0 reads "0 changes".
    return count == 1 ? QStringLiteral("1 change") : QStringLiteral("%1 changes").arg(count);
}
