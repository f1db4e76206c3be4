#pragma once

#include "presentation/widgets/ListFooter.h"
#include "presentation/widgets/RowListView.h"

// A list view (pixel scrolling, one column of rows) with a footer after its last row, inside what
// scrolls (ListFooter): the end of a paged list, such as the notice that its next page failed. Its rows
// open on a click and from the keyboard as those of every RowListView do (rowActivated).
//
//     auto* list = new FooterListView;
//     setUpTileList(*list);
//     list->setFooter(notice); // shown or hidden by its owner; it takes room only while shown
//     connect(list, &FooterListView::rowActivated, this, &Screen::open);
class FooterListView : public RowListView {
    Q_OBJECT
public:
    explicit FooterListView(QWidget* parent = nullptr);

    void setFooter(QWidget* footer) { m_footer.set(footer); }
    [[nodiscard]] QWidget* footer() const { return m_footer.widget(); }

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    ListFooter m_footer;
    // The footer's height, while the base class sets the scroll range from a contents' size that
    // counts it in.
    int m_footerCounted = 0;
};
