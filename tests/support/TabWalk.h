#pragma once

#include <QList>
#include <QStringList>

class QWidget;

// Tab through a page as a keyboard user does, and hold the walk against what the page shows.
namespace testsupport {

// Whether `a` comes before `b` for a reader of the window: top to bottom, and left to right on one line.
// The two are compared where their branches part, by the boxes of the two widgets side by side there
// (so a whole column comes before the column right of it, and scrolling a pane changes nothing); a
// widget comes before the widgets inside it.
[[nodiscard]] bool readsBefore(const QWidget* a, const QWidget* b);

// The controls under `root` that Tab stops on now: shown, enabled, taking the focus by Tab themselves.
[[nodiscard]] QList<QWidget*> tabStops(QWidget* root);

// Tab pressed through the window from the first of `root`'s stops in reading order until the focus
// leaves `root` or comes round to the first again: the controls it stopped on, each once however many
// presses it stayed there (the buttons of a list's row).
[[nodiscard]] QList<QWidget*> tabWalk(QWidget* root);

// What in tabWalk(root) breaks reading order: each step that goes back ("<a> then <b>") and each stop
// the walk never reached ("<c> not reached"); empty when Tab reads the page as its reader does.
[[nodiscard]] QStringList tabOrderFaults(QWidget* root);

} // namespace testsupport
