#pragma once

#include "presentation/widgets/DeskColumn.h"

#include <QAbstractButton>
#include <QList>

// One row of a DeskTable (the heading row too): each cell placed in its column's area by the table's
// column rule, 20 px of padding left and right and 12 above and below. A data row is a button with hover
// feedback, a soft bottom line and the hand cursor.
class DeskRow : public QAbstractButton {
    Q_OBJECT
public:
    DeskRow(const QList<DeskColumn>& columns, QList<QWidget*> cells, bool heading, QWidget* parent = nullptr);

    static constexpr int kPadX = 20;
    static constexpr int kPadY = 12;
    static constexpr int kMinContentHeight = 36;

    [[nodiscard]] const QList<QWidget*>& cells() const { return m_cells; }
    [[nodiscard]] QSize sizeHint() const override;
    // The heading row grows to the height of a heading wrapped in a narrow column.
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] bool hitButton(const QPoint& pos) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<DeskColumn> m_columns;
    QList<QWidget*> m_cells;
    bool m_heading;
    int m_wrappedHeight = 0;
};
