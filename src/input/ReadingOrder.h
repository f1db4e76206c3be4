#pragma once

#include <QList>

class QWidget;

// The order in which a reader meets the controls of a page: as its layouts lay them out, top to bottom
// and left to right, a whole column before the one beside it, and a widget before what lies inside it.
// Qt's Tab chain follows the order in which the widgets joined the window instead, so a control made
// later (a button shown once its page loaded, the back button an app bar makes as it is shown, a part
// moved into the other column) would come after everything made before it. Children that no layout
// places (overlays, a scroll area's parts) follow those it places, in the order they were made.
class ReadingOrder {
public:
    ReadingOrder() = delete;

    // Every widget under `root`, `root` first, that can take the focus itself (it has a focus policy
    // and passes the focus to no other), in reading order; other windows are left out.
    [[nodiscard]] static QList<QWidget*> of(QWidget* root);

    // Lays the Tab chain of the widgets under `root` in reading order, after `root` (or its first one).
    static void apply(QWidget* root);
};
