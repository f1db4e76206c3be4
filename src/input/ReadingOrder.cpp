/*
 * Builds the Tab chain from where layouts place widgets rather than from when the widgets were
 * made. itemsInPlace orders one layout's items: grids and forms by row, column and insertion
 * index, and boxes reversed when they run right to left or bottom to top. addLaidOut walks nested
 * layouts and keeps each direct child of the owner once. childrenInOrder appends the children no
 * layout placed. collect takes a widget before its children, depth first, skipping other windows,
 * and apply links each neighbouring pair with setTabOrder.
 */
#include "input/ReadingOrder.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace {

struct Placed {
    // The insertion index breaks ties, so two items in one cell keep the order they were added in.
    std::tuple<int, int, int> at; // row, column, order of insertion
    QLayoutItem* item;
};

// The items of `layout` as they stand on the screen: rows of a grid or form from the top, each from
// its left; a box in its own direction.
QList<QLayoutItem*> itemsInPlace(QLayout* layout) {
    QList<Placed> placed;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    auto* form = qobject_cast<QFormLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0;
        int column = 0;
        if (grid) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (form) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &row, &role);
            // The role becomes the column, so a form's label comes before its field and its
            // spanning item: a label at index 5 in row 2 sorts as (2,0,5), ahead of its field at
            // index 4, which sorts as (2,1,4).
            column = int(role);
        }
        placed.append({{row, column, i}, layout->itemAt(i)});
    }
    // Boxes and other layouts keep their insertion index, which is already the order they lay out
    // in.
    if (grid || form)
        std::ranges::sort(placed, {}, &Placed::at);
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
        std::ranges::reverse(placed);
    QList<QLayoutItem*> items;
    items.reserve(placed.size());
    for (const Placed& p : placed)
        items.append(p.item);
    return items;
}

void addLaidOut(QLayout* layout, const QWidget* owner, QList<QWidget*>& out, QSet<QWidget*>& seen) {
    for (QLayoutItem* item : itemsInPlace(layout)) {
        if (QWidget* w = item->widget()) {
            // A widget whose parent is not the owner is left out here, and `seen` keeps a widget
            // placed twice from coming in twice.
            if (w->parentWidget() == owner && !seen.contains(w)) {
                seen.insert(w);
                out.append(w);
            }
        } else if (QLayout* inner = item->layout()) {
            addLaidOut(inner, owner, out, seen);
        }
    }
}

QList<QWidget*> childrenInOrder(const QWidget* w) {
    QList<QWidget*> ordered;
    QSet<QWidget*> seen;
    if (QLayout* layout = w->layout())
        addLaidOut(layout, w, ordered, seen);
    // `seen` holds what the layouts placed; the rest follow in the order of children(), with
    // windows left out.
    for (QObject* object : w->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !seen.contains(child))
            ordered.append(child);
    }
    return ordered;
}

void collect(QWidget* w, QList<QWidget*>& out) {
    // A widget that hands its focus to a proxy is no stop of its own, but its children are still
    // walked.
    if (w->focusPolicy() != Qt::NoFocus && !w->focusProxy())
        out.append(w);
    for (QWidget* child : childrenInOrder(w)) {
        if (!child->isWindow())
            collect(child, out);
    }
}

} // namespace

QList<QWidget*> ReadingOrder::of(QWidget* root) {
    QList<QWidget*> out;
    if (root)
        collect(root, out);
    return out;
}

void ReadingOrder::apply(QWidget* root) {
    const QList<QWidget*> order = of(root);
    // Starting at 1 links each widget to the one before it: [a, b, c] gives setTabOrder(a, b) and
    // then setTabOrder(b, c). Fewer than two widgets set nothing.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
