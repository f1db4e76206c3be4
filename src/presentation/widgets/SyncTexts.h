#pragma once

#include "core/Json.h"
#include "sync/SyncIssue.h"
#include "sync/SyncStatus.h"
#include "theme/Glyph.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// What the sync badge shows.
struct SyncBadgeLook {
    Glyph icon = Glyph::CloudDone;
    QString text;
    QColor color;
};

// One line of an issue card's comparison: the field, the queued value and the server's value.
struct SyncComparisonRow {
    QString label;
    QString yours;
    QString theirs;
};

// The texts of the user's views of the sync engine: the badge, the sync page and its issue cards, and
// the account-switch questions. Pure functions over the engine's published values.
class SyncTexts {
public:
    SyncTexts() = delete;

    // Issues win over every status; then error, offline, syncing, waiting entries, synced.
    [[nodiscard]] static SyncBadgeLook describe(qsizetype issueCount, SyncStatus status, qint64 pendingCount,
                                                bool hasSynced);

    // "just now", "5 min ago", "2 h ago" (whole units, rounded down).
    [[nodiscard]] static QString ago(qint64 seconds);
    // "Last synced 5 min ago", or "Not synced yet" before the first successful sync.
    [[nodiscard]] static QString lastSynced(std::optional<qint64> secondsSinceSync);

    // The sentence for a server reason code; an unknown code is shown as it is.
    [[nodiscard]] static QString reasonText(const QString& reason);
    // The reason, prefixed "Your delete: " for a refused delete.
    [[nodiscard]] static QString reasonLine(const SyncIssue& issue);
    // "Medicine", "Batch" or "Stock change".
    [[nodiscard]] static QString kind(const QString& tableName);
    // "Batch · Dolo 650": the kind and the row's name or batch number when one is known.
    [[nodiscard]] static QString title(const SyncIssue& issue);
    // The label of a data key, or empty for keys the card does not show.
    [[nodiscard]] static QString fieldLabel(const std::string& key);
    // A value of the card: "—" when missing, null or empty; money for numbers under "_paise" keys.
    [[nodiscard]] static QString value(const std::string& key, const Json* value);
    // One row per labelled key of the queued data, in the data's own order.
    [[nodiscard]] static QList<SyncComparisonRow> comparisonRows(const SyncIssue& issue);

    // "1 change", "3 changes".
    [[nodiscard]] static QString changes(qint64 count);
};
