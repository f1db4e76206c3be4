// The entry point of data/xlsx.so, the workbook reader the program's module loads at the first
// workbook read.
#include "services/import/XlsxReader.h"

namespace {

class LinkedXlsxReading final : public XlsxReading {
public:
    QList<SheetTable> read(const QByteArray& bytes, const XlsxLimits& limits, SheetBudget& budget) override {
        return XlsxReader::read(bytes, limits, budget);
    }
    QList<SheetTable> read(QIODevice& device, const XlsxLimits& limits, SheetBudget& budget) override {
        return XlsxReader::read(device, limits, budget);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void* quillora_xlsx_reading() {
    static LinkedXlsxReading reading;
    return &reading;
}
