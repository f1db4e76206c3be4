// The three report documents of ReportExport.
#include "services/ReportExport.h"

#include "core/Inr.h"
#include "data/models/ProfitReport.h"
#include "domain/reports/ExpiryLoss.h"
#include "domain/reports/StockValuation.h"

namespace {

// "₹1,200.00 / ₹1,800.00": a value's cost and MRP figures.
QString costSlashMrp(const StockValue& value) {
    // Both figures go through Inr::format, the summary's form, not ReportExport::rs, which the
    // table cells use.
    return Inr::format(value.costValuePaise) + QStringLiteral(" / ") + Inr::format(value.mrpValuePaise);
}

// A cost figure, or an empty cell when the batch has no purchase rate.
ReportCell costCell(const std::optional<qint64>& paise) {
    return paise ? ReportCell::figure(ReportExport::rs(*paise)) : ReportCell::empty();
}

// Every money amount in a table is a Figure cell, so the CSV writes it as it stands.
ReportCell amountCell(qint64 paise) {
    return ReportCell::figure(ReportExport::rs(paise));
}

// `textColumns`: {0} when the first column is a name; the server's day keys are dates.
ReportTable profitTable(const QString& title, const QString& firstHeader, const QList<ProfitRow>& rows,
                        QList<qsizetype> textColumns) {
    // The four parts are the title, seven headers, the rows filled below, and the columns listed
    // as text. Each row appends its seven cells in the headers' order.
    ReportTable table{title,
                      {firstHeader, QStringLiteral("Qty"), QStringLiteral("Revenue (excl. GST)"),
                       QStringLiteral("Cost"), QStringLiteral("Gross profit"), QStringLiteral("Margin"),
                       QStringLiteral("Revenue without cost")},
                      {},
                      textColumns};
    table.rows.reserve(rows.size());
    for (const ProfitRow& row : rows) {
        // The last column is filled only for rows where hasUnknownCost holds; otherwise it is an
        // empty cell.
        table.rows.append(QList<ReportCell>{
            ReportCell::text(row.label), ReportCell::number(row.qtyUnits), amountCell(row.revenuePaise),
            amountCell(row.costPaise), amountCell(row.profitPaise),
            ReportCell::figure(marginText(row.marginBp)),
            row.hasUnknownCost() ? amountCell(row.unknownCostRevenuePaise) : ReportCell::empty()});
    }
    return table;
}

// The expiry document's batch tables: one row per stock row, days left counted from `day`.
ReportTable expiryBatchTable(const QString& title, const std::vector<StockRow>& rows, const QDateTime& day) {
    // Only the medicine column is listed as text here; the four parts follow the same order as in
    // profitTable.
    ReportTable table{title,
                      {QStringLiteral("Medicine"), QStringLiteral("Batch"), QStringLiteral("Expiry"),
                       QStringLiteral("Days left"), QStringLiteral("Qty"), QStringLiteral("Value at cost"),
                       QStringLiteral("Value at MRP")},
                      {},
                      {0}};
    table.rows.reserve(qsizetype(rows.size()));
    for (const StockRow& row : rows) {
        // Days left come from StockRow::daysLeft against the report's day. A batch whose cost
        // value is absent gets an empty cost cell but still shows its MRP value.
        table.rows.append(QList<ReportCell>{
            ReportCell::text(row.name), ReportCell::text(row.batchNo),
            ReportCell::figure(ReportExport::ymd(row.expiry)), ReportCell::number(row.daysLeft(day)),
            ReportCell::number(row.qty), costCell(row.costValuePaise()), amountCell(row.mrpValuePaise())});
    }
    return table;
}

// The valuation document's batch tables; the "/unit" columns hold the rates as stored, per pack.
ReportTable valuationBatchTable(const QString& title, const std::vector<const StockRow*>& rows) {
    // Medicine and category are listed as text columns; the nine cells of each row match the nine
    // headers.
    ReportTable table{title,
                      {QStringLiteral("Medicine"), QStringLiteral("Category"), QStringLiteral("Batch"),
                       QStringLiteral("Expiry"), QStringLiteral("Qty"), QStringLiteral("Cost/unit"),
                       QStringLiteral("Value at cost"), QStringLiteral("MRP/unit"),
                       QStringLiteral("Value at MRP")},
                      {},
                      {0, 1}};
    table.rows.reserve(qsizetype(rows.size()));
    for (const StockRow* row : rows) {
        // The per-unit cost is shown only when the batch has a cost, so a batch without a purchase
        // rate leaves the Cost/unit column empty.
        const std::optional<qint64> rate =
            row->hasCost() ? std::optional<qint64>(row->costPaise) : std::nullopt;
        table.rows.append(QList<ReportCell>{
            ReportCell::text(row->name), ReportCell::text(row->categoryLabel()),
            ReportCell::text(row->batchNo), ReportCell::figure(ReportExport::ymd(row->expiry)),
            ReportCell::number(row->qty), costCell(rate), costCell(row->costValuePaise()),
            amountCell(row->mrpPaise), amountCell(row->mrpValuePaise())});
    }
    return table;
}

// The pointers point into `rows`, so the result is valid only while that vector lives unchanged.
// Each caller uses it within the same expression.
std::vector<const StockRow*> pointersTo(const std::vector<StockRow>& rows) {
    std::vector<const StockRow*> out;
    out.reserve(rows.size());
    for (const StockRow& row : rows)
        out.push_back(&row);
    return out;
}

} // namespace

// Subtitle and file name come from the same from and to dates, with dmy for display and ymd for
// the name, so a file is named profit_<from>_<to>.
ReportDoc ReportExport::profit(const ProfitReport& report) {
    const ProfitRow& t = report.totals;
    ReportDoc doc;
    doc.title = QStringLiteral("Profit");
    doc.subtitle = dmy(report.from) + QStringLiteral(" to ") + dmy(report.to);
    doc.fileBase = QStringLiteral("profit_") + ymd(report.from) + u'_' + ymd(report.to);
    doc.summary = {
        {QStringLiteral("Bills"), QString::number(t.bills)},
        {QStringLiteral("Sales (incl. GST)"), Inr::format(t.salesPaise)},
        {QStringLiteral("Revenue (excl. GST)"), Inr::format(t.revenuePaise)},
        {QStringLiteral("Cost of goods sold"), Inr::format(t.costPaise)},
        {QStringLiteral("Gross profit"), Inr::format(t.profitPaise)},
        {QStringLiteral("Margin"), marginText(t.marginBp)},
    };
    // The seventh summary line appears only when the totals include revenue without a known cost.
    if (t.hasUnknownCost())
        doc.summary.emplace_back(QStringLiteral("Sales without a purchase rate (not in profit)"),
                                 Inr::format(t.unknownCostRevenuePaise));

    // The day table lists no text columns because its first column holds the server's day keys,
    // which are dates. The category and product tables mark their first column as text.
    doc.tables.append(profitTable(QStringLiteral("By day"), QStringLiteral("Date"), report.byDay, {}));
    doc.tables.append(
        profitTable(QStringLiteral("By category"), QStringLiteral("Category"), report.byCategory, {0}));
    doc.tables.append(
        profitTable(QStringLiteral("By product"), QStringLiteral("Medicine"), report.byProduct, {0}));
    // The table of lines without a purchase rate is appended even when it has no rows, so the
    // document always holds four tables.
    ReportTable unknown{QStringLiteral("Sold without a purchase rate"),
                        {QStringLiteral("Medicine"), QStringLiteral("Batch"), QStringLiteral("Qty"),
                         QStringLiteral("Revenue (excl. GST)")},
                        {},
                        {0}};
    for (const UnknownCostLine& line : report.unknownCost)
        unknown.rows.append(QList<ReportCell>{ReportCell::text(line.name), ReportCell::text(line.batchNo),
                                              ReportCell::number(line.qtyUnits),
                                              amountCell(line.revenuePaise)});
    doc.tables.append(std::move(unknown));

    doc.notes = {
        QStringLiteral("Revenue = bill value excluding GST, after discount. Cancelled bills are left out."),
        QStringLiteral("Cost = units sold x the batch purchase rate (excluding GST)."),
        QStringLiteral("Margin = gross profit / revenue, over lines with a known cost."),
    };
    return doc;
}

// The summary has two fixed lines and then one per expiry window, in the windows' order. A window
// of 30 days reads "Expiring in the next 30 days (cost / MRP)".
ReportDoc ReportExport::expiry(const ExpiryLoss& loss) {
    ReportDoc doc;
    doc.title = QStringLiteral("Expiry loss");
    doc.subtitle = QStringLiteral("On ") + dmy(loss.day);
    doc.fileBase = QStringLiteral("expiry_loss_") + ymd(loss.day);
    doc.summary = {
        {QStringLiteral("Written off (cost / MRP)"), costSlashMrp(loss.writtenOff)},
        {QStringLiteral("Expired, not written off (cost / MRP)"), costSlashMrp(loss.expired)},
    };
    for (const ExpiryWindow& window : loss.windows)
        doc.summary.emplace_back(QStringLiteral("Expiring in the next %1 days (cost / MRP)").arg(window.days),
                                 costSlashMrp(window.value));

    ReportTable byMonth{QStringLiteral("Expired stock by month of expiry"),
                        {QStringLiteral("Month"), QStringLiteral("Units"), QStringLiteral("Loss at cost"),
                         QStringLiteral("Loss at MRP"), QStringLiteral("Written off at cost"),
                         QStringLiteral("Not written off at cost")},
                        {},
                        {}};
    for (const ExpiryMonth& m : loss.months) {
        // Each month adds the written-off and expired parts for units and loss, then splits the
        // cost. Written off at 500 paise and expired at 300 gives a loss at cost of 800 paise,
        // with 500 and 300 in the last two columns.
        byMonth.rows.append(QList<ReportCell>{
            ReportCell::figure(month(m.month)), ReportCell::number(m.writtenOff.units + m.expired.units),
            amountCell(m.writtenOff.costValuePaise + m.expired.costValuePaise),
            amountCell(m.writtenOff.mrpValuePaise + m.expired.mrpValuePaise),
            amountCell(m.writtenOff.costValuePaise), amountCell(m.expired.costValuePaise)});
    }
    doc.tables.append(std::move(byMonth));

    // The expiring table's title uses the last window's length, falling back to the last of
    // ExpiryLoss::kWindowDays when there are no windows, so the title has a number either way.
    const int horizon = loss.windows.empty() ? ExpiryLoss::kWindowDays.back() : loss.windows.back().days;
    doc.tables.append(expiryBatchTable(QStringLiteral("Expiring in the next %1 days").arg(horizon),
                                       loss.expiringRows, loss.day));
    doc.tables.append(
        expiryBatchTable(QStringLiteral("Expired, not written off"), loss.expiredRows, loss.day));

    // The date column is a figure, and only the medicine column, index 1, is listed as text.
    ReportTable writeOffs{QStringLiteral("Write-offs"),
                          {QStringLiteral("Date"), QStringLiteral("Medicine"), QStringLiteral("Batch"),
                           QStringLiteral("Expiry"), QStringLiteral("Qty"), QStringLiteral("Value at cost"),
                           QStringLiteral("Value at MRP")},
                          {},
                          {1}};
    writeOffs.rows.reserve(qsizetype(loss.writeOffs.size()));
    for (const WriteOff& w : loss.writeOffs) {
        // Valued at the batch's rates of today, as the totals are.
        const StockRow row = w.stockRow();
        // The write-off's date and the batch's expiry both go through ymd as figures. The cost
        // cell is empty when the batch's cost value is absent.
        writeOffs.rows.append(QList<ReportCell>{
            ReportCell::figure(ymd(w.occurredAt)), ReportCell::text(w.name), ReportCell::text(w.batchNo),
            ReportCell::figure(ymd(w.expiry)), ReportCell::number(w.units), costCell(row.costValuePaise()),
            amountCell(row.mrpValuePaise())});
    }
    doc.tables.append(std::move(writeOffs));

    doc.notes = {
        QStringLiteral("A month is the month the batch expired in."),
        QStringLiteral(
            "Cost = purchase rate entered for the batch (excluding GST); batches without one count at MRP "
            "only."),
    };
    return doc;
}

// There are always four summary lines. A fifth, which counts the batches without a purchase rate
// and gives their MRP value, appears only when there is at least one; with 3 such batches it reads
// "3 (<MRP value> at MRP, not in cost)".
ReportDoc ReportExport::stockValuation(const StockValuation& v) {
    ReportDoc doc;
    doc.title = QStringLiteral("Stock valuation");
    doc.subtitle = QStringLiteral("As of ") + dmy(v.day);
    doc.fileBase = QStringLiteral("stock_value_") + ymd(v.day);
    doc.summary = {
        {QStringLiteral("Sellable stock at cost"), Inr::format(v.sellable.costValuePaise)},
        {QStringLiteral("Sellable stock at MRP"), Inr::format(v.sellable.mrpValuePaise)},
        {QStringLiteral("Expiring within %1 days (cost / MRP)").arg(v.windowDays), costSlashMrp(v.expiring)},
        {QStringLiteral("Expired stock (cost / MRP)"), costSlashMrp(v.expired)},
    };
    if (v.total.noCostCount > 0)
        doc.summary.emplace_back(QStringLiteral("Batches without a purchase rate"),
                                 QString::number(v.total.noCostCount) + QStringLiteral(" (") +
                                     Inr::format(v.total.noCostMrpValuePaise) +
                                     QStringLiteral(" at MRP, not in cost)"));

    // There is one row per category in the valuation's order; only the label column is text.
    ReportTable byCategory{QStringLiteral("By category"),
                           {QStringLiteral("Category"), QStringLiteral("Batches"), QStringLiteral("Units"),
                            QStringLiteral("Value at cost"), QStringLiteral("Value at MRP")},
                           {},
                           {0}};
    for (const CategoryValue& c : v.categories)
        byCategory.rows.append(QList<ReportCell>{
            ReportCell::text(c.label), ReportCell::number(c.value.count), ReportCell::number(c.value.units),
            amountCell(c.value.costValuePaise), amountCell(c.value.mrpValuePaise)});
    doc.tables.append(std::move(byCategory));

    // Sellable rows are chosen here from all rows, as those not expired on the valuation day,
    // while the expiring and expired lists come ready-made from the valuation. The pointers stay
    // valid because v outlives the table built from them.
    std::vector<const StockRow*> sellable;
    for (const StockRow& row : v.rows) {
        if (!row.isExpiredOn(v.day))
            sellable.push_back(&row);
    }
    doc.tables.append(valuationBatchTable(QStringLiteral("Sellable stock"), sellable));
    doc.tables.append(valuationBatchTable(QStringLiteral("Expiring within %1 days").arg(v.windowDays),
                                          pointersTo(v.expiringRows)));
    // The document always ends with three batch tables (sellable, expiring and expired), even when
    // a list is empty.
    doc.tables.append(valuationBatchTable(QStringLiteral("Expired"), pointersTo(v.expiredRows)));

    doc.notes = {
        QStringLiteral("Cost = purchase rate entered for the batch (excluding GST). MRP includes GST."),
        QStringLiteral("Batches without a purchase rate are left out of the cost total."),
    };
    return doc;
}
