#pragma once

#include <QCoreApplication>

// Installs one `Filter` (an event filter owned by the application) on the application; later calls do
// nothing, as do calls before the application exists.
template <class Filter> void installAppFilter() {
    static Filter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
}
