/*
 * Lays its child widgets out by hand, left to right, starting a new line when the next one would
 * pass the width. place() is the one walk over the items: it computes the height taken at a width
 * and, when asked, also moves the items. Sizing hints and heightForWidth only measure with it,
 * while resizeEvent and setItems move the items.
 */
#include "presentation/widgets/PillWrap.h"

#include <algorithm>

namespace {
constexpr int kPillGap = 8;
} // namespace

PillWrap::PillWrap(const QList<QWidget*>& items, QWidget* parent)
    : QWidget(parent)
    , m_items(items) {
    // Parenting the items makes this widget own them.
    for (QWidget* item : m_items)
        item->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PillWrap::setItems(const QList<QWidget*>& items) {
    for (QWidget* old : m_items)
        old->deleteLater();
    m_items = items;
    for (QWidget* item : m_items) {
        item->setParent(this);
        // A widget given a new parent is hidden until shown again.
        item->show();
    }
    updateGeometry();
    // The width may not change, so no resizeEvent would place the new items.
    place(width(), true);
}

int PillWrap::place(int width, bool apply) const {
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QWidget* item : m_items) {
        const QSize size = item->sizeHint();
        // The x > 0 test keeps each line's first item on that line, even one wider than the whole
        // width.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + kPillGap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(x, y, std::min(size.width(), std::max(width, 1)), size.height());
        x += size.width() + kPillGap;
        lineHeight = std::max(lineHeight, size.height());
    }
    // Two items 60 wide and 40 tall at width 100: x becomes 68, and 68 + 60 > 100 starts a new
    // line at y 48, giving a height of 88.
    return y + lineHeight;
}

QSize PillWrap::sizeHint() const {
    int width = 0;
    for (const QWidget* item : m_items)
        width += item->sizeHint().width() + (width > 0 ? kPillGap : 0);
    return {width, place(width, false)};
}

QSize PillWrap::minimumSizeHint() const {
    int widest = 0;
    for (const QWidget* item : m_items)
        widest = std::max(widest, item->sizeHint().width());
    return {widest, place(widest, false)};
}

int PillWrap::heightForWidth(int width) const {
    return place(width, false);
}

void PillWrap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place(width(), true);
}
