#pragma once

#include "presentation/screens/home/HomeModel.h"

#include <QWidget>

class SyncEngine;

// The desktop dashboard's content: the page header (search box, sync badge, "New bill"), the four figure
// cards in a row, then "Needs attention" (the first eight problem rows in a table) beside "Quick actions".
class DesktopHome : public QWidget {
    Q_OBJECT
public:
    DesktopHome(const HomeModel& model, const HomeActions& actions, SyncEngine* sync,
                QWidget* parent = nullptr);
};
