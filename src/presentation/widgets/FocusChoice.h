#pragma once

#include <QString>

class QStackedWidget;
class QWidget;

// Where the program puts the keyboard's focus when it chooses rather than the user: as a route opens,
// when a page's content arrives, and when the control that had the focus went in a relayout.
//
// A page names the control it opens on as its focus proxy: a dialog's default button, the safe one of a
// question that destroys something (DialogCard::setDefaultButton); a form's first field. A page that
// shows one of a stack of pages names the stack (setOpensIn): it opens on the first choice of the page
// shown, any control (the shell on its tab's, not on its rail). Otherwise it opens on its first text
// field, else, when any control will do, its first control. A control that leaves the page or destroys
// something (close, back, a red button, a removal) is never chosen: Return on it would act on what the
// user did not pick.
class FocusChoice {
public:
    FocusChoice() = delete;

    // `page` opens on the first choice of the page `stack` shows.
    static void setOpensIn(QWidget* page, QStackedWidget* stack);

    // Marks `control` as one the program never chooses; red buttons (kind "danger") are marked already.
    static void avoid(QWidget* control);
    [[nodiscard]] static bool avoided(const QWidget* control);

    // The control `page` opens on, or nullptr when it has none (yet). `anyControl` false leaves out the
    // last resort, the first control of any kind.
    [[nodiscard]] static QWidget* forPage(QWidget* page, bool anyControl = true);
    // Where the focus goes on when its control went and left nothing in its place: the first choice of
    // the innermost page of a stack around `area` that has one (the shell's tab the control stood on),
    // any control; else forPage(page, anyControl). `area` lies in `page`, or is nullptr.
    [[nodiscard]] static QWidget* forArea(QWidget* area, QWidget* page, bool anyControl);

    // What makes a control recognisable in another layout of the same page: its object name and the
    // name it is known by (accessible name, a button's text, a field's placeholder).
    struct Identity {
        QString objectName;
        QString name;
    };
    [[nodiscard]] static Identity identityOf(const QWidget* control);
    // The control in `within` that stands for one with `identity` (the same control in the page's other
    // layout, or rebuilt): shown, enabled and not avoided, a list of rows (RowKeys) too; nullptr when
    // there is none. A list is known by its object name alone.
    [[nodiscard]] static QWidget* counterpart(QWidget* within, const Identity& identity);

    // Whether `control` can take the focus from Tab now, or once the widgets it was moved into are shown:
    // it and its parents up to `within` are enabled and none was hidden on purpose.
    [[nodiscard]] static bool canTakeFocus(const QWidget* control, const QWidget* within);
    // Whether `control` is kept from the focus only by being disabled, it or a parent up to `within`:
    // none of them was hidden on purpose, so it can take the focus again once enabled.
    [[nodiscard]] static bool onlyDisabled(const QWidget* control, const QWidget* within);

    // Gives `control` the focus and shows the ring on it, so it is plain what Return or Space presses.
    static void give(QWidget* control);
};
