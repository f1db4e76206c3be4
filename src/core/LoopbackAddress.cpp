/*
 * Parses the host with inet_pton, first as IPv4 and then as IPv6, and compares the resulting
 * address bytes with the loopback ranges.
 */
#include "core/LoopbackAddress.h"

#include <arpa/inet.h>

#include <array>
#include <cstring>

bool isLoopbackAddress(const QString& host) {
    const QByteArray text = host.toLatin1();
    // inet_pton reads a C string, so text with a NUL or characters outside Latin-1 is refused.
    if (text.isEmpty() || text.contains('\0') || QString::fromLatin1(text) != host)
        return false;
    std::array<unsigned char, 4> v4{};
    if (inet_pton(AF_INET, text.constData(), v4.data()) == 1)
        return v4[0] == 127;
    std::array<unsigned char, 16> v6{};
    if (inet_pton(AF_INET6, text.constData(), v6.data()) != 1)
        return false;
    static constexpr std::array<unsigned char, 16> kLoopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr std::array<unsigned char, 12> kMapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return v6 == kLoopback || (std::memcmp(v6.data(), kMapped.data(), kMapped.size()) == 0 && v6[12] == 127);
}
