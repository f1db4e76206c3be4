#include "support/trial/TrialGrowth.h"

#include "support/trial/TrialSeed.h"

#include <QUuid>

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

std::string grownId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

} // namespace

void growTrialStock(Account& account, int batches, const QDateTime& now) {
    const auto held = account.stock.tables.find("batches");
    int count = held == account.stock.tables.end() ? 0 : int(held->second.size());
    const std::vector<Json>& medicines = catalogue();
    const QDate today = now.date();
    for (int p = 0; count < batches; ++p) {
        const Json& medicine = medicines[size_t(p) % medicines.size()];
        const int round = p / int(medicines.size());
        const std::string maker = kGrowthMakers[size_t(round) % std::size(kGrowthMakers)];
        std::string name = medicine["name"].get<std::string>() + " (" + maker + ")";
        if (round >= int(std::size(kGrowthMakers)))
            name += " " + std::to_string(round / int(std::size(kGrowthMakers)) + 1);
        const std::string productId = grownId();
        account.stock.put("products",
                          Json{{"id", productId},
                               {"name", name},
                               {"manufacturer", maker},
                               {"category", kGrowthCategories[size_t(p) % std::size(kGrowthCategories)]},
                               {"composition", nullptr},
                               {"unit", medicine["unit"]},
                               {"pack_size", 10},
                               {"hsn", medicine["hsn"]},
                               {"gst_rate_bp", medicine["gst_rate_bp"]},
                               {"barcode", nullptr},
                               {"low_stock_threshold_units", 10},
                               {"discount_bp", 0},
                               {"master_id", nullptr},
                               {"notes", nullptr},
                               {"edit_version", 1},
                               {"updated_at", isoUtc(now)},
                               {"deleted_at", nullptr}});
        const qint64 mrp = std::llround(medicine["price"].get<double>() * 100);
        for (int b = 0; b < kGrownBatchesPerProduct && count < batches; ++b, ++count) {
            const int n = p * kGrownBatchesPerProduct + b;
            const std::string batchId = grownId();
            const qint64 qty = 10 + (n * 37) % 290;
            const QDate expiry = today.addDays(-120 + (n * 53) % 1220);
            account.stock.put("batches",
                              Json{{"id", batchId},
                                   {"product_id", productId},
                                   {"batch_no", "GR" + std::to_string(240000 + n)},
                                   {"expiry_date", expiry.toString(Qt::ISODate).toStdString()},
                                   {"mfg_date", expiry.addMonths(-24).toString(Qt::ISODate).toStdString()},
                                   {"mrp_paise", mrp},
                                   {"purchase_rate_paise", n % 50 == 0 ? 0 : mrp * 72 / 100},
                                   {"qty_units", qty},
                                   {"edit_version", 1},
                                   {"updated_at", isoUtc(now)},
                                   {"deleted_at", nullptr}});
            account.stock.put("stock_movements", Json{{"id", grownId()},
                                                      {"batch_id", batchId},
                                                      {"product_id", productId},
                                                      {"delta_units", qty},
                                                      {"reason", "opening"},
                                                      {"ref_type", nullptr},
                                                      {"ref_id", nullptr},
                                                      {"occurred_at", isoUtc(now.addDays(-400 + n % 380))}});
        }
    }
}

} // namespace trial
