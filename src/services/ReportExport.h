#pragma once

#include "services/ReportDoc.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

struct ExpiryLoss;
struct ProfitReport;
struct StockValuation;

// The report documents and their file forms: the three builders turn a report's figures into a
// ReportDoc, and `csv` writes a document as the text of its CSV file (through CsvWriter: cells
// separated by ",", rows by CR LF, nothing after the last row; to be saved as UTF-8 without a
// byte-order mark).
//
// Summary amounts carry the rupee sign and Indian grouping (Inr::format); table amounts are plain
// rupees (`rs`). Texts from outside the program go into table cells as ReportCell::text, so the
// CSV guards them against spreadsheet formulas; amounts, margins, dates and numbers are never
// touched.
class ReportExport {
public:
    ReportExport() = delete;

    [[nodiscard]] static ReportDoc expiry(const ExpiryLoss& loss);
    [[nodiscard]] static ReportDoc profit(const ProfitReport& report);
    [[nodiscard]] static ReportDoc stockValuation(const StockValuation& valuation);

    [[nodiscard]] static QString csv(const ReportDoc& doc);

    // Plain rupees for table cells: "2.50", "-0.05", "123456.78" (no sign, no grouping).
    [[nodiscard]] static QString rs(qint64 paise);
    // The local calendar day: "2024-05-07".
    [[nodiscard]] static QString ymd(const QDateTime& dateTime);
    // The documents' day, padded: "07 May 2024" (English month names).
    [[nodiscard]] static QString dmy(const QDateTime& dateTime);
    // The report tabs' day, unpadded: "7 May 2024". Documents use dmy.
    [[nodiscard]] static QString dayUnpadded(const QDateTime& dateTime);
    // "May 2024".
    [[nodiscard]] static QString month(const QDateTime& dateTime);
};
