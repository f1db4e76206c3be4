#include "presentation/widgets/ListReturn.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

void ListReturn::follow(QAbstractItemView& list) {
    if (!m_to)
        return;
    list.doItemsLayout();
    QScrollBar* bar = list.verticalScrollBar();
    bar->setValue(std::min(*m_to, bar->maximum()));
    if (bar->maximum() >= *m_to)
        m_to.reset();
}

void ListReturn::checkWhenLaidOut(QObject* context, std::function<QAbstractItemView*()> view,
                                  std::function<void()> check) {
    QTimer::singleShot(0, context, [view = std::move(view), check = std::move(check)] {
        QAbstractItemView* list = view();
        if (!list || !list->isVisible())
            return;
        list->doItemsLayout();
        check();
    });
}
