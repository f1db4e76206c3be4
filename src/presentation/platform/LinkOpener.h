#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

// Opens an external link in the platform's default handler; completes with whether the platform took
// it. May throw std::exception.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;

    virtual QCoro::Task<bool> openLink(QUrl url) = 0;
};
