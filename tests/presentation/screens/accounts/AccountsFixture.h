#pragma once

#include "../billing/NewBillFixture.h"
#include "core/Spawn.h"
#include "presentation/widgets/Navigator.h"

#include <QApplication>
#include <QPushButton>

#include <memory>
#include <optional>

// The accounts dialogs over the new-bill fixture's window, services and fake server.
class AccountsFixture : public NewBillFixture {
protected:
    // What a page pushed by open() closed its route with, once it closed.
    template <class T> struct Closing {
        bool done = false;
        std::optional<T> value;
    };

    // Pushes `page` as the opener would (a sub-page at least 900 wide, else a full page) in a window
    // of `width` x `height`, and follows what it closes with.
    template <class T>
    std::shared_ptr<Closing<T>> openPage(QWidget* page, int width = 1280, int height = 900,
                                         int maxWidth = 760) {
        resize(width, height);
        m_window->show();
        auto closing = std::make_shared<Closing<T>>();
        const RouteKind kind = width >= 900 ? RouteKind::SubPage : RouteKind::Page;
        spawn(m_nav, follow<T>(m_nav, {page, kind, maxWidth}, closing));
        QApplication::processEvents();
        return closing;
    }

    // A server that goes away and comes back on the same port, with a client bound to the session:
    // while it is down every call of `api` gets no answer at all (status 0).
    struct Outage {
        std::unique_ptr<FakeServer> server = std::make_unique<FakeServer>();
        const int port = server->port();
        std::unique_ptr<AccountingApi> api;

        void down() { server->stop(); }
        void up() { server = std::make_unique<FakeServer>(port); }
    };
    [[nodiscard]] std::unique_ptr<Outage> outage();

    // A party as the server sends it.
    static Json party(const QString& id, const QString& name, const char* type = "customer",
                      qint64 balancePaise = 0, std::optional<QString> phone = std::nullopt,
                      std::optional<QString> gstin = std::nullopt);
    // The list answer of /parties holding `rows`.
    static Json partyPage(const Json& rows);
    // Clicks the widget named `name` on the top page through the window.
    void click(const QString& name);
    // The visible texts of the top page.
    [[nodiscard]] QStringList texts() const { return textsOn(topPage()); }

private:
    template <class T>
    static QCoro::Task<> follow(Navigator* nav, Route route, std::shared_ptr<Closing<T>> closing) {
        closing->value = co_await nav->open<T>(route);
        closing->done = true;
    }
};
