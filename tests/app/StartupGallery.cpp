// Pictures of the start as a user meets it, taken from the screen: the introduction after a mouse
// click on "Next", and the window that a damaged stock database gets. Run it under a display, for
// example a virtual one:
//   xvfb-run -a startup_gallery <folder>
#include "app/AppStartup.h"
#include "app/MainWindow.h"
#include "app/StartupErrorWindow.h"
#include "presentation/screens/onboarding/OnboardingScreen.h"
#include "presentation/screens/onboarding/SlidePager.h"

#include "support/AwaitTask.h"
#include "support/InMemoryTokenStore.h"
#include "support/Waiting.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Each scene gets its own settings file and data folder under the shared temporary home, named
// after the scene, and its tokens are kept in an in-memory store.
AppStartupOptions optionsIn(const QTemporaryDir& home, const QString& name) {
    AppStartupOptions o;
    o.makeTokenStore = [] {
        return std::make_unique<InMemoryTokenStore>();
    };
    o.settingsFile = home.filePath(name + QStringLiteral(".ini"));
    o.dataDirectory = home.filePath(name);
    return o;
}

// What the screen shows of `window`, as the display server has it.
bool shoot(QWidget* window, const QDir& out, const QString& name) {
    // Waits 400 ms so the window is painted before the screen is read at its id. It returns false,
    // and says so on stderr, when the grab is empty or the PNG cannot be saved.
    QTest::qWait(400);
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    const bool saved = !shot.isNull() && shot.save(out.filePath(name + QStringLiteral(".png")));
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(name));
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without a folder the run stops with exit code 2, kept apart from 1, which means a scene
    // could not be reached or could not be shot.
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_gallery <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    // One temporary home holds both scenes, each under its own name, and is removed when main
    // returns.
    QTemporaryDir home;
    bool ok = true;
    {
        AppStartup startup(optionsIn(home, QStringLiteral("fresh")));
        testsupport::awaitTask(startup.start());
        MainWindow* window = startup.window();
        window->resize(1280, 800);
        QTest::qWait(300);
        QPushButton* next = nullptr;
        // Several buttons may carry this name, and the last visible one found is kept. If none is
        // visible, the run ends with 1.
        for (auto* b : window->findChildren<QPushButton*>(QStringLiteral("onboardingNext")))
            next = b->isVisible() ? b : next;
        if (!next)
            return 1;
        testsupport::clickThroughWindow(next);
        auto* onboarding = window->findChild<OnboardingScreen*>();
        (void)QTest::qWaitFor([&] { return !onboarding->pager()->isAnimating(); }, testsupport::kEventWaitMs);
        std::fprintf(stderr, "slide after the click: %d\n", onboarding->currentIndex() + 1);
        // The scene passes only if the picture was written and the click moved the introduction
        // from the first slide, index 0, to the second.
        ok = shoot(window, out, QStringLiteral("onboarding-after-next-1280")) &&
             onboarding->currentIndex() == 1;
    }
    {
        // Fills the stock database file with 32 KiB of random bytes before the program opens it,
        // that is 8192 four-byte words from a generator seeded with 7, so every run damages it the
        // same way.
        const QString folder = home.filePath(QStringLiteral("damaged"));
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(AppStartup::kDatabaseFile));
        if (file.open(QIODevice::WriteOnly)) {
            QByteArray noise(32 * 1024, Qt::Uninitialized);
            QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
            file.write(noise);
            file.close();
        }
        AppStartup startup(optionsIn(home, QStringLiteral("damaged")));
        testsupport::awaitTask(startup.start());
        // A start that does not end in the error window means the damage went unnoticed, and the
        // run ends with 1.
        if (!startup.errorWindow())
            return 1;
        // Combines this result with the first scene's, so a failure in either gives exit code 1.
        ok = shoot(startup.errorWindow(), out, QStringLiteral("damaged-database")) && ok;
    }
    return ok ? 0 : 1;
}
