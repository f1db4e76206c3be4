#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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
