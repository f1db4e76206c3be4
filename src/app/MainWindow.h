#pragma once

#include <QMainWindow>

class Navigator;

// The program's one top-level window. Its content is the navigator that shows every page and dialog.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 1180;
    static constexpr int kDefaultHeight = 680;

    explicit MainWindow(QWidget* parent = nullptr);

    // Shows the window at its default size, centred on the screen it opens on.
    void showCentred();

    [[nodiscard]] Navigator* navigator() const { return m_navigator; }

private:
    Navigator* m_navigator;
};
