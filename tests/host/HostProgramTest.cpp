// Runs the host program under a virtual X display with a test app library in its `data` folder:
// the program and its library are copied into a temporary folder, as an installation lays them out.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct HostRun {
    int exitCode = -1;
    bool finished = false;
    QMap<QString, QString> report;
    QStringList errorLines;
    QString output;
};

class HostProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (m_xvfb.isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_TRUE(m_install.isValid());
        m_program = m_install.filePath(QStringLiteral("quillora"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORA_PROGRAM), m_program));
        ASSERT_TRUE(QDir(m_install.path()).mkdir(QStringLiteral("data")));
        m_library = m_install.filePath(QStringLiteral("data/app.so"));
    }

    void installTestApp() { ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORA_TEST_APP_LIBRARY), m_library)); }

    // xvfb-run -a picks a free display by looking for lock files, which races with other X servers
    // that tests running in parallel start at the same moment; a server that lost the race is
    // started again.
    // `lastBytes`, when given, is one more argument of those very bytes after `arguments`, valid
    // UTF-8 or not (a QStringList cannot hold that: the shell makes it with printf).
    HostRun start(const QStringList& arguments, const QString& scaleFactor = {},
                  bool exitAfterFirstFrame = false, const QByteArray& lastBytes = {}) {
        HostRun run;
        for (int attempt = 0; attempt < 3; ++attempt) {
            run = startOnce(arguments, scaleFactor, exitAfterFirstFrame, lastBytes);
            const bool serverFailed =
                std::any_of(run.errorLines.cbegin(), run.errorLines.cend(), [](const QString& line) {
                    return line.startsWith(QLatin1String("xvfb-run: error"));
                });
            if (!serverFailed)
                break;
        }
        return run;
    }

    HostRun startOnce(const QStringList& arguments, const QString& scaleFactor, bool exitAfterFirstFrame,
                      const QByteArray& lastBytes) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QUILLORA_EXIT_AFTER_FIRST_FRAME"));
        if (exitAfterFirstFrame)
            env.insert(QStringLiteral("QUILLORA_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        if (!scaleFactor.isEmpty())
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), scaleFactor);
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        // The font, X and D-Bus libraries' process-long caches are not the host's leaks (Qt's
        // session-bus connection, opened by the X platform, may still be closing at exit: on a
        // loaded machine the leak check can run before Qt's D-Bus thread has dropped its
        // QThreadData, which is then reported). The suppressions match on the allocating stack,
        // and the fast unwinder stops inside the distribution's Qt (built without frame
        // pointers), which leaves only operator new and a QtCore frame; the slow unwinder sees
        // the D-Bus frames.
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   QStringLiteral("fast_unwind_on_malloc=0:print_suppressions=0:suppressions=") +
                       suppressions());
        QProcess process;
        process.setProcessEnvironment(env);
        // Started from another folder: nothing may depend on the working directory.
        process.setWorkingDirectory(m_home.path());
        process.setProgram(m_xvfb);
        QStringList command{m_program};
        if (!lastBytes.isEmpty()) {
            QString octal;
            for (const char byte : lastBytes)
                octal += QStringLiteral("\\%1").arg(uint(uchar(byte)), 3, 8, QLatin1Char('0'));
            command =
                QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                            QStringLiteral("exec \"$0\" \"$@\" \"$(printf '%1')\"").arg(octal), m_program};
        }
        process.setArguments(QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                         QStringLiteral("-screen 0 1600x1000x24")} +
                             command + arguments);
        process.start();
        HostRun result;
        result.finished = process.waitForFinished(60000);
        if (!result.finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        result.exitCode = process.exitCode();
        result.output = QString::fromUtf8(process.readAllStandardOutput());
        for (const QString& line : result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                result.report.insert(line.left(eq), line.mid(eq + 1));
        }
        for (const QString& line :
             QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("QStandardPaths:")))
                result.errorLines << line;
        return result;
    }

    QString suppressions() {
        const QString path = m_home.filePath(QStringLiteral("lsan.supp"));
        QFile file(path);
        if (!QFile::exists(path) && file.open(QIODevice::WriteOnly))
            file.write("leak:libfontconfig.so\nleak:libX11.so\nleak:libxcb\nleak:libdbus-1.so\n"
                       "leak:libQt6DBus.so\n");
        return path;
    }

    static QRect rectOf(const QString& text) {
        const QStringList p = text.split(QLatin1Char(','));
        return p.size() == 4 ? QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()) : QRect();
    }

    QString m_xvfb;
    QTemporaryDir m_install;
    QTemporaryDir m_home;
    QString m_program;
    QString m_library;
};

TEST_F(HostProgramTest, ShowsTheWindowCentredOnTheFirstFrameAndQuitsWithZeroWhenClosed) {
    installTestApp();
    // The last argument is the bytes FF FE, no UTF-8 text: it reaches the app empty.
    const HostRun run = start({QStringLiteral("a"), QString(), QStringLiteral("b")}, {}, false, "\xFF\xFE");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errorLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.errorLines.join(QLatin1Char('\n')).toStdString(), "");
    const auto& r = run.report;
    EXPECT_EQ(r.value(QStringLiteral("arguments")), QStringLiteral("[a][][b][]"));
    EXPECT_EQ(r.value(QStringLiteral("plugins")),
              QStringLiteral(
                  "FileSelectorPlugin,SecureStoragePlugin,PrintingPlugin,SharePlugin,UrlLauncherPlugin"));
    EXPECT_EQ(r.value(QStringLiteral("hiddenBeforeContent")), QStringLiteral("1"));
    EXPECT_EQ(r.value(QStringLiteral("title")), QStringLiteral("Quillora"));
    EXPECT_EQ(r.value(QStringLiteral("physical")), QStringLiteral("1180x680"));
    EXPECT_EQ(r.value(QStringLiteral("minimum")), QStringLiteral("900x620"));
    EXPECT_EQ(r.value(QStringLiteral("viewFills")), QStringLiteral("1"));
    // A page its screen built while the window was being shown is laid out before the first paint.
    EXPECT_EQ(r.value(QStringLiteral("firstPaintLaidOut")), QStringLiteral("1"));
    EXPECT_EQ(r.value(QStringLiteral("organisation")), QStringLiteral("Quillora/Quillora"));
    const QRect window = rectOf(r.value(QStringLiteral("geometry")));
    const QRect available = rectOf(r.value(QStringLiteral("available")));
    EXPECT_EQ(window.size(), QSize(1180, 680));
    EXPECT_EQ(window.topLeft(), QPoint(available.x() + (available.width() - 1180) / 2,
                                       available.y() + (available.height() - 680) / 2));
    // Without a parent console the engine's note on the system ICU goes to standard output.
    EXPECT_TRUE(run.output.contains(QLatin1String("[Engine] no ICU data file"))) << run.output.toStdString();
}

// The start measured as a whole process: the real app with a new user's empty data folder, ended
// right after its first frame instead of running until closed.
TEST_F(HostProgramTest, TheRealAppEndsWithZeroRightAfterItsFirstFrameWhenAskedTo) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORA_REAL_APP_LIBRARY), m_library));
    for (const char* late : {"network.so", "credentials.so", "xlsx.so", "printing.so"})
        ASSERT_TRUE(QFile::copy(
            QFileInfo(QStringLiteral(QUILLORA_REAL_APP_LIBRARY)).dir().filePath(QLatin1String(late)),
            QFileInfo(m_library).dir().filePath(QLatin1String(late))));
    const HostRun run = start({}, {}, true);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errorLines.join(QLatin1Char('\n')).toStdString();
    // It got as far as a started app: its data folder holds the new stock database.
    EXPECT_TRUE(QFile::exists(m_home.filePath(QStringLiteral("data/Quillora/Quillora/tovrin.db"))));
}

// A new user's first frame needs nothing of the network, workbook and printing libraries (they load
// after that frame): the app draws it even with them missing.
TEST_F(HostProgramTest, TheRealAppDrawsANewUsersFirstFrameWithoutItsLateLibraries) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORA_REAL_APP_LIBRARY), m_library));
    const HostRun run = start({}, {}, true);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errorLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(m_home.filePath(QStringLiteral("data/Quillora/Quillora/tovrin.db"))));
}

// A returning user's stored session is read before the first frame, through the credentials library
// alone: the network library (Qt Network and all behind it) still loads only after that frame.
TEST_F(HostProgramTest, TheRealAppReadsAReturningUsersSessionWithoutItsNetworkLibrary) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORA_REAL_APP_LIBRARY), m_library));
    const QString credentials = QStringLiteral("credentials.so");
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(QUILLORA_REAL_APP_LIBRARY)).dir().filePath(credentials),
                            QFileInfo(m_library).dir().filePath(credentials)));
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("config/Quillora"))));
    QFile settings(m_home.filePath(QStringLiteral("config/Quillora/Quillora.conf")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nonboarded=true\nauth_token_secure=true\n");
    settings.close();
    const HostRun run = start({}, {}, true);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errorLines.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : run.errorLines)
        EXPECT_FALSE(line.contains(QLatin1String("library cannot be loaded"))) << line.toStdString();
}

TEST_F(HostProgramTest, ExitAfterTheFirstFrameComesBeforeTheAppCouldCloseItsWindow) {
    installTestApp();
    const HostRun run = start({}, {}, true);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errorLines.join(QLatin1Char('\n')).toStdString();
    // The test app reports only once its window has been visible for a while: never, here.
    EXPECT_EQ(run.report.value(QStringLiteral("title")), QString());
}

TEST_F(HostProgramTest, NoArgumentsReachTheAppAsAnEmptyList) {
    installTestApp();
    const HostRun run = start({});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errorLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.report.value(QStringLiteral("argumentCount")), QStringLiteral("0"));
}

TEST_F(HostProgramTest, ScaledScreenGivesThePhysicalSize) {
    installTestApp();
    const HostRun run = start({}, QStringLiteral("1.25"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errorLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.report.value(QStringLiteral("physical")), QStringLiteral("1475x850"));
}

TEST_F(HostProgramTest, AnAppThatCannotStartEndsWithOneAndOneLine) {
    struct Case {
        const char* what;
        QByteArray library; // empty: no file at all
        QStringList arguments;
        const char* line;
    };
    const Case cases[] = {
        {"missing", {}, {}, "the app library is missing"},
        {"broken", QByteArray("not a library"), {}, "cannot load the app library"},
        {"refuses to start", QByteArray("test app"), {QStringLiteral("fail")}, "did not start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(m_library);
        if (c.library == "test app")
            installTestApp();
        else if (!c.library.isEmpty()) {
            QFile file(m_library);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.library);
        }
        const HostRun run = start(c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_EQ(run.errorLines.size(), 1) << run.errorLines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run.errorLines.first().startsWith(QLatin1String("Quillora: ")));
        EXPECT_TRUE(run.errorLines.first().contains(QLatin1String(c.line)))
            << run.errorLines.first().toStdString();
        EXPECT_EQ(run.report.value(QStringLiteral("title")), QString());
    }
}

} // namespace
