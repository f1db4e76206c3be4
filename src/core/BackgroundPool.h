#pragma once

#include <memory>

class QThreadPool;

// The threads our own background work runs on: reading files, decoding pictures, planning an import.
// It is not Qt's global pool, because Qt's raster painting splits large fills over that pool and the
// UI thread waits for the pieces: work of ours holding the global pool's threads would stop the
// window from painting until it ends (at once on a one-core machine, where the pool has one thread).
QThreadPool& backgroundPool();

// Frees what `held` holds on a background thread; for releaseInBackground.
void freeOnBackgroundPool(std::shared_ptr<const void> held);

// Lets go of `held`, freeing it on a background thread when this was the last hold on it, so a large
// report (tens of thousands of rows) is freed without stalling the UI thread. Only for objects that
// any thread may destroy.
template <class T> void releaseInBackground(std::shared_ptr<T> held) {
    if (held && held.use_count() == 1)
        freeOnBackgroundPool(std::move(held));
}

// `value` held by a pointer that frees it on a background thread when the last hold goes, wherever
// that is: for a report whose answer may be dropped unread (a newer load overtook it).
template <class T> std::shared_ptr<T> freedInBackground(T value) {
    return std::shared_ptr<T>(new T(std::move(value)), [](T* done) {
        freeOnBackgroundPool(
            std::shared_ptr<const void>(done, [](const void* p) { delete static_cast<const T*>(p); }));
    });
}
