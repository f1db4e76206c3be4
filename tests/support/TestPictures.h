#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Pictures made in memory for the tests of downscaling and uploading photos.
namespace testsupport {

// The image in a file format Qt writes ("JPEG", "PNG", "WEBP", "BMP"), at quality 90.
[[nodiscard]] QByteArray encodePicture(const QImage& image, const char* format);
// The JPEG decoded, or a null image.
[[nodiscard]] QImage decodeJpeg(const std::optional<QByteArray>& jpeg);
// The JPEG with an EXIF block asking viewers to turn it a quarter clockwise (orientation 6), as phone
// cameras write when held upright.
[[nodiscard]] QByteArray withExifOrientation6(const QByteArray& jpeg);
// A picture whose left half is red and right half blue: turned a quarter clockwise, red is on top.
[[nodiscard]] QImage redLeftBlueRight(int width, int height);

} // namespace testsupport
