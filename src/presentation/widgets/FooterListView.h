#pragma once

#include "presentation/widgets/ListFooter.h"

#include <QListView>

// A list view (pixel scrolling, one column of rows) with a footer after its last row, inside what
// scrolls (ListFooter): the end of a paged list, such as the notice that its next page failed.
//
// The list is a Tab stop for the keyboard alone (a click opens a row and leaves the focus where it
// was): it comes in on a row in sight, and on one again when its rows are read anew; its delegate marks
// that row while the list has the focus (QStyle::State_HasFocus). The arrows, Page Up, Page Down, Home
// and End move the row, and Enter or Space opens it, as a click does (rowActivated).
//
//     auto* list = new FooterListView;
//     setUpTileList(*list);
//     list->setFooter(notice); // shown or hidden by its owner; it takes room only while shown
//     connect(list, &FooterListView::rowActivated, this, &Screen::open);
class FooterListView : public QListView {
    Q_OBJECT
public:
    explicit FooterListView(QWidget* parent = nullptr);

    void setFooter(QWidget* footer) { m_footer.set(footer); }
    [[nodiscard]] QWidget* footer() const { return m_footer.widget(); }

    void setModel(QAbstractItemModel* model) override;

Q_SIGNALS:
    // A row was clicked, or Enter or Space pressed on the current row.
    void rowActivated(int row);

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Makes a row in sight the current one, unless the current row is in sight.
    void markRowInSight();

    ListFooter m_footer;
    // The footer's height, while the base class sets the scroll range from a contents' size that
    // counts it in.
    int m_footerCounted = 0;
};
