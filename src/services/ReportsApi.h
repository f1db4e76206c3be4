#pragma once

#include "data/models/ProfitReport.h"
#include "services/ApiClient.h"
#include "services/ApiOutcome.h"
#include "services/ApiSession.h"

#include <QDate>
#include <QString>

#include <QCoro/QCoroTask>

// The typed client of the server's reports. The composition root makes one, bound to the session:
// each call sends the token current when it starts. A refused token (401) gives the sentence
// "Your session has expired. Please log in again." and leaves the session as it is: the profit tab
// shows the sentence, it does not sign the user out.
//
// Every call copies what it needs before it waits, so the object may be destroyed while its calls
// are still running.
class ReportsApi {
public:
    // The failure of a 200 answer whose report cannot be read whole.
    static inline const QString kUnreadableReport =
        QStringLiteral("The server sent a report this app could not read.");

    ReportsApi(ApiClientOptions options, ApiSession session);

    // GET /reports/profit (30 s) for the local days `from` to `to`, both included.
    [[nodiscard]] QCoro::Task<ApiOutcome<ProfitReport>> profit(QDate from, QDate to) const;

private:
    ApiClient m_api;
    ApiSession m_session;
};
