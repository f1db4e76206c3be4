// The accounts files at their largest: a 10,000-entry ledger statement (about 200 A4 pages) laid out
// and written as PDF bytes, and a GSTR-1 file of 20,000 rate lines.
#include "BenchMain.h"
#include "domain/GstrCsv.h"
#include "services/accounts/AccountingPdf.h"

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

namespace {

// Builds a ledger that alternates sales on even i (a debit of 118000 + i paise plus an invoice
// number) with payments on odd i (a credit of 100000 paise), keeping the totals and the closing
// balance consistent with the rows.
Ledger longLedger(int entries) {
    Ledger ledger;
    ledger.party.name = QStringLiteral("A & B Pharma");
    ledger.party.phone = QStringLiteral("98450 12345");
    ledger.party.gstin = QStringLiteral("29AAACR5055K1Z3");
    ledger.from = QDateTime(QDate(2025, 4, 1), QTime());
    ledger.to = QDateTime(QDate(2026, 3, 31), QTime());
    ledger.seller = {{QStringLiteral("name"), QStringLiteral("Sri Sai Medicals")},
                     {QStringLiteral("gstin"), QStringLiteral("29ABCDE1234F1Z5")},
                     {QStringLiteral("state_code"), QStringLiteral("29")}};
    ledger.openingPaise = 1250000;
    // The running balance starts from the opening balance, and each entry stores it after its own
    // debit or credit; entry 0 gives 1250000 + 118000 = 1368000.
    qint64 balance = ledger.openingPaise;
    for (int i = 0; i < entries; ++i) {
        LedgerEntry entry;
        // Integer division spreads the dates over the year: with 10,000 entries the date moves on
        // about every 27 entries, and entry 9999 lands on day 9999 * 365 / 10000 = 364.
        entry.date = QDateTime(QDate(2025, 4, 1).addDays(i * 365 / entries), QTime(11, 0));
        const bool sale = i % 2 == 0;
        entry.description = sale ? QStringLiteral("Sale") : QStringLiteral("Payment received (UPI)");
        if (sale)
            entry.number = QStringLiteral("24-25/%1").arg(i + 1000);
        // Adding i makes every sale amount different, so no two rows print the same figure.
        entry.debitPaise = sale ? 118000 + i : 0;
        entry.creditPaise = sale ? 0 : 100000;
        balance += entry.debitPaise - entry.creditPaise;
        entry.balancePaise = balance;
        ledger.debitPaise += entry.debitPaise;
        ledger.creditPaise += entry.creditPaise;
        ledger.entries.append(entry);
    }
    // With zero entries the closing balance stays equal to the opening balance.
    ledger.closingPaise = balance;
    return ledger;
}

// The fonts are loaded once, by blocking on the coroutine on the first call, and the static keeps
// them for later calls, so only the first caller pays for loading.
const InvoiceFonts& fonts() {
    static const InvoiceFonts loaded = QCoro::waitFor(InvoiceFonts::load());
    return loaded;
}

void BM_LedgerLayout(benchmark::State& state) {
    const Ledger ledger = longLedger(static_cast<int>(state.range(0)));
    (void)AccountingPdf::layOutLedger(ledger, fonts()); // fresh memory pages paid for untimed
    for (auto _ : state) {
        auto pages = AccountingPdf::layOutLedger(ledger, fonts());
        benchmark::DoNotOptimize(pages);
        // The counter is overwritten on each iteration; the ledger never changes, so every
        // iteration reports the same page count.
        state.counters["pages"] = pages->pageCount();
    }
}

void BM_LedgerPdf(benchmark::State& state) {
    const Ledger ledger = longLedger(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // waitFor blocks until the coroutine is done, so each iteration times both the layout and
        // the writing of the whole PDF.
        const QByteArray bytes = QCoro::waitFor(AccountingPdf::ledger(ledger, fonts()));
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}

// GSTR-1 with `lines` rate lines: B2B invoices of two rates each, to 50 receivers.
Json gstr1Report(int lines) {
    // The 50 receivers are made first, and invoice i is then added to receiver i % 50 in turn.
    Json receivers = Json::array();
    for (int r = 0; r < 50; ++r)
        receivers.push_back({{"gstin", "29AAACR5055K1Z3"},
                             {"name", "Receiver " + std::to_string(r) + ", Bengaluru"},
                             {"invoices", Json::array()}});
    // Each invoice carries two rate lines, so lines / 2 invoices give `lines` rate lines; an odd
    // count yields one line fewer.
    for (int i = 0; i < lines / 2; ++i) {
        Json rates = Json::array();
        for (const int bp : {1200, 1800})
            rates.push_back({{"gst_rate_bp", bp},
                             {"taxable_paise", 100000 + i},
                             {"igst_paise", 0},
                             {"cgst_paise", (100000 + i) * bp / 20000},
                             {"sgst_paise", (100000 + i) * bp / 20000}});
        receivers[i % 50]["invoices"].push_back({{"invoice_no", "24-25/" + std::to_string(i)},
                                                 {"invoice_date", "2026-03-05"},
                                                 {"invoice_value_paise", 230000 + i},
                                                 {"place_of_supply", "29"},
                                                 {"reverse_charge", false},
                                                 {"rates", rates}});
    }
    return {{"month", "2026-03"},
            {"gstin", "29ABCDE1234F1Z5"},
            {"disclaimer", "For review."},
            {"b2b", receivers}};
}

void BM_Gstr1Csv(benchmark::State& state) {
    const Json report = gstr1Report(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const GstrFile file = GstrCsv::gstr1(report);
        benchmark::DoNotOptimize(file.text);
        // Reports the size of the last CSV text produced, which is the same in every iteration.
        state.counters["bytes"] = static_cast<double>(file.text->size());
    }
}

} // namespace

BENCHMARK(BM_LedgerLayout)->Arg(10000)->Unit(benchmark::kMillisecond);
// The PDF runs at 1,000 and at 10,000 entries, so the two results show how its cost grows with the
// number of entries.
BENCHMARK(BM_LedgerPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gstr1Csv)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Layout and PDF writing need fonts and painting, so the benchmarks run under a GUI
    // application.
    return runPaintBenchmarks(argc, argv);
}
