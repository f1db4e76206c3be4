#pragma once

#include <QComboBox>

// The kit's drop-down: the theme's field look with its rounded arrow, 14 px semi-bold text, as wide
// as it is given (at least six characters), the shown text and the items cut with an ellipsis.
class DropDown : public QComboBox {
    Q_OBJECT
public:
    explicit DropDown(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
