/*
 * Turns a report document into the text of its CSV file and formats the amounts and days that go
 * into its cells. `csv` walks the document in order, handing each cell to one CsvWriter.
 * `writeCell` picks the writer call by the cell's kind. The day formatters convert the instant to
 * local time first and use the C locale, so month names stay English whatever the user's locale.
 */
#include "services/ReportExport.h"

#include "core/CsvWriter.h"
#include "services/PurchaseFromInvoice.h"

#include <QLocale>

#include <iterator>

namespace {

// Text cells take CsvWriter's guarded `text` path; figures go through `cell` as they are.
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
    // The first row is the title and subtitle; each summary pair then gets a row of its own.
    out.cell(doc.title).cell(doc.subtitle).endRow();
    for (const auto& [label, value] : doc.summary)
        out.cell(label).cell(value).endRow();
    for (const ReportTable& table : doc.tables) {
        // An ended row with no cells sits before each table's title, keeping the tables apart.
        out.endRow();
        out.cell(table.title).endRow();
        for (const QString& header : table.headers)
            out.cell(header);
        out.endRow();
        // Rows are written with as many cells as they hold. Unlike the PDF, a short row is not
        // padded to the header count.
        for (const QList<ReportCell>& row : table.rows) {
            for (const ReportCell& cell : row)
                writeCell(out, cell);
            out.endRow();
        }
    }
    return out.toString();
}

// Example: 250 gives "0", then "5", then ".", then "2": "2.50". For -5, the loop still writes the
// leading "0", giving "-0.05". Twenty digits, the point and the sign fit in the buffer.
QString ReportExport::rs(qint64 paise) {
    // Unsigned, so that the most negative amount has a magnitude too. Written backwards into a
    // buffer: a report has tens of thousands of amounts.
    quint64 magnitude = paise < 0 ? 0 - quint64(paise) : quint64(paise);
    char16_t buffer[32];
    char16_t* const end = buffer + std::size(buffer);
    char16_t* at = end;
    *--at = char16_t(u'0' + magnitude % 10);
    *--at = char16_t(u'0' + magnitude / 10 % 10);
    *--at = u'.';
    magnitude /= 100;
    do {
        *--at = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (paise < 0)
        *--at = u'-';
    return QString(reinterpret_cast<const QChar*>(at), end - at);
}

QString ReportExport::ymd(const QDateTime& dateTime) {
    return PurchaseFromInvoice::ymd(dateTime);
}

QString ReportExport::dmy(const QDateTime& dateTime) {
    // A UTC instant late in the evening can fall on the next local day here.
    return QLocale::c().toString(dateTime.toLocalTime().date(), QStringLiteral("dd MMM yyyy"));
}

QString ReportExport::dayUnpadded(const QDateTime& dateTime) {
    return QLocale::c().toString(dateTime.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

QString ReportExport::month(const QDateTime& dateTime) {
    return QLocale::c().toString(dateTime.toLocalTime().date(), QStringLiteral("MMM yyyy"));
}
