#pragma once

#include <functional>
#include <optional>

class QAbstractItemView;
class QObject;

// Where a paged list read anew from its first page goes back to: where the user left it (a page opened
// from it closed, a refresh), or its top for a new range or search. The place is reached as far as the
// pages read so far reach; while the list stands at their end, the screen's paging brings the next page,
// and each page that comes moves the list on towards the place.
//
//     const int leftAt = fromTop ? 0 : list->verticalScrollBar()->value();   // as the load starts
//     ...
//     if (page == 1) m_return.aim(leftAt);                                   // the answer came
//     m_model->replace(...) or append(...);
//     m_return.follow(*list);
//     ...
//     ListReturn::checkWhenLaidOut(this, [this] { return list; }, [this] { maybeLoadMore(); });
class ListReturn {
public:
    void aim(int scroll) { m_to = scroll; }
    // A failed page: the list stays where it stands.
    void clear() { m_to.reset(); }
    // After a page's rows came into `list`: lays them out now and moves the list towards the place.
    void follow(QAbstractItemView& list);

    // On the next turn of the loop, with the rows laid out (before that, the scroll's end is still the
    // end of the rows before the page), runs `check` when the list `view` gives is shown: the screen's
    // paging, which asks for the next page of a list at its end or too short to scroll.
    static void checkWhenLaidOut(QObject* context, std::function<QAbstractItemView*()> view,
                                 std::function<void()> check);

private:
    std::optional<int> m_to;
};
