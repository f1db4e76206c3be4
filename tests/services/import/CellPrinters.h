/*
 * GoogleTest calls these PrintTo overloads when a failed assertion shows a cell date, a cell value
 * or a quantity result, instead of dumping raw bytes. The builders turn literals into CellValue so
 * that test tables read like spreadsheet rows.
 */
#pragma once

#include "services/import/CellValue.h"
#include "services/import/ImportValues.h"
#include "services/import/SheetTable.h"

#include "support/QtPrinters.h"

#include <optional>
#include <ostream>

// Readable GoogleTest output for cells and short ways to write them in case tables.
inline void PrintTo(const CellDate& value, std::ostream* os) {
    *os << "CellDate(" << value.toString().toStdString() << ")";
}

// std::visit calls the overload that matches the alternative the variant holds. Each kind of
// CellValue needs an overload here that accepts it.
inline void PrintTo(const CellValue& value, std::ostream* os) {
    struct Visitor {
        std::ostream* os;
        void operator()(std::monostate) const { *os << "none"; }
        void operator()(const QString& t) const { *os << "text \"" << t.toStdString() << '"'; }
        void operator()(qint64 n) const { *os << "whole " << n; }
        void operator()(double x) const { *os << "real " << x; }
        void operator()(bool b) const { *os << (b ? "flag true" : "flag false"); }
        void operator()(const CellDate& d) const { PrintTo(d, os); }
    };
    std::visit(Visitor{os}, value);
}

// Each optional part prints "none" when empty; the value goes through std::to_string.
inline void PrintTo(const QuantityValue& q, std::ostream* os) {
    *os << "{value " << (q.value ? std::to_string(*q.value) : "none") << ", error "
        << (q.error ? q.error->toStdString() : "none") << ", warning "
        << (q.warning ? q.warning->toStdString() : "none") << "}";
}

inline CellValue textCell(const char* utf8) {
    return QString::fromUtf8(utf8);
}
inline CellValue wholeCell(qint64 n) {
    return n;
}
inline CellValue realCell(double x) {
    return x;
}
// Passing hasDay as false marks a date given without its day, as the column tests use for an
// expiry; QDate still needs a day, which defaults to the one passed.
inline CellValue dateCell(int y, int m, int d, bool hasDay = true) {
    return CellDate(QDate(y, m, d), hasDay);
}
