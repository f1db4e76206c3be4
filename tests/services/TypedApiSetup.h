#pragma once

#include "core/Clock.h"
#include "services/ApiClient.h"
#include "support/FakeServer.h"

#include <QDateTime>
#include <QString>

// What the typed API tests share: a fixed clock, a token and client options for the fake server.
inline const FixedClock& testClock() {
    static const FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    return clock;
}

inline const QString kToken = QStringLiteral("tok-1");

inline ApiClientOptions optionsFor(const FakeServer& server, double timeScale = 1.0) {
    return ApiClientOptions{server.baseUrl(), timeScale};
}
