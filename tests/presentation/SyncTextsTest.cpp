/*
 * Checks the texts, colours and icons the program derives from sync state: the sync badge, how
 * long ago the last sync was, the reasons and kinds of refused changes, an issue's title and its
 * side-by-side rows, and the navigation badge's count and spoken label. Each table test feeds its
 * cases through one call, and SCOPED_TRACE names a failing case by its expected text. The issue
 * tests build an issue with issueOf and then change it field by field, so each check sees the data
 * before it plus one change.
 */
#include "presentation/widgets/SyncTexts.h"
#include "presentation/screens/shell/NavBadge.h"
#include "screens/sync/SyncIssueOf.h"
#include "theme/AppTheme.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// Issues above zero win whatever the status or pending count; with none, the status picks the
// look, and idle with nothing pending reads Synced or Not synced by the last flag, both in the
// success colour.
TEST(SyncTextsTest, BadgeStates) {
    const struct {
        qsizetype issues;
        SyncStatus status;
        qint64 pending;
        bool synced;
        const char* text;
        QColor colour;
        Glyph icon;
    } cases[] = {
        {2, SyncStatus::offline, 3, true, "2 need attention", AppTheme::danger, Glyph::ErrorOutline},
        {1, SyncStatus::idle, 0, true, "1 need attention", AppTheme::danger, Glyph::ErrorOutline},
        {0, SyncStatus::error, 3, true, "Sync error", AppTheme::danger, Glyph::SyncProblem},
        {0, SyncStatus::offline, 0, true, "Offline", AppTheme::warning, Glyph::CloudOff},
        {0, SyncStatus::offline, 3, false, "Offline · 3 pending", AppTheme::warning, Glyph::CloudOff},
        {0, SyncStatus::syncing, 3, true, "Syncing", AppTheme::muted, Glyph::Sync},
        {0, SyncStatus::idle, 3, true, "3 pending", AppTheme::warning, Glyph::CloudUpload},
        {0, SyncStatus::idle, 0, true, "Synced", AppTheme::success, Glyph::CloudDone},
        {0, SyncStatus::idle, 0, false, "Not synced", AppTheme::success, Glyph::CloudDone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SyncBadgeLook look = SyncTexts::describe(c.issues, c.status, c.pending, c.synced);
        EXPECT_EQ(look.text, QString::fromUtf8(c.text));
        EXPECT_EQ(look.color, c.colour);
        EXPECT_EQ(look.icon, c.icon);
    }
}

// The units are whole and cut down: 59 seconds is still just now, 3599 is 59 min, 7300 is 2 h, and
// 90000 stays 25 h with no days.
TEST(SyncTextsTest, Ago) {
    const struct {
        std::optional<qint64> seconds;
        const char* text;
    } cases[] = {{std::nullopt, "Not synced yet"}, {0, "Last synced just now"},
                 {59, "Last synced just now"},     {60, "Last synced 1 min ago"},
                 {3599, "Last synced 59 min ago"}, {3600, "Last synced 1 h ago"},
                 {7300, "Last synced 2 h ago"},    {90000, "Last synced 25 h ago"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SyncTexts::lastSynced(c.seconds), QString::fromUtf8(c.text));
    }
}

// A code without a text of its own, as quota_exceeded, comes back as it stands, and an empty code
// comes back empty.
TEST(SyncTextsTest, ReasonsAndKinds) {
    const struct {
        const char* code;
        const char* text;
    } reasons[] = {{"version_mismatch", "Changed on another device first"},
                   {"deleted", "Deleted on another device"},
                   {"invalid", "Some details were not valid"},
                   {"product_not_found", "Its medicine no longer exists"},
                   {"batch_not_found", "Its batch no longer exists"},
                   {"quota_exceeded", "quota_exceeded"},
                   {"", ""}};
    for (const auto& r : reasons) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(SyncTexts::reasonText(QString::fromUtf8(r.code)), QString::fromUtf8(r.text));
    }
    EXPECT_EQ(SyncTexts::kind(QStringLiteral("products")), QStringLiteral("Medicine"));
    EXPECT_EQ(SyncTexts::kind(QStringLiteral("batches")), QStringLiteral("Batch"));
    EXPECT_EQ(SyncTexts::kind(QStringLiteral("stock_movements")), QStringLiteral("Stock change"));

    // The line puts the issue's operation ahead of the reason's text: a delete refused as deleted
    // reads "Your delete: Deleted on another device".
    SyncIssue refusedDelete = issueOf("batches", "delete", "rejected", "deleted");
    EXPECT_EQ(SyncTexts::reasonLine(refusedDelete), QStringLiteral("Your delete: Deleted on another device"));
    EXPECT_EQ(SyncTexts::changes(1), QStringLiteral("1 change"));
    EXPECT_EQ(SyncTexts::changes(3), QStringLiteral("3 changes"));
}

TEST(SyncTextsTest, TitleTakesTheFirstKnownName) {
    SyncIssue issue = issueOf("batches", "", "conflict", "");
    EXPECT_EQ(SyncTexts::title(issue), QStringLiteral("Batch"));
    issue.data = {{"batch_no", "B12"}};
    EXPECT_EQ(SyncTexts::title(issue), QStringLiteral("Batch · B12"));
    // The server's batch_no wins over the one in the data, and its null name counts as no name.
    issue.serverRow = Json{{"batch_no", "B13"}, {"name", nullptr}};
    EXPECT_EQ(SyncTexts::title(issue), QStringLiteral("Batch · B13"));
    // A name ranks above a batch number whatever side it comes from; the server's name then wins
    // over the data's.
    issue.data["name"] = "Dolo 650";
    EXPECT_EQ(SyncTexts::title(issue), QStringLiteral("Batch · Dolo 650"));
    (*issue.serverRow)["name"] = "Dolo-650";
    EXPECT_EQ(SyncTexts::title(issue), QStringLiteral("Batch · Dolo-650"));
}

// The rows keep the data's key order; product_id and secret have no label and are skipped.
// mrp_paise 4250 reads ₹42.50 and 4500 reads ₹45, without decimals when whole. An empty text, a
// null and a key the server lacks all read as a dash.
TEST(SyncTextsTest, ComparisonRowsFollowTheDataOrderAndSkipUnlabelledKeys) {
    SyncIssue issue = issueOf("batches", "upsert", "", "");
    issue.status = QStringLiteral("conflict");
    issue.data = Json::parse(R"({"product_id":"p1","name":"Dolo 650","mrp_paise":4250,"secret":"x",
                                 "notes":"","expiry_date":"2026-01-31"})");
    issue.serverRow = Json::parse(R"({"name":"Dolo-650","mrp_paise":4500,"expiry_date":null})");
    const QList<SyncComparisonRow> rows = SyncTexts::comparisonRows(issue);
    QStringList text;
    for (const SyncComparisonRow& r : rows)
        text << r.label + "|" + r.yours + "|" + r.theirs;
    EXPECT_EQ(text,
              (QStringList{"Name|Dolo 650|Dolo-650", "MRP|₹42.50|₹45", "Notes|—|—", "Expiry|2026-01-31|—"}));
}

// The cap at 99+ holds only when the second argument is true; a count of 0 shows no text, and the
// label then names the page alone.
TEST(SyncTextsTest, NavBadgeTextsAndLabels) {
    EXPECT_EQ(NavBadge::text(0, true), QString());
    EXPECT_EQ(NavBadge::text(99, true), QStringLiteral("99"));
    EXPECT_EQ(NavBadge::text(100, true), QStringLiteral("99+"));
    EXPECT_EQ(NavBadge::text(100, false), QStringLiteral("100"));
    EXPECT_EQ(NavBadge::accessibleLabel(QStringLiteral("Alerts"), 0), QStringLiteral("Alerts"));
    EXPECT_EQ(NavBadge::accessibleLabel(QStringLiteral("Alerts"), 5),
              QStringLiteral("Alerts, 5 need attention"));
}
