// Build tool: decodes a picture once, at build time, into the form AssetPicture reads without a
// decoder (theme/AssetPicture.cpp): "QPX1", the width and the height as 32-bit numbers, then the rows
// of 32-bit premultiplied ARGB pixels, all in the byte order of the machine that builds (and runs) the
// program.
//   asset_pixels <picture> <output>

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: asset_pixels <picture> <output>\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "asset_pixels: cannot read %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "asset_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    const std::uint32_t size[2] = {static_cast<std::uint32_t>(image.width()),
                                   static_cast<std::uint32_t>(image.height())};
    bool ok = out.write("QPX1", 4) == 4 &&
              out.write(reinterpret_cast<const char*>(size), sizeof size) == sizeof size;
    const qsizetype row = static_cast<qsizetype>(image.width()) * 4;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = out.write(reinterpret_cast<const char*>(image.constScanLine(y)), row) == row;
    if (!ok || !out.flush()) {
        std::fprintf(stderr, "asset_pixels: cannot write %s\n", argv[2]);
        out.remove();
        return 1;
    }
    return 0;
}
