#pragma once

#include "common/EngineProject.h"
#include "common/TitleBarTheme.h"
#include "common/WindowGeometry.h"
#include "engine/QuilloraEngine.h"

#include <QWidget>

// The program's main window with Qt: its one child is the engine's view, in which the app draws
// every page. open() places it (the logical request, centred on the work area of the screen under
// the origin, with its minimum size), starts the engine from the project, registers the native
// plugins and attaches the view; the window stays hidden until the engine reports its first frame.
// Top-level events reach the engine first. Closing it quits the event loop with 0 when asked to.
class HostWindow : public QWidget {
    Q_OBJECT
public:
    explicit HostWindow(EngineProject project, TitleBarTheme::Source themeSource = {});
    ~HostWindow() override;

    // True when the engine runs and its view is attached; the window is not yet visible.
    [[nodiscard]] bool open(const QString& title, WindowGeometry::Point origin, WindowGeometry::Size size);
    void setQuitWhenClosed(bool quit) { m_quitWhenClosed = quit; }
    void tearDown();

    [[nodiscard]] TitleBarTheme::Mode titleBarMode() const { return m_titleBarMode; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool createContent();
    void destroyContent();
    void attachChildView(QWidget* child);
    void applyTitleBarTheme();
    void reveal();

    EngineProject m_project;
    TitleBarTheme::Source m_themeSource;
    TitleBarTheme::Mode m_titleBarMode = TitleBarTheme::Mode::Unchanged;
    QuilloraViewControllerRef m_controller = nullptr;
    QWidget* m_childView = nullptr;
    bool m_quitWhenClosed = false;
};
