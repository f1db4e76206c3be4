#pragma once

#include "services/ReportCell.h"

#include <QList>
#include <QString>
#include <QStringList>

// One table of a report document: its title, one header per column, rows of one cell per column,
// and which columns hold free text (names, categories). In the PDF those wrap between words; every
// other column (figures, dates, batch numbers) is as wide as its widest cell and never breaks.
struct ReportTable {
    QString title{};
    QStringList headers{};
    QList<QList<ReportCell>> rows{};
    QList<qsizetype> textColumns{};

    bool operator==(const ReportTable&) const = default;
};
