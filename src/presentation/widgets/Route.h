#pragma once

#include <QMetaType>
#include <QVariant>

#include <optional>

class QWidget;

// How a route shows its page: a full page that covers everything below it; a sub-page in a modal dialog
// box of at most maxWidth x 900; a dialog box as large as its content; or a bottom sheet. Dialog routes
// sit on a barrier that takes clicks without closing them; a sheet's barrier closes the sheet.
enum class RouteKind { Page, SubPage, Dialog, Sheet };

// A page and the way to show it. The navigator takes ownership of the page when it is pushed.
struct Route {
    static constexpr int kSheetHeightPercent = 90;

    QWidget* page = nullptr;
    RouteKind kind = RouteKind::Page;
    int maxWidth = 960;
    // A sheet's greatest height, in percent of the window's.
    int maxHeightPercent = kSheetHeightPercent;
};

// The value a route closed with, when it is a T: a page closes its route with a value of the type its
// opener asks for (Navigator::popRoute(page, T)). Empty when the route closed without one.
template <class T> [[nodiscard]] std::optional<T> routeValue(const QVariant& result) {
    if (result.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return result.value<T>();
}
