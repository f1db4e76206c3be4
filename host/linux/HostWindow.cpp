#include "HostWindow.h"

#include "engine/NativePlugins.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {

WindowGeometry::Rect toRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

HostWindow::HostWindow(EngineProject project, TitleBarTheme::Source themeSource)
    : m_project(std::move(project))
    , m_themeSource(std::move(themeSource)) {
    setObjectName(QStringLiteral("hostWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

HostWindow::~HostWindow() {
    tearDown();
}

bool HostWindow::open(const QString& title, WindowGeometry::Point origin, WindowGeometry::Size size) {
    tearDown();
    setWindowTitle(title);
    // Qt works in logical pixels and applies the screen's scale itself (96 DPI here is the logical
    // unit): the origin only picks the screen.
    QScreen* screen = QGuiApplication::screenAt(QPoint(origin.x, origin.y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const WindowGeometry::Rect created = WindowGeometry::creationRect(origin, size, WindowGeometry::kBaseDpi);
    const WindowGeometry::Size minimum = WindowGeometry::minimumSize(WindowGeometry::kBaseDpi);
    setMinimumSize(minimum.width, minimum.height);
    resize(created.width(), created.height());
    move(created.left, created.top);
    if (screen) {
        const WindowGeometry::Point centred =
            WindowGeometry::centredOrigin(created, toRect(screen->availableGeometry()));
        move(centred.x, centred.y);
    }
    applyTitleBarTheme();
    return createContent();
}

void HostWindow::tearDown() {
    destroyContent();
}

bool HostWindow::createContent() {
    const qreal ratio = devicePixelRatioF();
    std::vector<const char*> arguments;
    const QuilloraEngineProject project = m_project.toC(arguments);
    QuilloraEngineRef engine = QuilloraEngineCreate(&project);
    if (!engine)
        return false;
    destroyContent();
    m_controller = QuilloraViewControllerCreate(qRound(width() * ratio), qRound(height() * ratio), engine);
    if (!m_controller)
        return false;
    QuilloraEngineRef running = QuilloraViewControllerGetEngine(m_controller);
    auto* view =
        static_cast<QWidget*>(QuilloraViewGetNativeWindow(QuilloraViewControllerGetView(m_controller)));
    if (!running || !view) {
        destroyContent();
        return false;
    }
    QuilloraRegisterNativePlugins(running);
    attachChildView(view);
    QuilloraEngineSetNextFrameCallback(
        running, [](void* window) { static_cast<HostWindow*>(window)->reveal(); }, this);
    QuilloraViewControllerForceRedraw(m_controller);
    return true;
}

void HostWindow::destroyContent() {
    if (!m_controller)
        return;
    m_childView = nullptr;
    QuilloraViewControllerDestroy(std::exchange(m_controller, nullptr));
}

void HostWindow::attachChildView(QWidget* child) {
    m_childView = child;
    child->setParent(this);
    layout()->addWidget(child);
    child->setFocus();
}

void HostWindow::reveal() {
    showNormal();
    // Layouts the first screen changed while it was being shown (a page built for the size it got
    // then) are applied now, before the window's first exposure paints it. Left to the event loop,
    // the first frame would show those pages at their widgets' initial size and a second one would
    // correct it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void HostWindow::applyTitleBarTheme() {
    m_titleBarMode = TitleBarTheme::decide(m_themeSource ? m_themeSource() : TitleBarTheme::Setting{});
    // The window manager draws the title bar here; the decision is kept for it (and for tests).
    if (m_titleBarMode != TitleBarTheme::Mode::Unchanged)
        setProperty("titleBarDark", m_titleBarMode == TitleBarTheme::Mode::Dark);
}

bool HostWindow::event(QEvent* event) {
    if (m_controller) {
        intptr_t result = 0;
        if (QuilloraViewControllerHandleTopLevelMessage(m_controller, this, event->type(),
                                                        reinterpret_cast<uintptr_t>(event), 0, &result))
            return result != 0;
        if (event->type() == QEvent::ApplicationFontChange)
            QuilloraEngineReloadSystemFonts(QuilloraViewControllerGetEngine(m_controller));
    }
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (m_childView)
            m_childView->setFocus();
        break;
    case QEvent::ThemeChange:
        applyTitleBarTheme();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void HostWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The app and the engine go when the window object does, after the event loop has ended.
    if (m_quitWhenClosed)
        QCoreApplication::exit(0);
}
