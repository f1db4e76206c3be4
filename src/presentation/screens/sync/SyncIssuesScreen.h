#pragma once

#include "sync/SyncIssue.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class PlainLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class SyncEngine;
class SyncIssueCard;

// The sync page: the badge, when the last sync happened and "Sync now", a note while offline, and one
// card per change the server refused or found in conflict, each with its way out. It follows the
// engine: "Use theirs" and "Dismiss" remove their card at once, "Keep mine" sends the change again and
// its card goes when that sync ends. A failed action is told in a message bar; the page stays usable.
class SyncIssuesScreen : public QWidget {
    Q_OBJECT
public:
    explicit SyncIssuesScreen(SyncEngine& engine, QWidget* parent = nullptr);

    // Pushes the sync page as a full page on the navigator of `from` (the answer to a sync badge).
    static void open(QWidget* from, SyncEngine& engine);

    [[nodiscard]] QList<SyncIssueCard*> cards() const { return m_cards; }

private:
    void rebuild();
    void refreshTime();
    QCoro::Task<> useTheirs(SyncIssue issue, SyncIssueCard* card);
    QCoro::Task<> keepMine(SyncIssue issue, SyncIssueCard* card);
    void showFailure(const char* action, const std::exception& error);

    SyncEngine& m_engine;
    QVBoxLayout* m_list;
    PlainLabel* m_time;
    QPushButton* m_syncNow;
    PlainLabel* m_offline;
    PlainLabel* m_empty;
    QTimer* m_clockTick;
    QList<SyncIssueCard*> m_cards;
};
