#include "presentation/widgets/DropDown.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QAbstractItemView>
#include <QListView>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

DropDown::DropDown(QWidget* parent)
    : QComboBox(parent) {
    setFont(AppTheme::bodyFont(14, 600));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
    view()->setTextElideMode(Qt::ElideRight);
    // Drawn by the style, so the items take the theme's room around them (the combo box's own
    // delegate draws its text at the list's very edge).
    setItemDelegate(new QStyledItemDelegate(this));
    // Every item is one line of the same font: the list measures one item, not each of them. A list
    // of a sheet's columns or a workbook's sheets may hold thousands, and is laid out again whenever
    // the style changes: a long one is laid out a thousand items at a time between turns of the
    // event loop.
    if (auto* list = qobject_cast<QListView*>(view())) {
        list->setUniformItemSizes(true);
        list->setLayoutMode(QListView::Batched);
        list->setBatchSize(1000);
    }
    // The list opens under the box (over it when there is more room above), at most this many rows
    // high and scrolled, on the window's screen: the theme's style sheet turns off the menu over the
    // box that is as high as all the items (a list of the states reached past the window's edges).
    setMaxVisibleItems(kVisibleRows);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DropDown::showPopup() {
    QComboBox::showPopup();
    // A list of items of one size measures them once, with the view's width at that moment; the list
    // opened is narrower, so its items are measured again to fit it.
    view()->doItemsLayout();
}

void DropDown::paintEvent(QPaintEvent*) {
    // The theme's style sheet hides the platform arrow; this draws the kit's rounded one in its place.
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect text = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, text.width());
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    const int size = 20;
    const QRect r(width() - size - 10, (height() - size) / 2, size, size);
    p.drawPixmap(r, AppIcons::pixmap(Glyph::ExpandMore, AppTheme::muted, size, devicePixelRatioF()));
}
