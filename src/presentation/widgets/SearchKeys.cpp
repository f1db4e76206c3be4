#include "presentation/widgets/SearchKeys.h"

#include "input/ReadingOrder.h"
#include "presentation/widgets/FocusChoice.h"
#include "presentation/widgets/RowKeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool isResultList(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && RowKeys::of(w);
}

// A result the keys move to in a column: a button. Any other control there keeps Up and Down for itself
// (a number field steps its value, a drop-down its choice).
bool isColumnStop(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
           w->isVisible();
}

} // namespace

void SearchKeys::link(QLineEdit* field, std::function<QWidget*()> results) {
    new SearchKeys(field, std::move(results));
}

SearchKeys::SearchKeys(QLineEdit* field, std::function<QWidget*()> results)
    : QObject(field)
    , m_field(field)
    , m_results(std::move(results)) {
    field->installEventFilter(this);
    // Results made anew as the text changes, or reached by Tab: each one the focus comes to hears its
    // Up and Down here first.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && stops().contains(now))
                now->installEventFilter(this);
        });
}

QList<QWidget*> SearchKeys::stops() const {
    QWidget* results = m_results ? m_results() : nullptr;
    if (!results || !results->isVisible())
        return {};
    if (isResultList(results))
        return {results};
    const QList<QWidget*> inside = ReadingOrder::of(results);
    for (QWidget* w : inside) {
        if (isResultList(w))
            return {w};
    }
    QList<QWidget*> controls;
    for (QWidget* w : inside) {
        if (w != results && isColumnStop(w))
            controls << w;
    }
    return controls;
}

bool SearchKeys::enterResults() {
    const QList<QWidget*> results = stops();
    if (results.isEmpty())
        return false;
    QWidget* first = results.first();
    if (RowKeys* keys = RowKeys::of(first))
        return keys->enterAt({.row = 0}, Qt::TabFocusReason);
    first->setFocus(Qt::TabFocusReason);
    return true;
}

void SearchKeys::backToField() {
    // The ring shows where the keys are; the text is left as typed, caret at its end.
    if (m_field)
        FocusChoice::give(m_field);
}

bool SearchKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool down = key->key() == Qt::Key_Down;
    const bool up = key->key() == Qt::Key_Up;
    if ((!down && !up) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    const bool held = up && m_up.repeats(*key);
    if (event->type() == QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    if (watched == m_field) {
        if (down && enterResults()) {
            key->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    auto* control = qobject_cast<QWidget*>(watched);
    const QList<QWidget*> results = stops();
    const int at = control && control->hasFocus() ? int(results.indexOf(control)) : -1;
    if (at < 0 || !m_field)
        return QObject::eventFilter(watched, event);
    // A list moves through its rows by itself; Up on its first row leaves it.
    if (RowKeys::of(control)) {
        if (!up || static_cast<QAbstractItemView*>(control)->currentIndex().row() > 0)
            return QObject::eventFilter(watched, event);
    } else if (down || at > 0) {
        // A column of results goes as a list does, and stops at its last.
        const int next = down ? at + 1 : at - 1;
        if (next < results.size())
            results.at(next)->setFocus(down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        key->accept();
        return true;
    }
    // A held Up stops on the first result: only a new press leaves for the field.
    if (!held)
        backToField();
    key->accept();
    return true;
}
