// The workbook reader of the program's module: data/xlsx.so beside this module, loaded at the first
// workbook read, so the reader is not mapped before the first frame.
// The tests and tools link XlsxReader itself; this file is built into the module alone. A reading
// error is an ImportFileException thrown inside the library and caught by the caller here, as when
// the reader is linked in.

#include "app/LateLibrary.h"
#include "services/import/ImportFileException.h"
#include "services/import/XlsxReader.h"

namespace {

// What a build without a loadable workbook library gets: every read fails with the reason.
class UnavailableXlsxReading final : public XlsxReading {
public:
    explicit UnavailableXlsxReading(const QString& reason)
        : m_message(QStringLiteral("Excel files cannot be read: %1.").arg(reason)) {}

    QList<SheetTable> read(const QByteArray&, const XlsxLimits&, SheetBudget&) override {
        throw ImportFileException(m_message);
    }
    QList<SheetTable> read(QIODevice&, const XlsxLimits&, SheetBudget&) override {
        throw ImportFileException(m_message);
    }

private:
    QString m_message;
};

XlsxReading& xlsxReading() {
    static XlsxReading& reading = LateLibrary::services<XlsxReading, UnavailableXlsxReading>(
        "xlsx.so", "quillora_xlsx_reading", "workbook");
    return reading;
}

} // namespace

QList<SheetTable> XlsxReader::read(const QByteArray& bytes, const XlsxLimits& limits, SheetBudget& budget) {
    return xlsxReading().read(bytes, limits, budget);
}

QList<SheetTable> XlsxReader::read(QIODevice& device, const XlsxLimits& limits, SheetBudget& budget) {
    return xlsxReading().read(device, limits, budget);
}
