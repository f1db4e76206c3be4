#pragma once

#include <QWidget>

// The small window shown when the program cannot start (no application-support folder, an unreadable
// preferences store, ...): it names the cause, so the user is never left with nothing on screen.
// Closing it (its button or the window's close box) emits `closed`; start-up then ends the process with
// a non-zero exit code.
class StartupErrorWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartupErrorWindow(const QString& cause, QWidget* parent = nullptr);

    [[nodiscard]] QString cause() const { return m_cause; }

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_cause;
    bool m_closed = false;
};
