#include "presentation/widgets/FocusChoice.h"

#include "presentation/widgets/RowKeys.h"
#include "theme/FocusRing.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <QWidget>

namespace {

constexpr const char* kAvoided = "focusChoiceAvoided";
// The page's property naming the stack whose shown page it opens in.
constexpr const char* kOpensIn = "focusChoiceOpensIn";
// Far more widgets than any window holds: a bound on walking a focus chain that is not closed.
constexpr int kChainLimit = 100000;

bool isEditableField(const QWidget* w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w))
        return !rich->isReadOnly();
    // Number, date and time fields are fields too.
    return w->inherits("QAbstractSpinBox");
}

// A list whose rows the keyboard goes through, ringing its row (RowKeys), while it is a Tab stop.
bool isRowList(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && RowKeys::of(w);
}

// A control Tab reaches in `page` that shows the ring when it has the focus; with `lists`, a list of
// rows too.
bool isStop(const QWidget* w, const QWidget* page, bool lists) {
    return (FocusRing::marks(w) || (lists && isRowList(w))) && !w->focusProxy() &&
           FocusChoice::canTakeFocus(w, page) && w->isVisibleTo(page);
}

// The controls of `within` that Tab reaches and the program may choose, in Tab order.
QList<QWidget*> choosableStops(QWidget* within, bool lists = false) {
    QList<QWidget*> stops;
    QWidget* w = within;
    for (int guard = 0; guard < kChainLimit; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == within)
            break;
        if (within->isAncestorOf(w) && isStop(w, within, lists) && !FocusChoice::avoided(w))
            stops << w;
    }
    return stops;
}

QWidget* deepestProxy(QWidget* w) {
    for (int guard = 0; w && w->focusProxy() && guard < kChainLimit; ++guard)
        w = w->focusProxy();
    return w;
}

} // namespace

void FocusChoice::setOpensIn(QWidget* page, QStackedWidget* stack) {
    page->setProperty(kOpensIn, QVariant::fromValue<QObject*>(stack));
}

void FocusChoice::avoid(QWidget* control) {
    control->setProperty(kAvoided, true);
}

bool FocusChoice::avoided(const QWidget* control) {
    return control->property(kAvoided).toBool() ||
           control->property("kind").toString() == QLatin1String("danger");
}

bool FocusChoice::canTakeFocus(const QWidget* control, const QWidget* within) {
    if (!control || !within || (control != within && !within->isAncestorOf(control)))
        return false;
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        // A widget moved into another layout is hidden until that layout shows it; one hidden by
        // setVisible(false) stays hidden.
        if (!w->isEnabled() || (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            return false;
        if (w == within)
            break;
    }
    return true;
}

bool FocusChoice::onlyDisabled(const QWidget* control, const QWidget* within) {
    if (!control || !within || control->isEnabled() || (control != within && !within->isAncestorOf(control)))
        return false;
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
        if (w == within)
            break;
    }
    return true;
}

QWidget* FocusChoice::forPage(QWidget* page, bool anyControl) {
    if (!page)
        return nullptr;
    if (QWidget* proxy = deepestProxy(page); proxy != page && proxy->isEnabled() && proxy->isVisibleTo(page))
        return proxy;
    const auto* stack = qobject_cast<QStackedWidget*>(page->property(kOpensIn).value<QObject*>());
    if (QWidget* shown = stack && page->isAncestorOf(stack) ? stack->currentWidget() : nullptr) {
        if (QWidget* control = forPage(shown, true))
            return control;
    }
    const QList<QWidget*> stops = choosableStops(page);
    for (QWidget* w : stops) {
        if (isEditableField(w))
            return w;
    }
    return anyControl && !stops.isEmpty() ? stops.first() : nullptr;
}

QWidget* FocusChoice::forArea(QWidget* area, QWidget* page, bool anyControl) {
    // The pages of a stack inside the page, innermost first (a tab of the shell, a step's body).
    for (QWidget* w = area; w && w != page && page && page->isAncestorOf(w); w = w->parentWidget()) {
        if (!qobject_cast<QStackedWidget*>(w->parentWidget()) || !w->isVisible())
            continue;
        if (QWidget* control = forPage(w, true))
            return control;
    }
    return forPage(page, anyControl);
}

FocusChoice::Identity FocusChoice::identityOf(const QWidget* control) {
    if (!control)
        return {};
    // A list's name is that of its current row, read out as the keys move.
    if (qobject_cast<const QAbstractItemView*>(control))
        return {control->objectName(), {}};
    QString name = control->accessibleName();
    if (name.isEmpty()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            name = button->text();
        else if (const auto* line = qobject_cast<const QLineEdit*>(control))
            name = line->placeholderText();
    }
    return {control->objectName(), name};
}

QWidget* FocusChoice::counterpart(QWidget* within, const Identity& identity) {
    if (!within || (identity.objectName.isEmpty() && identity.name.isEmpty()))
        return nullptr;
    QWidget* sameName = nullptr;
    for (QWidget* w : choosableStops(within, true)) {
        const Identity other = identityOf(w);
        // Both names alike first; then the name alone, as a control of the other layout may be made
        // apart from this one's (a rail entry and a bottom-bar entry).
        if (!identity.objectName.isEmpty() && other.objectName == identity.objectName &&
            other.name == identity.name)
            return w;
        if (!sameName && !identity.name.isEmpty() && other.name == identity.name)
            sameName = w;
    }
    return sameName;
}

void FocusChoice::give(QWidget* control) {
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    FocusRing::showOn(control);
}
