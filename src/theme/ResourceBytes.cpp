/*
 * Gives a resource's bytes: an uncompressed one is viewed where it lies in the loaded library, and
 * anything else falls back to the unpacked copy QResource makes.
 */
#include "theme/ResourceBytes.h"

#include <QResource>

QByteArrayView ResourceBytes::inLibrary(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
        !resource.data())
        return {};
    return QByteArrayView(reinterpret_cast<const char*>(resource.data()),
                          static_cast<qsizetype>(resource.size()));
}

QByteArray ResourceBytes::of(const QString& path) {
    if (const QByteArrayView bytes = inLibrary(path); !bytes.isEmpty())
        return QByteArray::fromRawData(bytes.data(), bytes.size());
    return QResource(path).uncompressedData();
}
