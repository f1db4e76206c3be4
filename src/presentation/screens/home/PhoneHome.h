#pragma once

#include "presentation/screens/home/HomeModel.h"

#include <QWidget>

class SyncEngine;

// The phone dashboard's content: the navy header (greeting, sync badge, profile, the search box and
// "New bill") whose lower edge the figure cards overlap, then "Business", then "Needs attention" with
// every problem row.
class PhoneHome : public QWidget {
    Q_OBJECT
public:
    PhoneHome(const HomeModel& model, const HomeActions& actions, SyncEngine* sync,
              QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_summary;
};
