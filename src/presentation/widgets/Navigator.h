#pragma once

#include "presentation/widgets/FocusChoice.h"
#include "presentation/widgets/Route.h"
#include "presentation/widgets/RowPlace.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class MessageBars;
class RouteCompletion;
class RouteLayer;

// The stack of pages and dialogs of one window. The first route is the root page (set by the root gate);
// every later route is pushed, and its pusher may await its closing or the value it closes with:
//
//     co_await Navigator::of(this)->push({page, RouteKind::SubPage, 760});
//     const std::optional<QDate> picked = co_await Navigator::of(this)->open<QDate>({card,
//     RouteKind::Dialog});
//
// Everything is shown inside this widget (dialogs sit on a barrier above the pages), so nothing runs a
// nested event loop. The navigator owns every page pushed on it and deletes it when its route closes.
// Routes still open when the navigator is destroyed complete with an empty result.
//
// The keyboard's focus: a route opens on its page's own choice (FocusChoice) and, when it closes, goes
// back to the control that opened it; when that control is gone (its page rebuilt, or it was hidden or
// disabled by what the route did), to its counterpart or the page's own choice, never a close or back
// button. The control a route opened on, gone with its page's new layout or content before the keys
// moved, gives way to the page's choice in what stands now. A route that takes another's place
// (pushReplacement) gives it back to what opened that one. A control disabled while it has the focus (its
// page busy with what the control started) keeps it: its route holds the focus meanwhile and gives it back
// once the control is enabled again. A control that goes with its row hands the focus on to the same place in
// the next row, else the row before (RowPlace), else its list, else the first choice of the page it stood on;
// a list made anew with its page keeps its row.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator that shows `widget`, or nullptr.
    [[nodiscard]] static Navigator* of(const QWidget* widget);

    // Closes every route (with an empty result) and shows `page` as the only, first page.
    void setRoot(QWidget* page);

    // Shows the route above the others; completes when the route closes.
    QCoro::Task<> push(Route route);
    // Shows a route whose page closes it with a value of type T; completes with that value, or empty when
    // the route closes without one (back, Escape, popUntilFirst, the navigator gone).
    template <class T> QCoro::Task<std::optional<T>> open(Route route);
    // Shows the route in place of the top one, which completes with `resultForOld`.
    QCoro::Task<> pushReplacement(Route route, QVariant resultForOld = {});

    // Closes the top route with `result`; the first route is never closed.
    void pop(const QVariant& result = {});
    // A back action (back button, Escape): closes the top route unless its page refuses (PopGuard).
    // Returns whether a route was closed.
    bool maybePop();
    // Closes the route that shows `within` (and every route above it) with `result`. Returns false when
    // `within` is on no route or on the first one.
    bool popRoute(const QWidget* within, const QVariant& result = {});
    // Closes every page and dialog above the first page.
    void popUntilFirst();

    [[nodiscard]] int depth() const { return static_cast<int>(m_routes.size()); }
    [[nodiscard]] QWidget* topPage() const;
    [[nodiscard]] RouteKind topKind() const;
    // Whether `within` is on a route other than the first one (a page with a back button).
    [[nodiscard]] bool canPopFrom(const QWidget* within) const;
    // The kind of the route that shows `within` (Page when on none).
    [[nodiscard]] RouteKind kindOf(const QWidget* within) const;

    [[nodiscard]] MessageBars* messages() const { return m_messages; }

    // For a page whose controls come after it opened (a detail read from the server, a notice with "Try
    // again"): when the focus still rests on its route and on no control, the page's opening control
    // takes it, as on opening. Nothing when `page` is on no navigator or under another route.
    static void contentArrived(const QWidget* page);

Q_SIGNALS:
    void stackChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        RouteLayer* layer = nullptr;
        std::shared_ptr<RouteCompletion> completion;
        // The control that opened the route, and how to know it again once its page was rebuilt.
        QPointer<QWidget> opener;
        FocusChoice::Identity openerIdentity;
    };

    // The control that had the focus last, and how to know it again in another layout; where it stood
    // in its list as the focus left it; whether it is the one its route opened on, the keys not moved
    // since.
    struct KeptFocus {
        QPointer<QWidget> control;
        QPointer<RouteLayer> layer;
        FocusChoice::Identity identity;
        RowPlace place;
        bool opened = false;
    };

    // Shows the route; completes with what it closes with.
    QCoro::Task<QVariant> awaitRoute(Route route);
    std::shared_ptr<RouteCompletion> place(const Route& route);
    void closeAt(size_t index, const QVariant& result);
    [[nodiscard]] int indexOf(const QWidget* within) const;
    void restack();
    // Focuses the control the top route's page opens on.
    void focusTop();
    // The control the focus is on in the top route, or the one the route holds it for.
    [[nodiscard]] QWidget* currentControl() const;
    // Gives the focus back to what opened the route that closed, now the top one is under it.
    void giveBack(const Entry& closed);
    // Whether `layer` holds the focus for its control that is disabled for now.
    [[nodiscard]] bool holdsForKept(const RouteLayer* layer) const;
    void keep(QWidget* control, RouteLayer* layer);
    void queueSettle();
    void onFocusChanged(QWidget* old, QWidget* now);
    // Once a relayout has settled: when it took the focus from its control, the control gets it back
    // where it stands now, or its counterpart in the new layout, or the page's opening control.
    void settleFocus();

    std::vector<Entry> m_routes;
    QMetaObject::Connection m_focusWatch;
    KeptFocus m_kept;
    QMetaObject::Connection m_keptGone;
    // The control a page opened on while the window was not active yet: it shows the ring on getting
    // the focus, as it would have on opening.
    QPointer<QWidget> m_ringOwed;
    // The control the top route opened on, until the focus goes to another one.
    QPointer<QWidget> m_openedOn;
    bool m_settleQueued = false;
    int m_settleRetries = 0;
    MessageBars* m_messages = nullptr;
};

template <class T> QCoro::Task<std::optional<T>> Navigator::open(Route route) {
    const QVariant result = co_await awaitRoute(route);
    co_return routeValue<T>(result);
}
