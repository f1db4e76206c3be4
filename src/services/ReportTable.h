#pragma once

#include "services/ReportCell.h"

#include <QList>
#include <QString>
#include <QStringList>

// One table of a report document: its title, one header per column, and rows of one cell per
// column.
struct ReportTable {
    QString title{};
    QStringList headers{};
    QList<QList<ReportCell>> rows{};

    bool operator==(const ReportTable&) const = default;
};
