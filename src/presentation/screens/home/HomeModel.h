#pragma once

#include "presentation/screens/HomeFigures.h"
#include "presentation/screens/ScreenRegistry.h"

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
};

// What the dashboard's controls do; HomeScreen fills it in.
struct HomeActions {
    std::function<void()> addMedicine;
    std::function<void()> newBill;
    std::function<void()> openAlerts;
    std::function<void()> openReports;
    std::function<void()> openProfile;
    // The sync badge was tapped.
    std::function<void()> openSync;
    // At 1200 for a new bill, else 960.
    std::function<void(ScreenId)> open;
    // At 1200.
    std::function<void(ScreenId)> openWide;
    std::function<void(const QString& productId)> openProduct;
};
