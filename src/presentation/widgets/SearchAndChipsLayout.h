#pragma once

#include <QBoxLayout>

// A page's search field and its row of filter chips. Side by side, the field `searchWidth` wide and the
// chips 16 px after it, while every chip fits there at its own width; otherwise the chips take a line
// of their own 12 px under the field, with the whole width, so that no chip is cut at the edge. With a
// search width of 0 (a narrow page) the field takes the whole width and the chips always go under it.
// The choice follows the width the layout is given, so a window made narrower or a chip grown longer
// moves the chips under the field at the next layout.
//
//     auto* filters = new SearchAndChipsLayout(search, chipScroll, chipRow);
//     filters->setSearchWidth(desktop ? 420 : 0);
//     page->addLayout(filters);
class SearchAndChipsLayout : public QBoxLayout {
public:
    static constexpr int kBesideGap = 16;
    static constexpr int kUnderGap = 12;

    // `chips` is laid out; `chipRow` (by default `chips` itself) is the widget whose size hint is the
    // width of all the chips, when `chips` is a scroll area around them.
    SearchAndChipsLayout(QWidget* search, QWidget* chips, QWidget* chipRow = nullptr);

    // The field's width beside the chips; 0: the whole width, the chips under it.
    void setSearchWidth(int width);
    [[nodiscard]] bool chipsBeside() const { return direction() == QBoxLayout::LeftToRight; }

    void setGeometry(const QRect& rect) override;

private:
    QWidget* m_search;
    QWidget* m_chipRow;
    int m_searchWidth = 0;
};
