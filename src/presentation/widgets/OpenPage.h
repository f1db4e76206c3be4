#pragma once

#include <QPointer>
#include <QWidget>

class Navigator;

// Whether a page is still open after a wait. A page's route closes at once, but the navigator deletes
// the page only later, from the event loop: a QPointer alone still holds a page that the user has
// closed, and work that goes on for it (the next file of a batch) would run for nobody.
//
//     const OpenPage open(this);
//     co_await send(file);
//     if (!open)
//         co_return;
//
// Made for a page that is on no navigator, it only tells whether the page still exists.
class OpenPage {
public:
    explicit OpenPage(QWidget* page);

    [[nodiscard]] explicit operator bool() const;

private:
    QPointer<QWidget> m_page;
    QPointer<Navigator> m_navigator;
    bool m_onNavigator;
};
