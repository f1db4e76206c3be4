#pragma once

#include "presentation/screens/home/HomeModel.h"

#include <QWidget>

// The phone's "Business" row: four tiles opening the pages that have no bottom-bar slot (parties,
// purchases, reports and GST returns).
class BusinessSection : public QWidget {
    Q_OBJECT
public:
    explicit BusinessSection(std::function<void(ScreenId)> open, QWidget* parent = nullptr);
};
