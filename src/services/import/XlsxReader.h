#pragma once

#include "services/import/SheetBudget.h"
#include "services/import/SheetTable.h"
#include "services/import/XlsxPackage.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>

// Reads an Office Open XML workbook (.xlsx) into sheet tables: sheet names and visibility, cell
// values with their kinds, shared strings, the cell formats that make serial numbers dates, and the
// 1900 or 1904 date system. Formulas give their stored results; everything else is ignored. Each
// part is streamed once from the inflating entry; nothing is written to disk and no document tree
// is built. Relationship targets resolve inside the package only. Sheets that name the same part
// share its rows.
class XlsxReader {
public:
    XlsxReader() = delete;

    // The visible sheets, or the hidden ones when none is visible. Throws ImportFileException, and
    // WorkStopped once a stop is requested.
    [[nodiscard]] static QList<SheetTable> read(const QByteArray& bytes, const XlsxLimits& limits = {},
                                                const SheetLimits& kept = {}) {
        SheetBudget budget(kept);
        return read(bytes, limits, budget);
    }
    // The same read from a device that allows seeking, such as a file: only the pieces being
    // inflated are in memory, never the whole file.
    [[nodiscard]] static QList<SheetTable> read(QIODevice& device, const XlsxLimits& limits = {},
                                                const SheetLimits& kept = {}) {
        SheetBudget budget(kept);
        return read(device, limits, budget);
    }
    // Both, taking their work from a budget the caller goes on with.
    [[nodiscard]] static QList<SheetTable> read(const QByteArray& bytes, const XlsxLimits& limits,
                                                SheetBudget& budget);
    [[nodiscard]] static QList<SheetTable> read(QIODevice& device, const XlsxLimits& limits,
                                                SheetBudget& budget);
};

// XlsxReader's reads as an object, for the program's module: it defines XlsxReader::read itself and
// forwards to the reader of data/xlsx.so (services/import/XlsxModule.cpp), loaded at the first
// workbook read, so the reader is not mapped before the first frame. The tests and tools link the
// reader instead.
class XlsxReading {
public:
    virtual ~XlsxReading() = default;
    [[nodiscard]] virtual QList<SheetTable> read(const QByteArray& bytes, const XlsxLimits& limits,
                                                 SheetBudget& budget) = 0;
    [[nodiscard]] virtual QList<SheetTable> read(QIODevice& device, const XlsxLimits& limits,
                                                 SheetBudget& budget) = 0;
};
