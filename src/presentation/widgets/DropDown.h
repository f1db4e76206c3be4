#pragma once

#include <QComboBox>

// The kit's drop-down: the theme's field look with its rounded arrow, 14 px semi-bold text, as wide
// as it is given (at least six characters), the shown text and the items cut with an ellipsis. Its
// list opens as a scrolled list under it (or over it, where there is more room above) of at most
// fifteen rows, inside the screen, and as high as its items when fewer: never a menu as high as all
// the items, which would reach past the window and, for thousands of items (a workbook's sheets),
// measure every one first.
class DropDown : public QComboBox {
    Q_OBJECT
public:
    explicit DropDown(QWidget* parent = nullptr);

    static constexpr int kVisibleRows = 15;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
