#pragma once

#include "presentation/widgets/DeskColumn.h"
#include "presentation/widgets/DeskColumnGeometry.h"

#include <QList>
#include <QWidget>

class QLabel;

// The heading row of a DeskTable, and the row measures its rows share: each column's heading (upper-cased,
// 12 px muted bold, wrapped rather than cut in a narrow column) placed in the column's area by the table's
// column rule, with kPadX of padding left and right and kPadY above and below, on a pale fill.
// When the table sorts, a click on a heading reports its column and the sorted heading shows an arrow.
class DeskRow : public QWidget {
    Q_OBJECT
public:
    explicit DeskRow(const QList<DeskColumn>& columns, QWidget* parent = nullptr);

    static constexpr int kPadX = 20;
    static constexpr int kPadY = 12;
    static constexpr int kMinContentHeight = 36;

    [[nodiscard]] const QList<QLabel*>& cells() const { return m_cells; }
    // Headings answer clicks (the hand cursor shows it).
    void setClickable(bool clickable);
    // Room kept free at the right end (the rows' scroll bar), so headings stand over their cells.
    void setTrailingInset(int inset);
    // The arrow after the heading of `column` (-1: none).
    void showSortOrder(int column, Qt::SortOrder order);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

Q_SIGNALS:
    void columnClicked(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placeCells();
    [[nodiscard]] QList<DeskColumnGeometry::Span> spansFor(int width) const;
    [[nodiscard]] int columnAt(int x) const;

    QList<DeskColumn> m_columns;
    QList<QLabel*> m_cells;
    bool m_clickable = false;
    int m_pressedColumn = -1;
    int m_trailingInset = 0;
    int m_wrappedHeight = 0;
};
