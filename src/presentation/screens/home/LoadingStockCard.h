#pragma once

#include "presentation/screens/home/AllGoodCard.h"

// Stands in for the "Needs attention" list while the stock view is still loading the shop's stock (at
// start, and after a sign-in until the first sync has brought it): nothing is known to be fine yet.
class LoadingStockCard : public AttentionNoticeCard {
    Q_OBJECT
public:
    explicit LoadingStockCard(QWidget* parent = nullptr);
};
