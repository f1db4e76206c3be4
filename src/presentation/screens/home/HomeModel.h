#pragma once

#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/home/HomeFigures.h"

#include <QList>
#include <QString>

#include <functional>

// What the two dashboard layouts show: every figure computed once per build by HomeScreen.
struct HomeModel {
    QString stockValue;
    QString units;
    QString medicines;
    QString categories;
    int lowStockCount = 0;
    int expiringCount = 0;
    QList<ProblemRow> problems;
    QString greeting;
    // The stock view has not loaded the shop's stock yet: the figures and the attention list show that
    // they are loading, and none of the figures above is filled.
    bool loading = false;
};

// What the dashboard's controls do; HomeScreen fills it in.
struct HomeActions {
    std::function<void()> addMedicine;
    std::function<void()> newBill;
    std::function<void()> openAlerts;
    std::function<void()> openReports;
    std::function<void()> openProfile;
    // At 1200 for a new bill, else 960.
    std::function<void(ScreenId)> open;
    // At 1200.
    std::function<void(ScreenId)> openWide;
    std::function<void(const QString& productId)> openProduct;
};
