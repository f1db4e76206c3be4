#pragma once

#include "presentation/widgets/Navigator.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace formtest {

// A shown window whose only content is a navigator with an empty first page, as in the main window.
struct FormWindow {
    explicit FormWindow(int width = 1000, int height = 1000)
        : window(std::make_unique<QWidget>()) {
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new Navigator(window.get());
        layout->addWidget(nav);
        root = new QWidget;
        nav->setRoot(root);
        window->resize(width, height);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    // Closing the window completes the routes still open; their callers resume from the event loop.
    ~FormWindow() {
        window.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    template <class T> [[nodiscard]] T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }

    std::unique_ptr<QWidget> window;
    Navigator* nav = nullptr;
    QWidget* root = nullptr;
};

using testsupport::clickThroughWindow;

// Lets posted events, deferred deletes and the answers they start run out.
inline void settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Where an awaited coroutine's answer lands.
template <class T> struct Answer {
    bool done = false;
    T value{};
    [[nodiscard]] bool wait() const {
        return QTest::qWaitFor([this] { return done; }, 3000);
    }
};

} // namespace formtest
