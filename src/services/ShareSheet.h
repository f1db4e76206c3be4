#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

// What to hand to the share sheet: the files, a text that goes with them (a short description such as
// "Medicine stock (CSV)", or a message such as a bill's summary), the files' MIME type and a subject
// for targets that take one (mail). Type and subject may be empty.
struct ShareRequest {
    QStringList files;
    QString text;
    QString mimeType;
    QString subject;
};

// The platform's way of handing finished files to the user (a share sheet on phones; on the
// desktop, saving a copy where the user chooses). Completes when the user is done; a failure
// throws std::exception.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    virtual QCoro::Task<> share(ShareRequest request) = 0;
};
