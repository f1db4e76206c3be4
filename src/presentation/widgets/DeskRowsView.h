#pragma once

#include <QAbstractScrollArea>

#include <map>

class DeskRow;
class DeskTable;

// The scrolling rows of a DeskTable that is not shrink-wrapped: rows of one height, built only while they
// are in view (and a few around it), with the table's footer after the last row.
class DeskRowsView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DeskRowsView(DeskTable* table);

    void reset();
    [[nodiscard]] DeskRow* rowWidget(int row) const;
    [[nodiscard]] int rowHeight() const { return m_rowHeight; }
    [[nodiscard]] int contentHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layoutRows();

    DeskTable* m_table;
    std::map<int, DeskRow*> m_rows;
    int m_rowHeight = 0;
};
