/*
 * Builds the seeded trial account. A fixed table of generic medicines expands into a catalogue,
 * built once and cached, of five makers per generic at stepped prices. seedTrialAccount turns each
 * catalogue entry into a product row with one or two batches, whose expiry and quantity follow a
 * pattern repeating over the entry's index. Each batch with stock also gets an opening movement
 * dated forty days back. The shop profile is set first and parties are seeded last.
 */
#include "support/trial/TrialSeed.h"

#include "domain/Gstin.h"

#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>

namespace trial {

namespace {

// One medicine of the table, which catalogue() repeats for kMakersPerGeneric makers.
struct Generic {
    const char* name;     // with strength and form
    const char* unit;     // a unit word of the app
    int packSize;         // units per pack
    const char* packText; // as printed
    const char* category;
    const char* hsn;
    int gstRateBp;
    // The base MRP that the price steps scale for each maker.
    qint64 mrpPaise; // per pack, for the first maker
};

// clang-format off
const std::array kGenerics{
    Generic{"Paracetamol 500 mg Tablet", "Tablets", 10, "10's", "Antipyretic (Fever)", "3004", 1200, 2150},
    Generic{"Paracetamol 650 mg Tablet", "Tablets", 15, "15's", "Antipyretic (Fever)", "3004", 1200, 3340},
    Generic{"Azithromycin 500 mg Tablet", "Tablets", 3, "3's", "Antibiotic", "3004", 1200, 11980},
    Generic{"Azithromycin 250 mg Tablet", "Tablets", 6, "6's", "Antibiotic", "3004", 1200, 8450},
    Generic{"Amoxicillin 500 mg Capsule", "Capsules", 10, "10's", "Antibiotic", "3004", 1200, 9870},
    Generic{"Amoxicillin + Clavulanic Acid 625 mg Tablet", "Tablets", 10, "10's", "Antibiotic", "3004", 1200, 20450},
    Generic{"Cefixime 200 mg Tablet", "Tablets", 10, "10's", "Antibiotic", "3004", 1200, 10920},
    Generic{"Ciprofloxacin 500 mg Tablet", "Tablets", 10, "10's", "Antibiotic", "3004", 1200, 6230},
    Generic{"Ofloxacin 200 mg Tablet", "Tablets", 10, "10's", "Antibiotic", "3004", 1200, 7480},
    Generic{"Doxycycline 100 mg Capsule", "Capsules", 10, "10's", "Antibiotic", "3004", 1200, 11250},
    Generic{"Metronidazole 400 mg Tablet", "Tablets", 15, "15's", "Antibiotic", "3004", 1200, 2480},
    Generic{"Cetirizine 10 mg Tablet", "Tablets", 10, "10's", "Allergy / Antihistamine", "3004", 1200, 1890},
    Generic{"Levocetirizine 5 mg Tablet", "Tablets", 10, "10's", "Allergy / Antihistamine", "3004", 1200, 6540},
    Generic{"Montelukast 10 mg Tablet", "Tablets", 10, "10's", "Allergy / Antihistamine", "3004", 1200, 17830},
    Generic{"Pantoprazole 40 mg Tablet", "Tablets", 15, "15's", "Antacid / Gastro", "3004", 1200, 15520},
    Generic{"Omeprazole 20 mg Capsule", "Capsules", 15, "15's", "Antacid / Gastro", "3004", 1200, 5960},
    Generic{"Rabeprazole 20 mg Tablet", "Tablets", 15, "15's", "Antacid / Gastro", "3004", 1200, 12870},
    Generic{"Domperidone 10 mg Tablet", "Tablets", 10, "10's", "Antacid / Gastro", "3004", 1200, 3640},
    Generic{"Ondansetron 4 mg Tablet", "Tablets", 10, "10's", "Antacid / Gastro", "3004", 1200, 6890},
    Generic{"Metformin 500 mg Tablet", "Tablets", 20, "20's", "Diabetes", "3004", 1200, 3450},
    Generic{"Metformin 1000 mg SR Tablet", "Tablets", 15, "15's", "Diabetes", "3004", 1200, 6780},
    Generic{"Glimepiride 2 mg Tablet", "Tablets", 10, "10's", "Diabetes", "3004", 1200, 9250},
    Generic{"Gliclazide 80 mg Tablet", "Tablets", 10, "10's", "Diabetes", "3004", 1200, 8120},
    Generic{"Sitagliptin 100 mg Tablet", "Tablets", 7, "7's", "Diabetes", "3004", 1200, 19990},
    Generic{"Amlodipine 5 mg Tablet", "Tablets", 15, "15's", "Cardiac / Blood Pressure", "3004", 1200, 3980},
    Generic{"Telmisartan 40 mg Tablet", "Tablets", 15, "15's", "Cardiac / Blood Pressure", "3004", 1200, 9870},
    Generic{"Losartan 50 mg Tablet", "Tablets", 15, "15's", "Cardiac / Blood Pressure", "3004", 1200, 8760},
    Generic{"Metoprolol 50 mg Tablet", "Tablets", 15, "15's", "Cardiac / Blood Pressure", "3004", 1200, 8340},
    Generic{"Atenolol 50 mg Tablet", "Tablets", 14, "14's", "Cardiac / Blood Pressure", "3004", 1200, 3250},
    Generic{"Atorvastatin 10 mg Tablet", "Tablets", 15, "15's", "Cardiac / Blood Pressure", "3004", 1200, 11340},
    Generic{"Rosuvastatin 10 mg Tablet", "Tablets", 15, "15's", "Cardiac / Blood Pressure", "3004", 1200, 21890},
    Generic{"Clopidogrel 75 mg Tablet", "Tablets", 15, "15's", "Cardiac / Blood Pressure", "3004", 1200, 14560},
    Generic{"Aspirin 75 mg Tablet", "Tablets", 14, "14's", "Cardiac / Blood Pressure", "3004", 1200, 520},
    Generic{"Ibuprofen 400 mg Tablet", "Tablets", 15, "15's", "Pain Relief / Analgesic", "3004", 1200, 1980},
    Generic{"Diclofenac 50 mg Tablet", "Tablets", 10, "10's", "Pain Relief / Analgesic", "3004", 1200, 2240},
    Generic{"Aceclofenac 100 mg Tablet", "Tablets", 10, "10's", "Pain Relief / Analgesic", "3004", 1200, 5680},
    Generic{"Aceclofenac + Paracetamol Tablet", "Tablets", 10, "10's", "Pain Relief / Analgesic", "3004", 1200, 6120},
    Generic{"Levothyroxine 50 mcg Tablet", "Tablets", 100, "100's", "Other", "3004", 1200, 16450},
    Generic{"Prednisolone 10 mg Tablet", "Tablets", 10, "10's", "Other", "3004", 1200, 1720},
    Generic{"Albendazole 400 mg Tablet", "Tablets", 1, "1's", "Other", "3004", 1200, 1190},
    Generic{"Fluconazole 150 mg Tablet", "Tablets", 1, "1's", "Other", "3004", 1200, 2090},
    Generic{"Vitamin D3 60000 IU Capsule", "Capsules", 4, "4's", "Vitamins & Supplements", "2106", 1800, 13250},
    Generic{"Calcium + Vitamin D3 Tablet", "Tablets", 15, "15's", "Vitamins & Supplements", "2106", 1800, 11690},
    Generic{"Vitamin B Complex Capsule", "Capsules", 10, "10's", "Vitamins & Supplements", "2106", 1800, 3560},
    Generic{"Folic Acid 5 mg Tablet", "Tablets", 30, "30's", "Vitamins & Supplements", "3004", 1200, 4120},
    Generic{"Ferrous Ascorbate + Folic Acid Tablet", "Tablets", 10, "10's", "Vitamins & Supplements", "3004", 1200, 13980},
    Generic{"Zinc Sulphate 20 mg Tablet", "Tablets", 10, "10's", "Vitamins & Supplements", "3004", 1200, 3870},
    Generic{"Oral Rehydration Salts 21 g Sachet", "Sachets", 1, "21 g", "First Aid", "3004", 500, 2100},
    Generic{"Dextromethorphan Cough Syrup 100 ml", "Bottles", 1, "100ml", "Cough & Cold", "3004", 1200, 11800},
    Generic{"Ambroxol + Guaiphenesin Syrup 100 ml", "Bottles", 1, "100ml", "Cough & Cold", "3004", 1200, 10550},
    Generic{"Phenylephrine + Chlorpheniramine Tablet", "Tablets", 10, "10's", "Cough & Cold", "3004", 1200, 4570},
    Generic{"Salbutamol 100 mcg Inhaler", "Pieces", 1, "200 doses", "Cough & Cold", "3004", 1200, 14870},
    Generic{"Clotrimazole 1% Cream 15 g", "Tubes", 1, "15 g", "Dermatology / Skin", "3004", 1200, 7840},
    Generic{"Mupirocin 2% Ointment 5 g", "Tubes", 1, "5 g", "Dermatology / Skin", "3004", 1200, 13420},
    Generic{"Betamethasone Valerate Cream 20 g", "Tubes", 1, "20 g", "Dermatology / Skin", "3004", 1200, 3970},
    Generic{"Ciprofloxacin 0.3% Eye Drops 5 ml", "Bottles", 1, "5ml", "Eye / Ear Drops", "3004", 1200, 1980},
    Generic{"Carboxymethylcellulose Eye Drops 10 ml", "Bottles", 1, "10ml", "Eye / Ear Drops", "3004", 1200, 19850},
    Generic{"Insulin Glargine 100 IU/ml Injection", "Injections", 1, "3ml", "Diabetes", "3004", 500, 72580},
    Generic{"Ashwagandha 500 mg Capsule", "Capsules", 60, "60's", "Ayurvedic / Herbal", "3004", 1200, 23500},
    Generic{"Povidone Iodine 5% Solution 100 ml", "Bottles", 1, "100ml", "First Aid", "3004", 1200, 11200},
};
// clang-format on

const std::array kMakers{"Cipla", "Sun Pharma", "Dr. Reddy's", "Lupin",    "Mankind",    "Alkem",
                         "Zydus", "Torrent",    "Intas",       "Glenmark", "Micro Labs", "Abbott India"};

// Each generic yields this many entries in a row, which is how seedTrialAccount maps entry i back
// to generic i / 5. kPriceSteps holds exactly this many steps.
constexpr int kMakersPerGeneric = 5;

// Price steps between makers of one generic, in per cent of the first maker's MRP.
constexpr std::array kPriceSteps{100, 92, 108, 85, 117};

// Appends the EAN-13 check digit, weighting the digits 1 and 3 alternately from the left. For
// example, the body 890100000000 sums to 8 + 27 + 3 = 38, so the check digit is (10 - 8) % 10 = 2,
// giving 8901000000002.
std::string ean13(qint64 body12) {
    std::string digits = std::to_string(body12);
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i)
        sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return digits + std::to_string((10 - sum % 10) % 10);
}

// A fresh random UUID without braces on each call, so two seedings give different ids.
std::string newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// Formats the date as yyyy-MM-dd.
std::string ymd(const QDate& date) {
    return date.toString(Qt::ISODate).toStdString();
}

// Completes the fixed first fourteen characters with the check character Gstin computes for them.
std::string sellerGstin() {
    const QString first14 = QStringLiteral("27AAKFS4821M1Z");
    return (first14 + Gstin::checkChar(first14)).toStdString();
}

// The state_code is cut from the GSTIN's first two characters, so the two always agree.
Json seedShop(const std::string& email) {
    const std::string gstin = sellerGstin();
    return Json{{"name", "Shree Ganesh Medical Stores"},
                {"legal_name", "Shree Ganesh Medicals"},
                {"gstin", gstin},
                {"state_code", gstin.substr(0, 2)},
                {"drug_license_no", "MH-PZ3-123456, MH-PZ3-123457"},
                {"address", "Shop 4, Laxmi Road, Sadashiv Peth, Pune 411030"},
                {"phone", "+91 98220 12345"},
                {"invoice_prefix", "SGM"},
                {"default_gst_rate_bp", 1200},
                {"email", email},
                {"pharmacist_name", "Asha Kulkarni"},
                {"pharmacist_reg_no", "MSPC/2014/45678"},
                {"pharmacist_reg_date", "2014-06-12"},
                {"pharmacist_qualification", "B.Pharm"},
                {"fssai_no", nullptr}};
}

// Which state the i-th product's stock is put in; one in five is off the healthy path.
enum class Spread { Expired, Expiring, Low, Out, Healthy };

// Each run of 20 indices holds 2 expired, 2 expiring, 2 low, 1 out and 13 healthy entries. For
// example, index 27 is 7 mod 20, so it is expired.
Spread spreadOf(size_t i) {
    switch (i % 20) {
    case 0:
    case 7:
        return Spread::Expired;
    case 3:
    case 11:
        return Spread::Expiring;
    case 5:
    case 16:
        return Spread::Low;
    case 9:
        return Spread::Out;
    default:
        return Spread::Healthy;
    }
}

} // namespace

// Built on the first call by the lambda that initialises the static, and shared afterwards.
// Barcodes count up from one 12-digit body per entry, so no two entries share a barcode. Entries
// run generic by generic, five makers each.
const std::vector<Json>& catalogue() {
    static const std::vector<Json> entries = [] {
        std::vector<Json> out;
        qint64 code = 890100000000;
        for (size_t g = 0; g < kGenerics.size(); ++g) {
            const Generic& generic = kGenerics[g];
            for (int m = 0; m < kMakersPerGeneric; ++m) {
                // Integer arithmetic truncates. For example, an MRP of 2150 at step 92 gives 1978,
                // and at step 117 gives 251550 / 100 = 2515.
                const qint64 paise = generic.mrpPaise * kPriceSteps[size_t(m)] / 100;
                out.push_back(Json{{"name", generic.name},
                                   {"manufacturer", kMakers[(g * 3 + size_t(m)) % kMakers.size()]},
                                   {"price", double(paise) / 100.0},
                                   {"unit", generic.unit},
                                   {"pack_size", generic.packText},
                                   {"barcode", ean13(code++)},
                                   {"hsn", generic.hsn},
                                   {"gst_rate_bp", generic.gstRateBp}});
            }
        }
        return out;
    }();
    return entries;
}

// Each call gives a new id, edit version 1, a low-stock threshold of 10 units and no discount.
Json trialProductRow(const TrialProduct& product, const QDateTime& now) {
    return Json{{"id", newId()},
                {"name", product.name},
                {"manufacturer", product.manufacturer},
                {"category", product.category},
                {"composition", nullptr},
                {"unit", product.unit},
                {"pack_size", product.packSize},
                {"hsn", product.hsn},
                {"gst_rate_bp", product.gstRateBp},
                {"barcode", product.barcode},
                {"low_stock_threshold_units", 10},
                {"discount_bp", 0},
                {"master_id", nullptr},
                {"notes", nullptr},
                {"edit_version", 1},
                {"updated_at", isoUtc(now)},
                {"deleted_at", nullptr}};
}

// The manufacture date is set 24 months before expiry. The movement is dated at batch.openedAt,
// while the batch's updated_at is now.
void addTrialBatch(Stock& stock, const Json& product, const TrialBatch& batch, const QDateTime& now) {
    const std::string batchId = newId();
    stock.put("batches", Json{{"id", batchId},
                              {"product_id", product["id"]},
                              {"batch_no", batch.batchNo},
                              {"expiry_date", ymd(batch.expiry)},
                              {"mfg_date", ymd(batch.expiry.addMonths(-24))},
                              {"mrp_paise", batch.mrpPaise},
                              {"purchase_rate_paise", batch.purchaseRatePaise},
                              {"qty_units", batch.qtyUnits},
                              {"edit_version", 1},
                              {"updated_at", isoUtc(now)},
                              {"deleted_at", nullptr}});
    // A batch with no stock gets its row but no movement, so every opening movement has a non-zero
    // delta.
    if (batch.qtyUnits == 0)
        return;
    stock.put("stock_movements", Json{{"id", newId()},
                                      {"batch_id", batchId},
                                      {"product_id", product["id"]},
                                      {"delta_units", batch.qtyUnits},
                                      {"reason", "opening"},
                                      {"ref_type", nullptr},
                                      {"ref_id", nullptr},
                                      {"occurred_at", isoUtc(batch.openedAt)}});
}

void seedTrialAccount(Store& store, const QDateTime& now) {
    Account& account = store.addAccount("Asha Kulkarni", kSeedEmail, kSeedPassword, "+91 98220 12345");
    account.shop = seedShop(kSeedEmail);
    const QDate today = now.date();
    const std::vector<Json>& entries = catalogue();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Json& entry = entries[i];
        // Entry i belongs to generic i / 5, matching the order in which catalogue() built the
        // entries.
        const Generic& generic = kGenerics[i / kMakersPerGeneric];
        const TrialProduct fields{entry["name"],     entry["manufacturer"], generic.category,
                                  generic.unit,      generic.packSize,      generic.hsn,
                                  generic.gstRateBp, entry["barcode"]};
        const Json product = account.stock.put("products", trialProductRow(fields, now)).row;
        // Rounds back to whole paise, so 19.78 rupees becomes 1978 even though the double holds no
        // exact value.
        const qint64 mrp = std::llround(entry["price"].get<double>() * 100);
        // The batch number is a letter from i % 26 plus 24000 + 7i. For example, i = 27 gives
        // "B24189".
        const std::string batchNo = std::string(1, char('A' + i % 26)) + std::to_string(24000 + i * 7);
        const int pack = generic.packSize;
        const QDateTime openedAt = now.addDays(-40);
        // A batch of the product expiring `days` from today, at `mrpPaise`, holding `qty`.
        const auto addBatch = [&](const std::string& no, int days, qint64 mrpPaise, qint64 qty) {
            // The purchase rate is 72% of MRP, truncated: 1978 gives 142416 / 100 = 1424.
            addTrialBatch(account.stock, product,
                          {no, today.addDays(days), mrpPaise, mrpPaise * 72 / 100, qty, openedAt}, now);
        };
        switch (spreadOf(i)) {
        case Spread::Expired:
            // Expired entries expire 5 to 94 days ago and hold 2 to 5 packs.
            addBatch(batchNo, -5 - int(i % 90), mrp, pack * int(2 + i % 4));
            break;
        case Spread::Expiring:
            // Expiring entries expire 4 to 28 days ahead and hold 1 to 3 packs.
            addBatch(batchNo, 4 + int(i % 25), mrp, pack * int(1 + i % 3));
            break;
        case Spread::Low:
            // Low entries hold 3 to 8 units whatever the pack size, with expiry 300 to 499 days
            // ahead.
            addBatch(batchNo, 300 + int(i % 200), mrp, 3 + qint64(i % 6));
            break;
        case Spread::Out:
            // Out entries hold zero units, so addTrialBatch records no movement for them.
            addBatch(batchNo, 400, mrp, 0);
            break;
        case Spread::Healthy:
            // Healthy entries expire 180 to 1079 days ahead. They hold 4 to 33 packs, but never
            // fewer than 24 + i % 40 units, which matters for small packs.
            addBatch(batchNo, 180 + int(i * 37 % 900), mrp,
                     std::max<qint64>(pack * qint64(4 + i % 30), 24 + qint64(i % 40)));
            // Every seventh healthy product also holds an older batch, first out.
            if (i % 7 == 1)
                addBatch(batchNo + "B", 60 + int(i % 50), mrp * 95 / 100, pack * qint64(2 + i % 5));
            break;
        }
    }
    // Parties are seeded after the shop profile and all the stock are in place.
    seedTrialParties(account, now);
}

} // namespace trial
