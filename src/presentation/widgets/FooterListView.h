#pragma once

#include "presentation/widgets/ListFooter.h"

#include <QListView>

// A list view (pixel scrolling, one column of rows) with a footer after its last row, inside what
// scrolls (ListFooter): the end of a paged list, such as the notice that its next page failed.
//
//     auto* list = new FooterListView;
//     setUpTileList(*list);
//     list->setFooter(notice); // shown or hidden by its owner; it takes room only while shown
class FooterListView : public QListView {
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
};
