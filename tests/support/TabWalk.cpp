/*
 * Checks keyboard order. tabStops collects the focusable controls under a root. tabWalk presses
 * Tab from the stop that readsBefore puts first and records where the focus lands. tabOrderFaults
 * then holds each step of that walk against readsBefore and lists the stops the walk never
 * reached. The window must be shown, since the keys go in through its QWindow.
 */
#include "support/TabWalk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace testsupport {

namespace {

QString stopName(const QWidget* w) {
    if (!w)
        return QStringLiteral("(nothing)");
    QString name = w->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
        name += QStringLiteral(" \"") + button->text() + u'"';
    else if (!w->accessibleName().isEmpty())
        name += QStringLiteral(" \"") + w->accessibleName() + u'"';
    // The class name is used only when the object name and both texts are empty; a nameless button
    // with text Save gives "Save" once the leading space is trimmed.
    return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name.trimmed();
}

// The ancestor of `w` (or `w`) whose parent is `parent`.
const QWidget* branchUnder(const QWidget* parent, const QWidget* w) {
    // With `parent` null this climbs to the top-level widget.
    while (w && w->parentWidget() != parent)
        w = w->parentWidget();
    return w;
}

} // namespace

bool readsBefore(const QWidget* a, const QWidget* b) {
    if (!a || !b || a == b)
        return false;
    if (a->isAncestorOf(b))
        return true;
    if (b->isAncestorOf(a))
        return false;
    // Neither contains the other, so the nearest shared ancestor is searched from a's parent up;
    // for widgets in separate windows it ends null and the two top-level widgets are compared.
    const QWidget* common = a->parentWidget();
    while (common && !common->isAncestorOf(b))
        common = common->parentWidget();
    const QRect ra = branchUnder(common, a)->geometry();
    const QRect rb = branchUnder(common, b)->geometry();
    // The vertical ranges overlap: boxes spanning 0..20 and 10..30 count as one line, so the one
    // further left comes first even though it sits lower.
    const bool oneLine = ra.top() <= rb.bottom() && rb.top() <= ra.bottom();
    if (oneLine && ra.left() != rb.left())
        return ra.left() < rb.left();
    return ra.top() < rb.top() || (ra.top() == rb.top() && ra.left() < rb.left());
}

QList<QWidget*> tabStops(QWidget* root) {
    QList<QWidget*> stops;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // A widget with a focus proxy is left out because Tab lands on the proxy; a separate
        // window is not part of this page.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            !w->isWindow())
            stops << w;
    }
    return stops;
}

QList<QWidget*> tabWalk(QWidget* root) {
    const QList<QWidget*> stops = tabStops(root);
    if (stops.isEmpty())
        return {};
    QWidget* first = stops.first();
    for (QWidget* w : stops) {
        if (readsBefore(w, first))
            first = w;
    }
    QWindow* window = root->window()->windowHandle();
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QList<QWidget*> walk{first};
    // Bounds the walk (20 presses for three stops) so that a cycle which never returns to the
    // first stop still ends.
    for (qsizetype presses = 0; presses < 4 * stops.size() + 8; ++presses) {
        QTest::keyClick(window, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        if (!now || now == first || !root->isAncestorOf(now))
            break;
        if (now != walk.last())
            walk << now;
    }
    return walk;
}

QStringList tabOrderFaults(QWidget* root) {
    const QList<QWidget*> walk = tabWalk(root);
    QStringList faults;
    for (qsizetype i = 1; i < walk.size(); ++i) {
        if (!readsBefore(walk[i - 1], walk[i]))
            faults << stopName(walk[i - 1]) + QStringLiteral(" then ") + stopName(walk[i]);
    }
    for (QWidget* stop : tabStops(root)) {
        if (!walk.contains(stop))
            faults << stopName(stop) + QStringLiteral(" not reached");
    }
    return faults;
}

} // namespace testsupport
