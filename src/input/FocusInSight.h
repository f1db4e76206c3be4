#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the focus in sight where it goes somewhere the user has not just been: a control that gets the
// focus by the keyboard (Tab, Shift+Tab, a shortcut), or that the program focuses as it is newly shown
// (a page that opens on a field, a section that hands the focus on to the button it has just shown) or
// in place of the control that had it and went away (the bill's search, after the result Enter added
// is gone), is scrolled into view in every scroll area around it, also when those are nested. Scrolled
// once at once and once more when the layouts posted meanwhile have run, since a control just shown has
// its place only then.
//
// Newly shown means shown and not drawn since: a control out of view is drawn only once it is scrolled
// to. Anything else leaves the scroll as it is: a click focuses what is already in view, and a focus
// given back (a page under a route that closed, a window that comes back to the front) finds the page
// as the user left it, however it was scrolled meanwhile. Installed once on the application.
class FocusInSight : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs one filter on the application; later calls do nothing.
    static void install();
    // Scrolls every scroll area around `control` so that it is in view.
    static void bringIntoView(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool newlyShown(QWidget* control) const;
    void forgetGone();

    // The widgets shown and not drawn since, by address; one destroyed meanwhile leaves a null pointer,
    // dropped as the table grows.
    QHash<const QObject*, QPointer<QWidget>> m_unseen;
    qsizetype m_forgetAt = 1024;
    // The control that had the focus last.
    QPointer<QWidget> m_focus;
};
