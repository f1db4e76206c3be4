#pragma once

#include "presentation/widgets/CardSurface.h"

// Stands in for the "Needs attention" list when nothing is expired, expiring, out of stock or low.
class AllGoodCard : public CardSurface {
    Q_OBJECT
public:
    explicit AllGoodCard(QWidget* parent = nullptr);
};
