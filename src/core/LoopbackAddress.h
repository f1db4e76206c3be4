#pragma once

#include <QString>

// True when `host` (as QUrl::host() gives it) is a numeric address of this machine's loopback:
// 127.0.0.0/8, ::1, or an IPv4-mapped 127 address. Names, "localhost" included, are not resolved.
// The network layer's own address class would do the same, but lives in a library the program loads
// only after its first frame.
[[nodiscard]] bool isLoopbackAddress(const QString& host);
