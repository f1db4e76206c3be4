#include "core/BackgroundPool.h"

#include <QThreadPool>

QThreadPool& backgroundPool() {
    // Waits for its work when the program ends, as Qt's global pool does.
    static QThreadPool pool;
    return pool;
}

void freeOnBackgroundPool(std::shared_ptr<const void> held) {
    backgroundPool().start([held = std::move(held)]() mutable { held.reset(); });
}
