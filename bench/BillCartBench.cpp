/*
 * Times the new-bill screen's product search and a large cart's derived values over fixtures built
 * once in function statics, so only the reads fall inside timed loops. The stock view is 100,000
 * generated batch rows merged by ProductStock::group into products, and SaleSearch is timed both
 * for its construction over them and for matching each prefix of a typed query. The cart is filled
 * through BillCart::addProduct, fed by a batch source coroutine, and then shared read-only by the
 * lines, totals, problem and requestBody benchmarks. A QCoreApplication has to exist before the
 * cart is made, so BigCart's constructor calls app() first.
 */
#include "state/BillCart.h"
#include "state/SaleSearch.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

// What the new-bill screen costs per keystroke and per rebuild: the product search over a stock view
// of 100,000 batches (five per product), and the derived values of a 1,000-item cart, which the
// screen reads several times on every change.
namespace {

// 100,000 batches at five per product give 20,000 products, p0 to p19999.
constexpr int kBatches = 100000;
constexpr int kBatchesPerProduct = 5;
constexpr int kCartItems = 1000;

// Qt requires argc and argv to outlive the application object, so both are statics beside the
// instance, which is created on the first call.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "bench_bill_cart";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

const char* const kBrands[] = {"GSK", "Cipla", "Sun Pharma", "Micro Labs", "Abbott", "Mankind"};

QString barcodeOf(int product) {
    // The barcode is 890 followed by the product number padded with zeros to ten digits; for
    // product 19999 that is 8900000019999.
    return QStringLiteral("890%1").arg(product, 10, 10, QLatin1Char('0'));
}

const QList<ProductStock>& stockView() {
    // Built once on the first call; the five batches of one product share its productId, name,
    // brand and barcode, which lets group() merge them into one product.
    static const QList<ProductStock> products = [] {
        QList<Medicine> rows;
        rows.reserve(kBatches);
        const QDateTime made(QDate(2024, 1, 1), QTime(0, 0));
        for (int i = 0; i < kBatches; ++i) {
            const int product = i / kBatchesPerProduct;
            rows.append(Medicine{
                .id = QStringLiteral("b%1").arg(i),
                .productId = QStringLiteral("p%1").arg(product),
                .name = QStringLiteral("Medicine %1 %2").arg(product).arg(product % 7 ? "500" : "Forte"),
                .brand = QString::fromLatin1(kBrands[product % 6]),
                .batchNo = QStringLiteral("B%1").arg(i),
                .barcode = barcodeOf(product),
                .quantity = 100,
                .unit = QStringLiteral("Tablets"),
                .packSize = 10,
                .sellingPrice = 45,
                .expiryDate = made.addDays(200 + i % 700),
                .createdAt = made,
                .updatedAt = made});
        }
        return ProductStock::group(rows);
    }();
    return products;
}

void BM_SaleSearchKeys(benchmark::State& state) {
    const QList<ProductStock>& products = stockView();
    // Only the construction of a SaleSearch over every product is timed here, with no query run.
    for (auto _ : state)
        benchmark::DoNotOptimize(SaleSearch(products));
}
BENCHMARK(BM_SaleSearchKeys)->Unit(benchmark::kMillisecond);

// One search per keystroke of a query; the scanner's code is the last product's, so every one of
// its keystrokes looks at every product.
void BM_SaleSearchTyping(benchmark::State& state, QString query) {
    // The search is built outside the loop, so only matching is timed.
    const SaleSearch search(stockView());
    qsizetype found = 0;
    for (auto _ : state) {
        // Each prefix from one character to the whole query stands for one keystroke, and the
        // match counts are summed so that no call can be optimised away.
        for (qsizetype n = 1; n <= query.size(); ++n)
            found += search.matches(query.left(n)).size();
    }
    benchmark::DoNotOptimize(found);
    state.counters["keystrokes"] = double(query.size());
}
BENCHMARK_CAPTURE(BM_SaleSearchTyping, name, QStringLiteral("medicine 1999"))->Unit(benchmark::kMicrosecond);
// kBatches / kBatchesPerProduct - 1 is 19999, the last product's number.
BENCHMARK_CAPTURE(BM_SaleSearchTyping, scanner, barcodeOf(kBatches / kBatchesPerProduct - 1))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SaleSearchTyping, no_match, QStringLiteral("zzzz"))->Unit(benchmark::kMicrosecond);

// A cart of 1,000 items, each over three batches (the first one split with the second).
struct BigCart {
    // The cart is handed this clock, so it sees the same fixed time on every run.
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    std::unique_ptr<BillCart> cart;

    BigCart() {
        app();
        cart = std::make_unique<BillCart>(
            [](QString productId) -> QCoro::Task<std::vector<SaleBatch>> {
                std::vector<SaleBatch> batches;
                for (int b = 0; b < 3; ++b) {
                    batches.push_back(SaleBatch{.id = productId + QStringLiteral("-%1").arg(b),
                                                .productId = productId,
                                                .name = QStringLiteral("Medicine ") + productId,
                                                .unit = QStringLiteral("Tablets"),
                                                .packSize = 10,
                                                .batchNo = QStringLiteral("B%1").arg(b),
                                                .expiry = QDateTime(QDate(2026, 6 + b, 1), QTime(0, 0)),
                                                .mrpPaise = 4550,
                                                .version = 3,
                                                .qty = 8,
                                                .hsn = QStringLiteral("3004"),
                                                .gstRateBp = b == 0 ? std::optional<int>(1200) : std::nullopt,
                                                .discountBp = 500});
                }
                // The coroutine awaits nothing, so it returns its batches without ever suspending.
                co_return batches;
            },
            clock);
        for (int i = 0; i < kCartItems; ++i)
            (void)QCoro::waitFor(cart->addProduct(QStringLiteral("p%1").arg(i)));
    }
};

BigCart& bigCart() {
    // One cart is shared by the four cart benchmarks; it is built on first use, before their timed
    // loops.
    static BigCart instance;
    return instance;
}

void BM_CartLines(benchmark::State& state) {
    const BillCart& cart = *bigCart().cart;
    for (auto _ : state)
        benchmark::DoNotOptimize(cart.lines());
}
BENCHMARK(BM_CartLines)->Unit(benchmark::kMillisecond);

void BM_CartTotals(benchmark::State& state) {
    const BillCart& cart = *bigCart().cart;
    for (auto _ : state)
        benchmark::DoNotOptimize(cart.totals());
}
BENCHMARK(BM_CartTotals)->Unit(benchmark::kMillisecond);

void BM_CartProblem(benchmark::State& state) {
    const BillCart& cart = *bigCart().cart;
    for (auto _ : state)
        benchmark::DoNotOptimize(cart.problem());
}
BENCHMARK(BM_CartProblem)->Unit(benchmark::kMillisecond);

void BM_CartRequestBody(benchmark::State& state) {
    const BillCart& cart = *bigCart().cart;
    for (auto _ : state)
        benchmark::DoNotOptimize(cart.requestBody(QStringLiteral("device-1")));
}
BENCHMARK(BM_CartRequestBody)->Unit(benchmark::kMillisecond);

} // namespace
