// Renders the first-run and sign-in pages to PNG files, in the light and the dark theme, at phone and
// desktop widths, so their look can be reviewed as pictures:
//   QT_QPA_PLATFORM=offscreen screens_gallery <folder>
#include "presentation/screens/auth/ForgotPasswordScreen.h"
#include "presentation/screens/auth/LoginScreen.h"
#include "presentation/screens/auth/SignupScreen.h"
#include "presentation/screens/onboarding/OnboardingScreen.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/Navigator.h"
#include "services/AuthService.h"
#include "services/SettingsService.h"
#include "theme/AppTheme.h"

#include "support/AwaitTask.h"
#include "support/FakeServer.h"
#include "support/InMemoryTokenStore.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace {

// One picture to take: name is the file stem, width and height size the window, and build fills
// the navigator once the window is already shown and sized.
struct Shot {
    const char* name;
    int width;
    int height;
    std::function<void(Navigator&)> build;
};

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen when QApplication is constructed, so the offscreen default has
    // to be set before it; a platform set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Runs after QApplication is built, so Qt's own command-line options have already been
    // handled; a missing folder argument exits with code 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: screens_gallery <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    // Holds prefs.ini so the gallery never reads or writes the user's real settings; the folder is
    // removed when main returns.
    QTemporaryDir dir;
    FakeServer server;
    // Only the forgot-password route is answered, which is the one request a shot makes:
    // reset-code-phone sends a code before it is captured.
    server.on("POST", "/auth/forgot-password", FakeReply::json(200, {{"message", "sent"}}));
    QSettings prefs(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    SettingsService settings;
    settings.init(prefs);
    // Authentication talks only to the local fake server and keeps its token in memory, so no shot
    // depends on an earlier sign-in.
    AuthService auth(QStringLiteral("dev"), prefs, std::make_unique<InMemoryTokenStore>(),
                     ApiClientOptions{server.baseUrl()});

    // Ten shots, each taken in both themes, so a full run writes twenty PNG files.
    const std::vector<Shot> shots = {
        {"onboarding-phone", 420, 820,
         [&](Navigator& nav) {
             nav.setRoot(new OnboardingScreen(settings));
         }},
        {"onboarding-desktop", 1180, 760,
         [&](Navigator& nav) {
             nav.setRoot(new OnboardingScreen(settings));
         }},
        {"login-899", 899, 760,
         [&](Navigator& nav) {
             nav.setRoot(new LoginScreen(auth));
         }},
        {"login-900", 900, 760,
         [&](Navigator& nav) {
             nav.setRoot(new LoginScreen(auth));
         }},
        {"login-1280", 1280, 800,
         [&](Navigator& nav) {
             nav.setRoot(new LoginScreen(auth));
         }},
        {"login-errors-phone", 420, 820,
         [&](Navigator& nav) {
             auto* login = new LoginScreen(auth);
             nav.setRoot(login);
             // The email is set to one without a dot in its domain, and then every LabeledField
             // under the screen is validated, so the picture shows the error state, including
             // errors on the fields left empty.
             login->findChild<LabeledField*>(QStringLiteral("loginEmail"))
                 ->setText(QStringLiteral("asha@shop"));
             for (LabeledField* f : login->findChildren<LabeledField*>())
                 f->validate();
         }},
        {"signup-phone", 420, 900,
         [&](Navigator& nav) {
             nav.setRoot(new SignupScreen(auth));
         }},
        {"signup-desktop", 1180, 800,
         [&](Navigator& nav) {
             nav.setRoot(new SignupScreen(auth));
         }},
        {"reset-desktop", 1180, 760,
         [&](Navigator& nav) {
             nav.setRoot(new ForgotPasswordScreen(auth));
         }},
        {"reset-code-phone", 420, 900,
         [&](Navigator& nav) {
             auto* reset = new ForgotPasswordScreen(auth);
             nav.setRoot(reset);
             reset->findChild<LabeledField*>(QStringLiteral("resetEmail"))
                 ->setText(QStringLiteral("asha@shop.in"));
             // awaitTask blocks until the code request has finished against the fake server's 200
             // reply, so the page is in its after-send state before the code field is filled.
             testsupport::awaitTask(reset->sendCode());
             reset->findChild<LabeledField*>(QStringLiteral("resetCode"))->setText(QStringLiteral("482913"));
         }},
    };
    // The theme is applied once per round, before any window in that round is built, so every
    // screen in the round is created under it.
    for (const bool dark : {false, true}) {
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        for (const Shot& shot : shots) {
            // A fresh window for each shot; when it goes out of scope it deletes the navigator and
            // the screen as its children, so no state carries into the next shot.
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            // Zero margins let the navigator fill the whole grabbed image.
            layout->setContentsMargins(0, 0, 0, 0);
            auto* nav = new Navigator(&window);
            layout->addWidget(nav);
            window.resize(shot.width, shot.height);
            window.show();
            shot.build(*nav);
            // Processes events for 400 ms so layout, theme styling and any transitions have
            // settled before the grab.
            QTest::qWait(400);
            // For example, the login shot at width 900 in the dark round becomes
            // login-900-dark.png in the output folder.
            const QString file = out.filePath(
                QStringLiteral("%1-%2.png").arg(QLatin1String(shot.name), dark ? "dark" : "light"));
            window.grab().save(file);
            // Each written path is printed on its own line, in the order the files were saved.
            std::printf("%s\n", qPrintable(file));
        }
    }
    return 0;
}
