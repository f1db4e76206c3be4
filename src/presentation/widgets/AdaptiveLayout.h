#pragma once

#include "presentation/widgets/Route.h"

#include "presentation/widgets/Navigator.h"
#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// The one rule for the two layouts: at least 900 logical pixels wide is the desktop (navigation rail,
// extended from 1100; sub-pages in modal dialogs), narrower is the phone (bottom bar, full pages).
class AdaptiveLayout {
public:
    static constexpr int kDesktopBreakpoint = 900;
    static constexpr int kExtendedRailBreakpoint = 1100;
    static constexpr int kDefaultMaxWidth = 960;
    static constexpr int kFormWidth = 760;
    static constexpr int kWideWidth = 1200;
    static constexpr int kSubPageHeight = 900;

    [[nodiscard]] static bool isDesktopWidth(qreal logicalWidth) {
        return logicalWidth >= kDesktopBreakpoint;
    }

    // Whether `context` lays itself out for the desktop: judged by the box it is shown in (a sub-page
    // dialog narrower than 900 gets the phone layout), or by its window when it is in no route.
    [[nodiscard]] static bool isDesktop(const QWidget* context);
    // The width `context` should lay itself out for (see isDesktop).
    [[nodiscard]] static int layoutWidth(const QWidget* context);
    // The horizontal padding of a page: 32 on the desktop, 18 on the phone.
    [[nodiscard]] static int pageGutter(const QWidget* context);

    // The route for a sub-page, decided by the width of the whole window of `context`: a modal dialog of
    // at most maxWidth x 900 at 900 or more, else a full page. Push it (or push it as a replacement):
    //     co_await Navigator::of(this)->push(AdaptiveLayout::route(this, new DetailPage(id)));
    [[nodiscard]] static Route route(const QWidget* context, QWidget* page, int maxWidth = kDefaultMaxWidth);
    // route() pushed on the navigator of `context`; completes when the page closes (at once, deleting
    // the page, when `context` is on no navigator).
    static QCoro::Task<> open(QWidget* context, QWidget* page, int maxWidth = kDefaultMaxWidth);
    // open() for a page that closes its route with a value of type T; empty when it closes without one.
    template <class T>
    static QCoro::Task<std::optional<T>> open(QWidget* context, QWidget* page,
                                              int maxWidth = kDefaultMaxWidth);

    // Marks `box` as the area its descendants lay themselves out for (used by the navigator).
    static void markLayoutBox(QWidget* box);
};

template <class T>
QCoro::Task<std::optional<T>> AdaptiveLayout::open(QWidget* context, QWidget* page, int maxWidth) {
    Navigator* nav = Navigator::of(context);
    if (!nav) {
        delete page;
        co_return std::nullopt;
    }
    co_return co_await nav->open<T>(route(context, page, maxWidth));
}
