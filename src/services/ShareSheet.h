#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

// The platform's way of handing finished files to the user (a share sheet on phones; on the
// desktop, saving a copy where the user chooses). Completes when the user is done; a failure
// throws std::exception.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    // `text` describes the files ("Medicine stock (CSV)").
    virtual QCoro::Task<> shareFiles(QStringList files, QString text) = 0;
};
