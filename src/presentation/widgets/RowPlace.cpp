#include "presentation/widgets/RowPlace.h"

#include "input/ReadingOrder.h"
#include "presentation/widgets/FocusChoice.h"

#include <QVariant>

#include <algorithm>
#include <tuple>

namespace {

constexpr const char* kRow = "focusRow";

bool hiddenOnPurpose(const QWidget* w) {
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// The controls of `row` that Tab reaches, in reading order, as they stand whether or not `row` is shown;
// with `live`, only those enabled.
QList<QWidget*> stopsOf(QWidget* row, bool live) {
    QList<QWidget*> stops;
    for (QWidget* w : ReadingOrder::of(row)) {
        if (w != row && (w->focusPolicy() & Qt::TabFocus) && (!live || w->isEnabled()) && w->isVisibleTo(row))
            stops << w;
    }
    return stops;
}

} // namespace

void RowPlace::markRow(QWidget* row) {
    row->setProperty(kRow, true);
}

RowPlace RowPlace::of(QWidget* control) {
    RowPlace place;
    if (!control)
        return place;
    // What still stands around it: the parent of the outermost part hidden for good with it.
    QWidget* going = nullptr;
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        if (hiddenOnPurpose(w))
            going = w;
    }
    place.m_area = going ? going->parentWidget() : control->parentWidget();
    if (RowKeys* keys = RowKeys::of(control)) {
        place.m_onList = true;
        place.m_keys = keys->place();
        return place;
    }
    QWidget* row = control;
    while (row && !row->property(kRow).toBool())
        row = row->parentWidget();
    QWidget* list = row ? row->parentWidget() : nullptr;
    if (!list)
        return place;
    // Taken as the row is disabled or hidden on its way out, or for nothing when it stays.
    place.m_onRow = true;
    place.m_row = row;
    place.m_name = control->objectName();
    place.m_index = std::max(0, int(stopsOf(row, false).indexOf(control)));
    place.m_area = list;
    // The rows stand one under another; the list has not been laid out again without this one yet.
    const QObjectList& children = list->children();
    const auto key = [&children](const QWidget* w) {
        return std::make_tuple(w->y(), children.indexOf(w));
    };
    for (QObject* child : children) {
        auto* other = qobject_cast<QWidget*>(child);
        if (!other || other == row || !other->property(kRow).toBool() || hiddenOnPurpose(other) ||
            !other->isEnabled())
            continue;
        if (key(other) > key(row) && (!place.m_next || key(other) < key(place.m_next)))
            place.m_next = other;
        if (key(other) < key(row) && (!place.m_previous || key(other) > key(place.m_previous)))
            place.m_previous = other;
    }
    return place;
}

QWidget* RowPlace::successor(const QWidget* within) const {
    // A row that still stands keeps what is left of it to the page's other choices.
    if (!m_onRow || (m_row && FocusChoice::canTakeFocus(m_row, within)))
        return nullptr;
    for (QWidget* row : {m_next.data(), m_previous.data()}) {
        if (!row || !FocusChoice::canTakeFocus(row, within))
            continue;
        const QList<QWidget*> stops = stopsOf(row, true);
        if (stops.isEmpty())
            continue;
        if (!m_name.isEmpty()) {
            const auto same = std::ranges::find(stops, m_name, &QObject::objectName);
            if (same != stops.end())
                return *same;
        }
        return stops.at(std::min(m_index, int(stops.size()) - 1));
    }
    return nullptr;
}

bool RowPlace::enter(QWidget* list) const {
    RowKeys* keys = m_onList ? RowKeys::of(list) : nullptr;
    return keys && keys->enterAt(m_keys, Qt::OtherFocusReason);
}
