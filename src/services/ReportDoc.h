#pragma once

#include "services/ReportTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// A report ready to hand to the user as a file: a title and subtitle, the file name without its
// extension, summary lines of (label, value), tables, and notes. Built once by ReportExport from a
// report's figures and then only read; its CSV and PDF forms are written from it alone.
struct ReportDoc {
    QString title{};
    QString subtitle{};
    QString fileBase{};
    QList<std::pair<QString, QString>> summary{};
    QList<ReportTable> tables{};
    QStringList notes{}; // the PDF shows them; the CSV leaves them out

    bool operator==(const ReportDoc&) const = default;
};
