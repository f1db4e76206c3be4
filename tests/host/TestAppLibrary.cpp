// A stand-in app library for the host program's test: it records what the engine hands it, adds its
// content only after a pause (so the test sees that the window waits for the first frame), reports
// the window it was shown in as key=value lines on stdout, then closes that window.
// Its first argument picks a behaviour: "fail" makes the entry point refuse to start.

#include "app/AppAbi.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QStackedLayout>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <optional>

namespace {

struct TestApp {
    QStringList arguments;
    QStringList plugins;
    QPointer<QWidget> view;
    bool hiddenBeforeContent = false;
    // Whether the page a screen built while being shown filled it when first painted.
    std::optional<bool> firstPaintLaidOut;
};

// Records whether the page it watches fills its screen when it first paints.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* page, TestApp* app)
        : QObject(page)
        , m_page(page)
        , m_app(app) {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_page && event->type() == QEvent::Paint && !m_app->firstPaintLaidOut)
            m_app->firstPaintLaidOut = m_page->size() == m_page->parentWidget()->size();
        return false;
    }

private:
    QWidget* m_page;
    TestApp* m_app;
};

// A screen that builds its page once it knows its size, as the app's screens that lay out for the
// width they get do: the page joins its layout while the window is being shown.
class SizedScreen : public QWidget {
public:
    explicit SizedScreen(TestApp* app)
        : m_app(app)
        , m_stack(new QStackedLayout(this)) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (m_stack->count() > 0)
            return;
        auto* page = new QLabel(QStringLiteral("Quillora test app"));
        page->setAutoFillBackground(true);
        new FirstPaintWatch(page, m_app);
        m_stack->addWidget(page);
        m_stack->setCurrentWidget(page);
    }

private:
    TestApp* m_app;
    QStackedLayout* m_stack;
};

void print(const QString& key, const QString& value) {
    std::printf("%s=%s\n", qPrintable(key), qPrintable(value));
    std::fflush(stdout);
}

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void report(TestApp* app) {
    QWidget* window = app->view->window();
    print(QStringLiteral("arguments"),
          QLatin1Char('[') + app->arguments.join(QStringLiteral("][")) + QLatin1Char(']'));
    print(QStringLiteral("argumentCount"), QString::number(app->arguments.size()));
    print(QStringLiteral("plugins"), app->plugins.join(QLatin1Char(',')));
    print(QStringLiteral("hiddenBeforeContent"),
          app->hiddenBeforeContent ? QStringLiteral("1") : QStringLiteral("0"));
    print(QStringLiteral("title"), window->windowTitle());
    print(QStringLiteral("geometry"), rectText(window->geometry()));
    print(QStringLiteral("available"), rectText(window->screen()->availableGeometry()));
    const qreal ratio = window->devicePixelRatioF();
    print(QStringLiteral("physical"),
          QStringLiteral("%1x%2").arg(qRound(window->width() * ratio)).arg(qRound(window->height() * ratio)));
    print(QStringLiteral("minimum"),
          QStringLiteral("%1x%2").arg(window->minimumWidth()).arg(window->minimumHeight()));
    print(QStringLiteral("viewFills"),
          app->view->geometry() == window->rect() ? QStringLiteral("1") : QStringLiteral("0"));
    print(QStringLiteral("firstPaintLaidOut"),
          app->firstPaintLaidOut ? QString::number(*app->firstPaintLaidOut ? 1 : 0) : QStringLiteral("none"));
    print(QStringLiteral("organisation"),
          QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName());
    // A non-modal dialog of the app stays open while the main window closes.
    auto* dialog = new QWidget(window, Qt::Dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    window->close();
}

void waitForWindow(TestApp* app) {
    if (!app->view)
        return;
    if (app->view->window()->isVisible()) {
        QTimer::singleShot(200, app->view, [app] { report(app); });
        return;
    }
    QTimer::singleShot(50, app->view, [app] { waitForWindow(app); });
}

bool provideService(void* app, const char* name) {
    static_cast<TestApp*>(app)->plugins << QString::fromUtf8(name);
    return true;
}

void shutDown(void* app) {
    delete static_cast<TestApp*>(app);
}

} // namespace

extern "C" Q_DECL_EXPORT bool quillora_app_main(const QuilloraAppLaunch* launch,
                                                QuilloraAppInstance* instance) {
    auto* app = new TestApp;
    for (size_t i = 0; i < launch->argument_count; ++i)
        app->arguments << QString::fromUtf8(launch->arguments[i]);
    if (app->arguments.value(0) == QLatin1String("fail")) {
        delete app;
        return false;
    }
    app->view = static_cast<QWidget*>(launch->view);
    QTimer::singleShot(400, app->view, [app] {
        app->hiddenBeforeContent = !app->view->window()->isVisible();
        app->view->layout()->addWidget(new SizedScreen(app));
        waitForWindow(app);
    });
    instance->app = app;
    instance->provide_service = provideService;
    instance->shut_down = shutDown;
    return true;
}
