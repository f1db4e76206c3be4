#pragma once

#include "presentation/widgets/CardSurface.h"
#include "sync/SyncIssue.h"

#include <functional>

class QPushButton;

// One refused or conflicting change on the sync page: what it is, why the server refused it, for a
// conflict the queued values beside the server's, and its ways out. A conflict offers "Use theirs"
// and, unless the server's copy is deleted, "Keep mine"; any other refusal offers "Dismiss" (which
// also drops the change and lets the server's state stand).
class SyncIssueCard : public CardSurface {
    Q_OBJECT
public:
    SyncIssueCard(const SyncIssue& issue, std::function<void()> onUseTheirs, std::function<void()> onKeepMine,
                  QWidget* parent = nullptr);

    // Disables the buttons while an action runs.
    void setBusy(bool busy);

private:
    QList<QPushButton*> m_buttons;
};
