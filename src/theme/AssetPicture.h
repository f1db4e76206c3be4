#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QString>

// Pictures from the app's resources (and other files), decoded by the one reader the file's suffix
// names. Without a format Qt asks every installed image plugin whether it can read the file, loading
// each plugin and the libraries behind it: tens of milliseconds at start-up for one small PNG.
//
// A picture a page will draw soon can be decoded on a worker thread meanwhile (`decodeInBackground`);
// `take` then hands it over on the UI thread, or decodes it there when the worker is not done yet,
// so drawing never waits for a thread.
//
// The pictures of the first frame (the brand mark, the first introduction slide) are decoded by the
// build instead (theme/CMakeLists.txt): for those, both read the pixels where they lie in the library,
// with no reader, plugin or thread at all.
class AssetPicture {
public:
    // A null pixmap when the file is missing, has no suffix or does not decode as its suffix says.
    [[nodiscard]] static QPixmap load(const QString& path);
    // The same as an image; safe on any thread.
    [[nodiscard]] static QImage decode(const QString& path);

    [[nodiscard]] static QFuture<QImage> decodeInBackground(const QString& path);
    [[nodiscard]] static QPixmap take(const QFuture<QImage>& pending, const QString& path);
};

// The bytes of the app's resources. rcc leaves the fonts and the pictures the build decoded
// uncompressed, and those are read where they lie in the library (which stays loaded as long as the
// process): no file read, no copy, no fresh memory to fault in.
class ResourceBytes {
public:
    // Empty when the resource is missing or stored compressed.
    [[nodiscard]] static QByteArrayView inLibrary(const QString& path);
    // The library's own bytes, or a compressed resource unpacked into a copy; empty when missing.
    [[nodiscard]] static QByteArray of(const QString& path);
};
