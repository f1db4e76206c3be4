#pragma once

#include <QObject>

class QWidget;

// Ends the process right after a window's first frame: once its first exposure has been painted and
// flushed, on the next turn of the event loop, the process exits with 0 without tearing anything down. Only
// for measuring the start as a whole process (QUILLORA_EXIT_AFTER_FIRST_FRAME=1); a normal run never makes
// one.
class FirstFrameExit : public QObject {
public:
    static constexpr const char* kVariable = "QUILLORA_EXIT_AFTER_FIRST_FRAME";

    // True when the environment asks for the exit after the first frame.
    [[nodiscard]] static bool requested();

    explicit FirstFrameExit(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
};
