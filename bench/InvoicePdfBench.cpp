// Invoice PDFs of long bills: layout alone and the whole document, A4 and the 80 mm receipt.
// Layout is linear in the items and measures each text once.
#include "BenchMain.h"
#include "services/invoice/InvoicePdf.h"

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

namespace {

Bill longBill(int items) {
    Bill bill;
    bill.invoiceNo = QStringLiteral("24-25/0007");
    bill.createdAt = QDateTime(QDate(2026, 3, 5), QTime(15, 7));
    bill.seller.name = QStringLiteral("Sri Sai Medicals");
    bill.seller.gstin = QStringLiteral("29ABCDE1234F1Z5");
    bill.seller.stateCode = QStringLiteral("29");
    bill.placeOfSupply = QStringLiteral("29");
    bill.customerName = QStringLiteral("Anand Kumar");
    for (int i = 1; i <= items; ++i) {
        BillItem item;
        item.lineNo = i;
        item.name = QStringLiteral("Paracetamol 650 mg Tablet %1").arg(i);
        item.hsn = QStringLiteral("30049099");
        item.unit = QStringLiteral("Tablets");
        item.packSize = 15;
        item.batchNo = QStringLiteral("PCM%1").arg(i);
        item.expiryDate = QDateTime(QDate(2027, 6, 30), QTime());
        item.qtyUnits = 25;
        item.mrpPaise = 3200;
        item.ratePaise = 2743;
        item.discountBp = 1000;
        item.gstRateBp = i % 2 ? 500 : 1800;
        item.taxablePaise = 4572;
        item.totalPaise = 4800;
        bill.items.append(item);
    }
    bill.taxSummary = {{500, 2286 * items, 57 * items, 57 * items, 0},
                       {1800, 2286 * items, 200 * items, 200 * items, 0}};
    bill.totalPaise = 4800LL * items;
    bill.subtotalPaise = 5333LL * items;
    return bill;
}

const InvoiceFonts& fonts() {
    static const InvoiceFonts loaded = QCoro::waitFor(InvoiceFonts::load());
    return loaded;
}

void layoutOnly(benchmark::State& state, InvoiceLayout layout) {
    const Bill bill = longBill(static_cast<int>(state.range(0)));
    // One layout untimed first: the first one of a size pays for fresh memory pages (a 4,000-item A4
    // took five times its later runs on a virtual machine), and a long bill runs only once by default,
    // which made the fitted curve look quadratic.
    (void)InvoicePdf::layOut(bill, fonts(), layout);
    for (auto _ : state) {
        auto pages = InvoicePdf::layOut(bill, fonts(), layout);
        benchmark::DoNotOptimize(pages);
        state.counters["pages"] = pages->pageCount();
        state.counters["texts"] = static_cast<double>(pages->measuredTexts());
    }
    state.SetComplexityN(state.range(0));
}

void wholePdf(benchmark::State& state, InvoiceLayout layout) {
    const Bill bill = longBill(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QByteArray bytes = QCoro::waitFor(InvoicePdf::build(bill, fonts(), layout));
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}

void BM_A4Layout(benchmark::State& state) {
    layoutOnly(state, InvoiceLayout::a4);
}
void BM_ReceiptLayout(benchmark::State& state) {
    layoutOnly(state, InvoiceLayout::receipt80);
}
void BM_A4Pdf(benchmark::State& state) {
    wholePdf(state, InvoiceLayout::a4);
}
void BM_ReceiptPdf(benchmark::State& state) {
    wholePdf(state, InvoiceLayout::receipt80);
}

} // namespace

BENCHMARK(BM_A4Layout)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ReceiptLayout)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_A4Pdf)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiptPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runPaintBenchmarks(argc, argv);
}
