#pragma once

#include "presentation/screens/home/HomeModel.h"

#include <QWidget>

// The four figure cards: "Stock value" and "Medicines", then "Low on stock" and "Expiring soon"; one row
// of four equal cards on the desktop, two rows of two on the phone.
class DashboardSummary : public QWidget {
    Q_OBJECT
public:
    DashboardSummary(bool desktop, const HomeModel& model, const HomeActions& actions,
                     QWidget* parent = nullptr);
};
