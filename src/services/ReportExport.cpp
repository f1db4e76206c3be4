#include "services/ReportExport.h"

#include "core/CsvWriter.h"
#include "services/PurchaseFromInvoice.h"

#include <QLocale>

namespace {

void writeCell(CsvWriter& out, const ReportCell& cell) {
    switch (cell.kind) {
    case ReportCell::Kind::Empty:
        out.empty();
        break;
    case ReportCell::Kind::Text:
        out.text(cell.value);
        break;
    case ReportCell::Kind::Figure:
        out.cell(cell.value);
        break;
    case ReportCell::Kind::Integer:
        out.integer(cell.integer);
        break;
    }
}

} // namespace

QString ReportExport::csv(const ReportDoc& doc) {
    CsvWriter out;
    out.cell(doc.title).cell(doc.subtitle).endRow();
    for (const auto& [label, value] : doc.summary)
        out.cell(label).cell(value).endRow();
    for (const ReportTable& table : doc.tables) {
        out.endRow();
        out.cell(table.title).endRow();
        for (const QString& header : table.headers)
            out.cell(header);
        out.endRow();
        for (const QList<ReportCell>& row : table.rows) {
            for (const ReportCell& cell : row)
                writeCell(out, cell);
            out.endRow();
        }
    }
    return out.toString();
}

QString ReportExport::rs(qint64 paise) {
    // Unsigned, so that the most negative amount has a magnitude too.
    const quint64 magnitude = paise < 0 ? 0 - quint64(paise) : quint64(paise);
    return (paise < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + u'.' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString ReportExport::ymd(const QDateTime& dateTime) {
    return PurchaseFromInvoice::ymd(dateTime);
}

QString ReportExport::dmy(const QDateTime& dateTime) {
    return QLocale::c().toString(dateTime.toLocalTime().date(), QStringLiteral("dd MMM yyyy"));
}

QString ReportExport::dayUnpadded(const QDateTime& dateTime) {
    return QLocale::c().toString(dateTime.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

QString ReportExport::month(const QDateTime& dateTime) {
    return QLocale::c().toString(dateTime.toLocalTime().date(), QStringLiteral("MMM yyyy"));
}
