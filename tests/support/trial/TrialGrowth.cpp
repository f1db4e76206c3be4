/*
 * Fills a trial account's stock up to a requested batch count by cycling through the catalogue's
 * medicines, putting a product row for each medicine and maker and then up to five batches under
 * it. Every batch field comes from the running batch index, so the same stock, catalogue and date
 * always give the same rows.
 */
#include "support/trial/TrialGrowth.h"

#include "support/trial/TrialSeed.h"

#include <cmath>

namespace trial {

namespace {

constexpr int kGrownBatchesPerProduct = 5;
const char* const kGrowthMakers[] = {"Cipla",   "Sun Pharma", "Lupin", "Mankind", "Alkem",
                                     "Torrent", "Intas",      "Zydus", "Glenmark"};
const char* const kGrowthCategories[] = {
    "Antibiotic",   "Antipyretic (Fever)",      "Pain Relief / Analgesic",
    "Diabetes",     "Cardiac / Blood Pressure", "Vitamins & Supplements",
    "Cough & Cold", "Antacid / Gastro"};

} // namespace

void growTrialStock(Account& account, int batches, const QDateTime& now) {
    const auto held = account.stock.tables.find("batches");
    // Batches already held count toward the target, so a second call with the same target adds
    // nothing.
    int count = held == account.stock.tables.end() ? 0 : int(held->second.size());
    const std::vector<Json>& medicines = catalogue();
    const QDate today = now.date();
    for (int p = 0; count < batches; ++p) {
        const Json& medicine = medicines[size_t(p) % medicines.size()];
        // Each full pass over the catalogue moves to the next maker; once all nine makers are
        // used, names get a pass number, e.g. round 9 gives maker index 0 and suffix " 2".
        const int round = p / int(medicines.size());
        const std::string maker = kGrowthMakers[size_t(round) % std::size(kGrowthMakers)];
        std::string name = medicine["name"].get<std::string>() + " (" + maker + ")";
        if (round >= int(std::size(kGrowthMakers))) {
            // Appended in two steps: g++ 12 at -O2 takes " " + a temporary string for overlapping
            // copies (-Wrestrict, GCC bug 105329).
            name += ' ';
            name += std::to_string(round / int(std::size(kGrowthMakers)) + 1);
        }
        const TrialProduct fields{name,
                                  maker,
                                  kGrowthCategories[size_t(p) % std::size(kGrowthCategories)],
                                  medicine["unit"],
                                  10,
                                  medicine["hsn"],
                                  medicine["gst_rate_bp"],
                                  nullptr};
        const Json product = account.stock.put("products", trialProductRow(fields, now)).row;
        const qint64 mrp = std::llround(medicine["price"].get<double>() * 100);
        // Count rises with each batch, so the last product may get fewer than five.
        for (int b = 0; b < kGrownBatchesPerProduct && count < batches; ++b, ++count) {
            const int n = p * kGrownBatchesPerProduct + b;
            // Expiry spans -120 to +1099 days from today, quantity 10 to 299, purchase rate 72 %
            // of MRP except every fiftieth batch.
            const TrialBatch batch{"GR" + std::to_string(240000 + n),
                                   today.addDays(-120 + (n * 53) % 1220),
                                   mrp,
                                   n % 50 == 0 ? 0 : mrp * 72 / 100,
                                   10 + (n * 37) % 290,
                                   now.addDays(-400 + n % 380)};
            addTrialBatch(account.stock, product, batch, now);
        }
    }
}

} // namespace trial
