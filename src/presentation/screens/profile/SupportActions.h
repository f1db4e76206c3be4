#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>

class ApiClient;
class AuthService;
class LinkOpener;
class QWidget;

// The profile page's support rows: "Chat with support" and "Send feedback". Both open the support
// team's chat with a prepared message; the number comes from the server's configuration each time.
class SupportActions : public QObject {
    Q_OBJECT
public:
    SupportActions(AuthService& auth, const ApiClient& server, std::shared_ptr<LinkOpener> links,
                   QWidget* screen);

    [[nodiscard]] QString signature() const;

    QCoro::Task<> chatWithSupport();
    QCoro::Task<> sendFeedback();
    QCoro::Task<> openChat(QString message);

private:
    AuthService& m_auth;
    const ApiClient& m_server;
    std::shared_ptr<LinkOpener> m_links;
    QPointer<QWidget> m_screen;
};
