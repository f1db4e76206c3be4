/*
 * Lays the two cards side by side with equal stretch, no margins and 12 apart, each held at the
 * top of the row.
 */
#include "presentation/screens/reports/StatPair.h"

#include "presentation/widgets/StatCard.h"

#include <QHBoxLayout>

StatPair::StatPair(StatCard* left, StatCard* right, QWidget* parent)
    : QWidget(parent)
    , m_left(left)
    , m_right(right) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(right, 1, Qt::AlignTop);
}
