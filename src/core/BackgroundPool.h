#pragma once

class QThreadPool;

// The threads our own background work runs on: reading files, decoding pictures, planning an import.
// It is not Qt's global pool, because Qt's raster painting splits large fills over that pool and the
// UI thread waits for the pieces: work of ours holding the global pool's threads would stop the
// window from painting until it ends (at once on a one-core machine, where the pool has one thread).
QThreadPool& backgroundPool();
