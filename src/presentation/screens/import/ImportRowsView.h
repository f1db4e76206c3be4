#pragma once

#include <QListView>

class ImportRowDelegate;

// The list of planned rows inside the check step's scrolling page: as high as all its rows, with no
// scroll bar of its own, so the page scrolls the summary, the chips and the rows as one. Qt paints
// only the part of it in the page's view and finds those rows by a binary search, so 10,000 rows
// cost one screen of tiles. The delegate's width follows the view's, and the rows are measured again
// when the width changes.
class ImportRowsView : public QListView {
    Q_OBJECT
public:
    explicit ImportRowsView(ImportRowDelegate* delegate, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    ImportRowDelegate* m_delegate;
};
