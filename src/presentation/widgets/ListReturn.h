#pragma once

#include <QString>

#include <functional>
#include <optional>

class QAbstractItemView;
class QObject;

// Where a paged list read anew from its first page goes back to: where the user left it (a page opened
// from it closed, a refresh), or its top for a new range or search. The place is reached as far as the
// pages read so far reach; while the list stands at their end, the screen's paging brings the next page,
// and each page that comes moves the list on towards the place. The keyboard's row comes back with it:
// the row of the same id, once the page holding it has come, when it shows there.
//
//     ListReturn m_return([this](int row) { return m_model->at(row).id; });
//     const std::optional<int> leftAt = ...;                 // as the load starts; none from the top
//     ...
//     if (page == 1) m_return.aim(*list, leftAt);            // the answer came, the rows are still shown
//     m_model->replace(...) or append(...);
//     m_return.follow(*list);
//     ...
//     ListReturn::checkWhenLaidOut(this, [this] { return list; }, [this] { maybeLoadMore(); });
class ListReturn {
public:
    // `idOf` names a row of the list's model, whatever page brought it.
    explicit ListReturn(std::function<QString(int row)> idOf);

    // As the first page read anew came, before its rows take the place of those shown: the list goes back
    // to `scroll`, and the keyboard to the row of `list` it stands on now. No scroll: a new range or
    // search, shown from its top with none of the rows before.
    void aim(const QAbstractItemView& list, std::optional<int> scroll);
    // A failed page: the list stays where it stands.
    void clear();
    // After a page's rows came into `list`: lays them out now and moves the list towards the place.
    void follow(QAbstractItemView& list);

    // On the next turn of the loop, with the rows laid out (before that, the scroll's end is still the
    // end of the rows before the page), runs `check` when the list `view` gives is shown: the screen's
    // paging, which asks for the next page of a list at its end or too short to scroll.
    static void checkWhenLaidOut(QObject* context, std::function<QAbstractItemView*()> view,
                                 std::function<void()> check);

private:
    // The keyboard's row among the rows from m_looked on, made current when it shows.
    void findRow(QAbstractItemView& list);

    std::function<QString(int row)> m_idOf;
    std::optional<int> m_to;
    std::optional<QString> m_row;
    // The rows already looked through for m_row.
    int m_looked = 0;
};
