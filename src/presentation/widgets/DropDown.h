#pragma once

#include <QComboBox>

// The kit's drop-down: the theme's field look with its rounded arrow, 14 px semi-bold text, as wide
// as it is given (at least six characters), the shown text and the items cut with an ellipsis. A
// list of more than a thousand items (a workbook's sheets) opens as a scrolled list below it rather
// than a menu over it, which would measure every item first.
class DropDown : public QComboBox {
    Q_OBJECT
public:
    explicit DropDown(QWidget* parent = nullptr);

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_scrolledList = false;
};
