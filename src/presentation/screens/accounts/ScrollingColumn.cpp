/*
 * Builds the body of the accounts pages: a borderless scroll area that only scrolls vertically,
 * holding a page with one column box between two equal stretches. The caller fills the returned
 * column and places the returned scroll area.
 */
#include "presentation/screens/accounts/ScrollingColumn.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

ScrollingColumn ScrollingColumn::make(int maxWidth, const QMargins& margins) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(margins);
    auto* box = new QWidget;
    box->setMaximumWidth(maxWidth);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Up to maxWidth wide; the spare width goes to both sides.
    centre->addStretch(1);
    // A factor of 1000 against the stretches' 1 gives the box nearly all spare width until it
    // reaches maxWidth, and then the stretches share what is left.
    centre->addWidget(box, 1000);
    centre->addStretch(1);
    scroll->setWidget(page);
    return {scroll, column};
}
