#pragma once

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <optional>

// An upright JPEG of the picture in `bytes` whose width and height are at most `maxSide`, encoded
// at `quality` (1 to 100). Decoding, orienting, scaling and encoding run on a background worker;
// only the bytes cross threads. None when the bytes are not a picture that can be decoded (or
// that is absurdly large) or when encoding fails.
[[nodiscard]] QCoro::Task<std::optional<QByteArray>> downscaleToJpeg(QByteArray bytes, int maxSide,
                                                                     int quality);

// The same work done on the calling thread.
[[nodiscard]] std::optional<QByteArray> downscaleToJpegNow(const QByteArray& bytes, int maxSide, int quality);
