#include "core/LoopbackAddress.h"

#include <QHostAddress>
#include <QUrl>

#include <gtest/gtest.h>

// Agrees with Qt Network's own verdict on the host of every form of address the program checks.
TEST(LoopbackAddressTest, AgreesWithTheNetworkLayersAddressClassOnUrlHosts) {
    // Covers IPv4 loopback and its neighbours, shortened and hex IPv4 forms, IPv6 loopback spelled
    // two ways, IPv4-mapped IPv6, link-local, and plain host names.
    const char* const urls[] = {
        "http://127.0.0.1:8080/api/v1",
        "http://127.1.2.3/",
        "http://127.255.255.255/",
        "http://126.0.0.1/",
        "http://128.0.0.1/",
        "http://0.0.0.0/",
        "http://10.0.0.1/",
        "http://127.0.0.01/",
        "http://127.1/",
        "http://0x7f.0.0.1/",
        "http://[::1]:8080/",
        "http://[0:0:0:0:0:0:0:1]/",
        "http://[::2]/",
        "http://[::]/",
        "http://[::ffff:127.0.0.1]/",
        "http://[::ffff:10.0.0.1]/",
        "http://[fe80::1]/",
        "http://localhost/",
        "http://example.com/",
        "http://127.0.0.1.example.com/",
        "https://api.quillora.in/api/v1",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        // The host is taken through QUrl, as the program does, so both sides see the same host
        // text, with any IPv6 brackets already removed.
        const QString host = QUrl(QString::fromLatin1(url)).host();
        QHostAddress address;
        const bool reference = address.setAddress(host) && address.isLoopback();
        EXPECT_EQ(isLoopbackAddress(host), reference) << host.toStdString();
    }
    // Passed directly rather than through QUrl: a valid address followed by a non-ASCII letter
    // must not count as loopback.
    EXPECT_FALSE(isLoopbackAddress(QStringLiteral("127.0.0.1\u00e9")));
}
