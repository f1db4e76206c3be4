#pragma once

#include <QCoreApplication>

// Installs one `Filter` (an event filter owned by the application) on the application and returns it;
// later calls return the one installed, calls before the application exists nullptr.
template <class Filter> Filter* installAppFilter() {
    static Filter* filter = nullptr;
    if (filter || !qApp)
        return filter;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
    return filter;
}
