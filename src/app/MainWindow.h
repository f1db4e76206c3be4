#pragma once

#include <QMainWindow>

// The program's one top-level window.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 1180;
    static constexpr int kDefaultHeight = 680;

    explicit MainWindow(QWidget* parent = nullptr);

    // Shows the window at its default size, centred on the screen it opens on.
    void showCentred();
};
