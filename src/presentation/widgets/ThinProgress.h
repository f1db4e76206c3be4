#pragma once

#include <QProgressBar>

// The 3 px busy line of a page: an endless progress bar without text. With `keepPlace` it holds its
// height while hidden, so the page under it does not jump when work starts.
class ThinProgress : public QProgressBar {
    Q_OBJECT
public:
    explicit ThinProgress(const QString& objectName, bool keepPlace = false, QWidget* parent = nullptr);
};
