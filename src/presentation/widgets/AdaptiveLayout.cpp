/*
 * Decides, for any widget, whether to lay out for the desktop or the phone, and how a sub-page is
 * shown. layoutWidth climbs from the widget to the nearest box flagged by markLayoutBox and falls
 * back to the window width; isDesktop and pageGutter build on that width. route and open look only
 * at the window's width.
 */
#include "presentation/widgets/AdaptiveLayout.h"

#include "presentation/widgets/Navigator.h"

#include <QWidget>

namespace {
constexpr const char* kLayoutBoxProperty = "quilloraLayoutBox";
}

int AdaptiveLayout::layoutWidth(const QWidget* context) {
    // A null context gives width 0, which is below the breakpoint, so it lays out as a phone.
    if (!context)
        return 0;
    // The nearest flagged ancestor wins, and the context itself counts: a 700-wide dialog box in a
    // 1400-wide window yields 700, so its page takes the phone layout.
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (w->property(kLayoutBoxProperty).toBool())
            return w->width();
    }
    return context->window()->width();
}

bool AdaptiveLayout::isDesktop(const QWidget* context) {
    return isDesktopWidth(layoutWidth(context));
}

int AdaptiveLayout::pageGutter(const QWidget* context) {
    return isDesktop(context) ? 32 : 18;
}

Route AdaptiveLayout::route(const QWidget* context, QWidget* page, int maxWidth) {
    // The whole window decides, so a sub-page opened from inside a dialog opens as another dialog.
    const int windowWidth = context ? context->window()->width() : 0;
    if (isDesktopWidth(windowWidth))
        return {page, RouteKind::SubPage, maxWidth};
    return {page, RouteKind::Page, maxWidth};
}

QCoro::Task<> AdaptiveLayout::open(QWidget* context, QWidget* page, int maxWidth) {
    Navigator* nav = Navigator::of(context);
    // With no navigator the page would have no owner, so it is deleted here and the task completes
    // at once.
    if (!nav) {
        delete page;
        co_return;
    }
    co_await nav->push(route(context, page, maxWidth));
}

void AdaptiveLayout::markLayoutBox(QWidget* box) {
    box->setProperty(kLayoutBoxProperty, true);
}
