/*
 * Builds a shown test window for the sign-in page tests. The window holds a Navigator and an
 * AuthService that talks to a FakeServer, keeps its preferences in an INI file in a temporary
 * directory and keeps its tokens in an in-memory store. Helpers find widgets by object name,
 * click, type, wait and read the message bar. SetUp runs in a fixed order: theme, preferences,
 * service, an awaited init, and only then the window. TearDown waits for every busy button to
 * settle and answers open requests before it destroys the window.
 */
#pragma once

#include "presentation/screens/auth/BusyButton.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "services/ApiClient.h"
#include "services/AuthService.h"
#include "theme/AppTheme.h"

#include "support/AwaitTask.h"
#include "support/FakeServer.h"
#include "support/InMemoryTokenStore.h"
#include "support/TestSupport.h"
#include "support/Waiting.h"
#include "support/WindowClicks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// A window holding a navigator, a sign-in service on a fake server and temporary preferences: what the
// sign-in pages need around them.
class AuthScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::apply(AppTheme::light());
        // The file sits in the per-test temporary directory, so every test starts with empty
        // preferences and none carry over.
        prefs = std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        // The token store is made from the fixture's own shared State, so the test keeps a handle
        // on the same token state the service uses.
        auth = std::make_unique<AuthService>(QStringLiteral("dev-1"), *prefs,
                                             std::make_unique<InMemoryTokenStore>(store),
                                             ApiClientOptions{server.baseUrl(), 0.25});
        // Init is awaited before any page exists, so pages are built against a service that has
        // already settled.
        testsupport::awaitTask(auth->init());
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new Navigator(window.get());
        layout->addWidget(nav);
        window->resize(1000, 800);
        window->show();
        // Making the window active lets focus checks such as hasFocus and
        // QApplication::focusWidget hold, and lets typed keys reach the focused editor.
        QApplication::setActiveWindow(window.get());
    }

    void TearDown() override {
        // Requests still out finish first, so no suspended page operation outlives the test.
        waitUntil([&] {
            const auto buttons = window->findChildren<BusyButton*>();
            return std::none_of(buttons.begin(), buttons.end(), [](BusyButton* b) { return b->isBusy(); });
        });
        // A false return from answerOpenRequests fails the test rather than passing silently.
        EXPECT_TRUE(testsupport::answerOpenRequests());
        // The navigator and every page are children of the window, so this deletes them all, and
        // nav dangles from here on.
        window.reset();
        // Let pages closed by the test finish their deferred deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    void resize(int width, int height = 800) {
        window->resize(width, height);
        QApplication::processEvents();
    }

    void showRoot(QWidget* page) {
        nav->setRoot(page);
        QApplication::processEvents();
    }

    template <class T> T* find(const char* name) const {
        // The search covers the whole window, so it also finds widgets on pages lying beneath the
        // top one in the navigator.
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        // A missing name is a non-fatal failure that names the object, and the caller still gets
        // nullptr back.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static void click(QAbstractButton* button) { testsupport::clickThroughWindow(button); }

    static void type(QLineEdit* line, const QString& text) {
        // Clearing first makes the typed text replace the old text. Focusing lets the key clicks
        // go through the editor like a user's typing.
        line->clear();
        line->setFocus();
        QTest::keyClicks(line, text);
    }

    static bool waitUntil(const std::function<bool()>& condition) {
        // Returns false when the condition is still unmet at the timeout, so callers wrap it in
        // ASSERT_TRUE.
        return QTest::qWaitFor(condition, testsupport::kEventWaitMs);
    }

    [[nodiscard]] QString barText() const { return nav->messages()->currentText(); }

    [[nodiscard]] size_t requestCount(std::string_view method, std::string_view path) const {
        return server.requestsTo(method, path).size();
    }

    static Json userJson() { return {{"id", 7}, {"email", "asha@shop.in"}, {"name", "Asha"}}; }

    // Members are destroyed in reverse order: the window goes first, then the service, the
    // preferences and the server, and the temporary directory goes last, after the file in it has
    // been closed.
    QTemporaryDir dir;
    FakeServer server;
    std::shared_ptr<InMemoryTokenStore::State> store = std::make_shared<InMemoryTokenStore::State>();
    std::unique_ptr<QSettings> prefs;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<QWidget> window;
    Navigator* nav = nullptr;
};
