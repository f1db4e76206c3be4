/*
 * Builds an import plan from a sheet against the current stock. Run::index first files every stock
 * batch under its product and a batch key. Run::plan then reads each data row after the header
 * into a Draft, records rows with errors as skipped, and matches every other row to a product by
 * normalised name, maker key and unit, and to a batch by batch number or expiry. Rows with a new
 * batch create entries, and duplicate rows are skipped or add to a batch by policy. Only after the
 * whole sheet is read are the entries turned into stock rows, in the order first planned, so
 * summed quantities are final.
 */
#include "services/import/StockImportPlanner.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "domain/PackSize.h"
#include "domain/ProductKey.h"
#include "services/import/SheetBudget.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <array>
#include <deque>
#include <vector>

namespace {

// The default category. Product::absorb treats this value as "not yet set".
const QString kUncategorised = QStringLiteral("Uncategorised");
// Character caps per field: a name or batch no. past its cap makes the row an error, a maker or
// notes past its cap is cut with a warning, and a barcode past its cap is left blank.
constexpr qsizetype kNameLimit = 255;
constexpr qsizetype kMakerLimit = 255;
constexpr qsizetype kBatchNoLimit = 64;
constexpr qsizetype kBarcodeLimit = 64;
constexpr qsizetype kNotesLimit = 2000;
// A new product's low-stock level until some row gives one; the low-stock warning text says "using
// 10" to match.
constexpr int kDefaultLowStock = 10;

// Words that makerKey drops, so that differently written forms of one maker meet. For example,
// "Abc Pharma Pvt Ltd" and "ABC Pharmaceuticals" both become "abc".
const QSet<QString>& makerStopWords() {
    static const QSet<QString> words{"ltd",
                                     "limited",
                                     "pvt",
                                     "private",
                                     "p",
                                     "inc",
                                     "corp",
                                     "corporation",
                                     "co",
                                     "company",
                                     "the",
                                     "and",
                                     "pharma",
                                     "pharmaceutical",
                                     "pharmaceuticals",
                                     "labs",
                                     "lab",
                                     "laboratories",
                                     "laboratory",
                                     "healthcare",
                                     "health",
                                     "care",
                                     "india",
                                     "industries",
                                     "lifesciences",
                                     "life",
                                     "sciences",
                                     "remedies",
                                     "formulations",
                                     "llp",
                                     "intl",
                                     "international"};
    return words;
}

// Matches "total", "grand total", "sub total" or "subtotal" at the start of a name, in any case.
// The word boundary keeps a name such as "Totalgesic" from matching.
const QRegularExpression& totalRowPattern() {
    static const QRegularExpression re(QStringLiteral("^(grand |sub ?)?total\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Scientific notation over the whole text, such as "8.90123e+12" or "8.9E12", which is what is
// left when a long number was shown rounded.
const QRegularExpression& roundedBarcodePattern() {
    static const QRegularExpression re(QStringLiteral("^\\d(\\.\\d+)?e\\+?\\d+\\z"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString inQuotes(const QString& t) {
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// The cell's trimmed text with every blank run made one blank.
QString collapsed(const QString& text) {
    QString result;
    result.reserve(text.size());
    bool inBlank = false;
    for (QChar c : text) {
        if (ImportValues::isBlank(c)) {
            inBlank = true;
            continue;
        }
        // Leading blanks add nothing because the result is still empty, and trailing blanks add
        // nothing because a blank is only written before the next non-blank. For example, "  Para
        // 500 " gives "Para 500".
        if (inBlank && !result.isEmpty())
            result.append(QLatin1Char(' '));
        inBlank = false;
        result.append(c);
    }
    return result;
}

// What one cell gives its field: the text the row keeps, a number or a date, and the row's errors and
// warnings from it.
struct CellReading {
    QString text;
    std::optional<qint64> number;
    std::optional<CellDate> date;
    // The recognised unit; none when the unit cell is blank or not recognised.
    std::optional<QString> unit;
    // Parsed from the unit text even when the unit itself is not recognised.
    int packSize = 1;
    // Set only when reading the name field.
    bool totalRow = false;
    QStringList errors;
    QStringList warnings;
};

// A field and a text by where its characters are and how many.
struct LongTextKey {
    // Two keys are equal only when they point at the same characters with the same length. Cells
    // handed one shared string therefore meet, while an equal text with its own buffer gets its
    // own entry. The pointer is only meaningful while the sheet's rows hold that string.
    int field;
    const QChar* characters;
    qsizetype size;
    friend bool operator==(const LongTextKey&, const LongTextKey&) = default;
    friend size_t qHash(const LongTextKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.field, key.characters, key.size);
    }
};

// One sheet row as read.
struct Draft {
    // The 1-based sheet row, which is the row index plus one.
    int row = 0;
    QString name;
    QString maker;
    QString category = kUncategorised;
    QString batchNo;
    QString barcode;
    // None when the quantity cell gave an error; such a row is skipped before planning.
    std::optional<qint64> quantity;
    std::optional<QString> unit;
    int packSize = 1;
    std::optional<qint64> lowStock;
    // Whole hundredths from parseMoney; medicine() divides them by 100, and a missing price
    // becomes 0.0.
    std::optional<qint64> purchasePaise;
    std::optional<qint64> mrpPaise;
    std::optional<QDate> mfgDate;
    std::optional<QDate> expiry;
    QString notes;
    QStringList errors;
    QStringList warnings;

    // unitShown replaces the draft's unit with the product's unit, which may be the default unit.
    // rowErrors replaces the draft's own errors, as it does for a skipped duplicate.
    ImportRow toRow(RowAction action, std::optional<QString> unitShown = std::nullopt,
                    std::optional<QString> detail = std::nullopt,
                    std::optional<QStringList> rowErrors = std::nullopt) const {
        return ImportRow{.row = row,
                         .name = name,
                         .maker = maker,
                         .batchNo = batchNo,
                         .quantity = quantity,
                         .unit = unitShown ? *unitShown : unit.value_or(QString()),
                         .expiry = expiry,
                         .action = action,
                         .detail = std::move(detail),
                         .errors = rowErrors ? *rowErrors : errors,
                         .warnings = warnings};
    }
};

// Only a planned batch sums quantities. A stock batch keeps 0, because each addition to it becomes
// its own ready Entry.
struct Batch {
    std::optional<QString> id; // a batch in stock
    int row = 0;               // the row that planned it
    // An index into m_sources; -1 for a batch that is in stock.
    int source = -1;           // index of that row's Draft
    qint64 quantity = 0;
};

// A stock product is keyed "p:" plus its id, and a new one is keyed "new" plus a running count.
struct Product {
    std::optional<QString> id; // a product in stock
    QString key;
    QString name;
    QString maker;
    QString makerKey;
    QString unit;
    // Set only for new products; it names the row in the "New batch of the medicine on row N"
    // detail.
    std::optional<int> firstRow;
    QString category = kUncategorised;
    QString barcode;
    QString notes;
    int packSize = 1;
    int lowStock = kDefaultLowStock;
    // Tells a level given by a row apart from the default, so a row giving 10 still counts as set.
    bool lowStockSet = false;
    QHash<QString, int> batches; // batch key → index into Run::batches

    // Details of a new product come from the first batch-creating row that has each; a product in
    // stock keeps its stored details.
    void absorb(const Draft& d) {
        // A field counts as unset while it holds its default. For example, a first row with pack
        // size 1 leaves the pack size open, and a later new-batch row with pack size 10 fills it.
        if (id)
            return;
        if (category == kUncategorised)
            category = d.category;
        if (barcode.isEmpty())
            barcode = d.barcode;
        if (packSize <= 1)
            packSize = d.packSize;
        if (notes.isEmpty())
            notes = d.notes;
        if (!lowStockSet && d.lowStock) {
            lowStock = int(*d.lowStock);
            lowStockSet = true;
        }
    }
};

// A stock row to write: a planned batch turned into a row at the end, or an addition made at once.
struct Entry {
    // Both indices are -1 when ready holds a row made at once, which happens for an addition to a
    // batch in stock.
    int product = -1;
    int batch = -1;
    std::optional<StockImportRow> ready;
};

// One planning pass. index must run before plan so that rows can match stock products. plan moves
// its plan out at the end, so each Run serves one call.
class Run {
public:
    Run(const ImportSettings& settings, const Clock& clock, std::stop_token stop)
        : m_settings(settings)
        , m_now(clock.now())
        , m_today(m_now.date())
        , m_stop(std::move(stop)) {
        // -1 marks an unmapped field, for which cell() gives an empty value.
        m_columns.fill(-1);
        for (const auto& [field, column] : settings.columns)
            m_columns[size_t(field)] = column;
    }

    void index(const QList<Medicine>& stock);
    ImportPlan plan(const SheetTable& sheet);

private:
    CellValue cell(const SheetRow& cells, ImportField field) const;
    // What the cell gives the field, whatever row it stands in.
    CellReading readCell(ImportField field, const CellValue& cell) const;
    // readCell of the row's cell, read once for a long text that many rows share.
    CellReading reading(const SheetRow& cells, ImportField field);
    Draft read(const SheetRow& cells, int row);
    // Whether the row repeats the header row (`header` holds its lower-cased texts, `named` of them
    // not empty): at least 60 % of the named columns hold the same text.
    bool sameAsHeader(const SheetRow& cells, const QStringList& header, qsizetype named);
    std::optional<int> match(const QList<int>& candidates, const QString& maker,
                             const std::optional<QString>& unit) const;
    void planRow(Draft&& draft);
    Medicine medicine(const Product& product, const Draft& draft, qint64 quantity);
    QDateTime midnight(QDate date);

    const ImportSettings& m_settings;
    // Read once, so every stock row gets the same created and updated time and every row is
    // checked against one day.
    const QDateTime m_now;
    const QDate m_today;
    const std::stop_token m_stop;
    std::array<int, 13> m_columns{};

    std::vector<Product> m_products;
    std::vector<Batch> m_batches;
    // A deque, so the reference taken to a pushed Draft in planRow stays valid when later drafts
    // are pushed.
    std::deque<Draft> m_sources;
    QHash<QString, QList<int>> m_byName; // name key → products, in the order first met
    std::vector<Entry> m_entries;
    // Counts new products, giving keys "new0", "new1" and so on.
    int m_created = 0;
    // Local midnights by day: the time-zone look-up is the dearest part of making a stock row, and
    // a sheet's expiry days repeat.
    QHash<QDate, QDateTime> m_midnights;
    // Readings of long texts by field and text: a workbook hands every cell that names a shared
    // string the same text, so a long one is read once per field rather than once per row, and the
    // rows share the strings made of it.
    QHash<LongTextKey, CellReading> m_longTexts;
    // Whether a long text equals the header's text of its column, by column and text.
    QHash<LongTextKey, bool> m_sameAsHeader;
    ImportPlan m_plan;
};

// Deleted batches are left out. A batch without a product id is its own product, keyed by the
// batch's id. When two stock batches of one product have the same batch key, the later insert
// replaces the earlier index.
void Run::index(const QList<Medicine>& stock) {
    QHash<QString, int> byId;
    byId.reserve(stock.size());
    m_batches.reserve(size_t(stock.size()));
    for (const Medicine& m : stock) {
        if (m.isDeleted)
            continue;
        const QString productId = m.productId.isEmpty() ? m.id : m.productId;
        auto it = byId.find(productId);
        if (it == byId.end()) {
            Product p;
            p.id = productId;
            p.key = QStringLiteral("p:") + productId;
            p.name = m.name;
            p.maker = m.brand;
            p.makerKey = StockImportPlanner::makerKey(m.brand);
            p.unit = m.unit;
            p.packSize = m.packSize;
            p.category = m.category;
            p.barcode = m.barcode;
            p.notes = m.notes;
            p.lowStock = m.lowStockThreshold;
            it = byId.insert(productId, int(m_products.size()));
            // Filed under normName of the stored name, the same key planRow looks rows up by.
            m_byName[normName(m.name)].append(int(m_products.size()));
            m_products.push_back(std::move(p));
        }
        m_batches.push_back(Batch{.id = m.id, .row = 0, .source = -1, .quantity = 0});
        m_products[size_t(*it)].batches.insert(StockImportPlanner::batchKey(m.batchNo, m.expiryDate.date()),
                                               int(m_batches.size()) - 1);
    }
}

CellValue Run::cell(const SheetRow& cells, ImportField field) const {
    const int column = m_columns[size_t(field)];
    // Rows may be shorter than the header, and a column past the row's end reads as an empty cell.
    return column >= 0 && column < cells.size() ? cells.at(column) : CellValue{};
}

CellReading Run::readCell(ImportField field, const CellValue& cell) const {
    CellReading r;
    // Computed on demand, so fields that never use the cleaned text, such as quantity, do not
    // build it.
    const auto cleaned = [&] {
        return collapsed(ImportValues::text(cell));
    };
    switch (field) {
    case ImportField::name:
        r.text = cleaned();
        // The total-row test comes first, so a name like "Total" is not reported as missing or too
        // long; read() turns it into its own error.
        if (totalRowPattern().match(r.text).hasMatch())
            r.totalRow = true;
        else if (r.text.isEmpty())
            r.errors.append(QStringLiteral("Medicine name is missing"));
        else if (r.text.size() > kNameLimit)
            r.errors.append(QStringLiteral("Medicine name is longer than 255 characters"));
        break;
    case ImportField::manufacturer:
        r.text = cleaned();
        if (r.text.size() > kMakerLimit) {
            r.text.truncate(kMakerLimit);
            r.text.squeeze();
            r.warnings.append(QStringLiteral("Manufacturer shortened to 255 characters"));
        }
        break;
    case ImportField::category:
        r.text = ImportValues::categoryFrom(cleaned());
        break;
    case ImportField::batchNo:
        r.text = cleaned();
        if (r.text.size() > kBatchNoLimit)
            r.errors.append(QStringLiteral("Batch no. is longer than 64 characters"));
        break;
    case ImportField::barcode:
        // Blanks are removed entirely before testing. A rounded value such as "8.90123E+12" only
        // warns and leaves the barcode empty, even when it is short.
        if (const QString barcode = cleaned().remove(QLatin1Char(' '));
            roundedBarcodePattern().match(barcode).hasMatch())
            r.warnings.append(
                QStringLiteral("Barcode %1 was rounded by Excel (format the column as Text); left blank")
                    .arg(inQuotes(barcode)));
        else if (barcode.size() <= kBarcodeLimit)
            r.text = barcode;
        else
            r.warnings.append(QStringLiteral("Barcode is longer than 64 characters; left blank"));
        break;
    case ImportField::quantity:
        // A quantity error makes the row an error, and the number stays none.
        if (QuantityValue quantity = ImportValues::parseQuantity(cell); quantity.error) {
            r.errors.append(*quantity.error);
        } else {
            r.number = quantity.value;
            if (quantity.warning)
                r.warnings.append(*quantity.warning);
        }
        break;
    case ImportField::unit:
        // With no recognised unit, the draft's unit stays none, and a new product then gets the
        // default unit in planRow.
        if (const QString unit = cleaned(); !unit.isEmpty()) {
            r.unit = ImportValues::unitFrom(unit);
            if (!r.unit)
                r.warnings.append(QStringLiteral("Unit %1 not recognised").arg(inQuotes(unit)));
            r.packSize = PackSize::parse(unit);
        }
        break;
    case ImportField::lowStock:
        if (const QString lowStock = cleaned(); !lowStock.isEmpty()) {
            // Parsed from the cell itself, not from the cleaned text. When nothing parses, the row
            // only warns and the product keeps its level.
            r.number = ImportValues::parseWhole(cell);
            if (!r.number)
                r.warnings.append(QStringLiteral("Low-stock level %1 is not a whole number; using 10")
                                      .arg(inQuotes(lowStock)));
        }
        break;
    case ImportField::purchaseRate:
    case ImportField::mrp:
        if (const QString text = cleaned(); !text.isEmpty()) {
            // A price that does not parse only warns; medicine() then stores 0.0 for it.
            r.number = ImportValues::parseMoney(cell);
            const QString label =
                field == ImportField::mrp ? QStringLiteral("MRP") : QStringLiteral("Purchase rate");
            if (!r.number)
                r.warnings.append(
                    QStringLiteral("%1 %2 is not a price; left blank").arg(label, inQuotes(text)));
        }
        break;
    case ImportField::expiryDate:
        // Missing or unreadable expiry makes the row an error, so every planned row has an expiry.
        if (ImportValues::text(cell).isEmpty())
            r.errors.append(QStringLiteral("Expiry date is missing"));
        else if (!(r.date = ImportValues::parseDate(cell, m_settings.dateOrder)))
            r.errors.append(QStringLiteral("Expiry date %1 not understood (use e.g. 31/12/2027 or 12/27)")
                                .arg(inQuotes(cleaned())));
        break;
    case ImportField::mfgDate:
        // The manufacturing date is optional: a blank cell gives nothing, and one that does not
        // parse only warns.
        if (!ImportValues::text(cell).isEmpty() &&
            !(r.date = ImportValues::parseDate(cell, m_settings.dateOrder)))
            r.warnings.append(
                QStringLiteral("Mfg date %1 not understood; left blank").arg(inQuotes(cleaned())));
        break;
    case ImportField::notes:
        // Taken as it is, not collapsed, so its spacing stays.
        r.text = ImportValues::text(cell);
        if (r.text.size() > kNotesLimit) {
            r.text.truncate(kNotesLimit);
            r.text.squeeze();
            r.warnings.append(QStringLiteral("Notes shortened to 2000 characters"));
        }
        break;
    }
    return r;
}

// Non-text cells and texts shorter than ImportValues::longText are read every time. A long text is
// read once per field and shared buffer, and later rows get a copy of the cached reading.
CellReading Run::reading(const SheetRow& cells, ImportField field) {
    const CellValue value = cell(cells, field);
    const QString* text = std::get_if<QString>(&value);
    if (!text || text->size() < ImportValues::longText)
        return readCell(field, value);
    const LongTextKey key{int(field), text->constData(), text->size()};
    if (const auto known = m_longTexts.constFind(key); known != m_longTexts.cend())
        return *known;
    return *m_longTexts.insert(key, readCell(field, value));
}

Draft Run::read(const SheetRow& cells, int row) {
    Draft d;
    d.row = row;
    const auto take = [&](ImportField field) {
        CellReading r = reading(cells, field);
        d.errors += r.errors;
        d.warnings += r.warnings;
        return r;
    };
    CellReading name = reading(cells, ImportField::name);
    d.name = name.text;
    // A total row reads no other field, so its only error is this one, and its name's own errors
    // are not added.
    if (name.totalRow) {
        d.errors.append(QStringLiteral("Looks like a total row"));
        return d;
    }
    d.errors += name.errors;
    d.maker = take(ImportField::manufacturer).text;
    // The category reading gives no errors or warnings, so it bypasses take.
    d.category = reading(cells, ImportField::category).text;
    d.batchNo = take(ImportField::batchNo).text;
    d.barcode = take(ImportField::barcode).text;
    d.quantity = take(ImportField::quantity).number;
    const CellReading unit = take(ImportField::unit);
    d.unit = unit.unit;
    d.packSize = unit.packSize;
    d.lowStock = take(ImportField::lowStock).number;
    d.purchasePaise = take(ImportField::purchaseRate).number;
    d.mrpPaise = take(ImportField::mrp).number;

    // The expiry is compared with the day the run started; being past it only warns.
    if (const std::optional<CellDate> expiry = take(ImportField::expiryDate).date) {
        d.expiry = ImportValues::expiryOf(*expiry);
        if (*d.expiry < m_today)
            d.warnings.append(QStringLiteral("Already expired"));
    }
    // A future manufacturing date, or one not before the expiry, is dropped with a warning.
    // Without an expiry the date is kept, but that row is already an error.
    if (const std::optional<CellDate> mfg = take(ImportField::mfgDate).date) {
        if (mfg->date() > m_today)
            d.warnings.append(QStringLiteral("Mfg date is in the future; left blank"));
        else if (!d.expiry || mfg->date() < *d.expiry)
            d.mfgDate = mfg->date();
        else
            d.warnings.append(QStringLiteral("Mfg date is not before the expiry date; left blank"));
    }
    d.notes = take(ImportField::notes).text;
    return d;
}

// Each candidate is scored: equal maker keys score 2. When one key is a prefix of the other and
// both have at least 4 characters, the score is 1, as with "medi" and "medix". Any other pair of
// different keys is rejected. When one key is empty the score is 0, and when both are empty it is
// 2. A given unit must match case-insensitively. The highest score wins, and ties keep the earlier
// candidate.
std::optional<int> Run::match(const QList<int>& candidates, const QString& maker,
                              const std::optional<QString>& unit) const {
    const QString m = StockImportPlanner::makerKey(maker);
    std::optional<int> best;
    int bestScore = -1;
    for (int index : candidates) {
        const Product& p = m_products[size_t(index)];
        const QString& c = p.makerKey;
        int score = 0;
        if (!m.isEmpty() && !c.isEmpty()) {
            if (m == c)
                score = 2;
            else if (m.size() >= 4 && c.size() >= 4 && (m.startsWith(c) || c.startsWith(m)))
                score = 1;
            else
                continue;
        } else {
            score = m.isEmpty() && c.isEmpty() ? 2 : 0;
        }
        if (unit && p.unit.compare(*unit, Qt::CaseInsensitive) != 0)
            continue;
        if (score > bestScore) {
            best = index;
            bestScore = score;
        }
    }
    return best;
}

// Caches localMidnight by day, so repeated expiry days are computed once.
QDateTime Run::midnight(QDate date) {
    auto it = m_midnights.constFind(date);
    if (it == m_midnights.cend())
        it = m_midnights.insert(date, localMidnight(date));
    return *it;
}

// A fresh id for each call. Product details come from the product, while batch no., prices and
// dates come from the draft. draft.expiry is always set here, since only rows without errors are
// planned.
Medicine Run::medicine(const Product& product, const Draft& draft, qint64 quantity) {
    return Medicine{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                    .productId = product.id.value_or(QString()),
                    .name = product.name,
                    .brand = product.maker,
                    .category = product.category,
                    .batchNo = draft.batchNo,
                    .barcode = product.barcode,
                    .quantity = int(quantity),
                    .unit = product.unit,
                    .packSize = product.packSize,
                    .lowStockThreshold = product.lowStock,
                    .purchasePrice = draft.purchasePaise ? double(*draft.purchasePaise) / 100.0 : 0.0,
                    .sellingPrice = draft.mrpPaise ? double(*draft.mrpPaise) / 100.0 : 0.0,
                    .mfgDate =
                        draft.mfgDate ? std::optional<QDateTime>(midnight(*draft.mfgDate)) : std::nullopt,
                    .expiryDate = midnight(*draft.expiry),
                    .notes = product.notes,
                    .createdAt = m_now,
                    .updatedAt = m_now,
                    .isDeleted = false,
                    .hsn = {},
                    .gstRateBp = std::nullopt};
}

// The draft has no errors, so its quantity and expiry are set.
void Run::planRow(Draft&& draft) {
    const int rowNumber = draft.row;
    // A reference into m_byName, so appending a new product below makes it a candidate for later
    // rows.
    QList<int>& candidates = m_byName[normName(draft.name)];
    std::optional<int> found = match(candidates, draft.maker, draft.unit);

    const bool created = !found;
    if (created) {
        // A row without a unit gets the wizard's default unit.
        const QString unit = draft.unit.value_or(m_settings.defaultUnit);
        // Looked up again without the unit. A same-name product by a matching maker but in another
        // unit gets a warning naming both units. When no maker matches, the first same-name
        // product is named with its maker instead.
        if (const std::optional<int> other = match(candidates, draft.maker, std::nullopt)) {
            const Product& o = m_products[size_t(*other)];
            if (o.unit != unit)
                draft.warnings.append(
                    QStringLiteral(
                        "%1 is already listed in %2; this row is added as a separate medicine in %3")
                        .arg(o.name, o.unit, unit));
        } else if (!candidates.isEmpty()) {
            const Product& first = m_products[size_t(candidates.first())];
            draft.warnings.append(
                QStringLiteral("%1 by %2 is already listed; this one by %3 is added as a separate medicine")
                    .arg(first.name, first.maker, draft.maker));
        }
        Product p;
        p.key = QStringLiteral("new") + QString::number(m_created++);
        p.name = draft.name;
        p.maker = draft.maker;
        p.makerKey = StockImportPlanner::makerKey(draft.maker);
        p.unit = unit;
        p.firstRow = rowNumber;
        found = int(m_products.size());
        candidates.append(*found);
        m_products.push_back(std::move(p));
        ++m_plan.newMedicines;
    }

    Product& product = m_products[size_t(*found)];
    // Keyed by batch number when there is one, otherwise by expiry.
    const QString key = StockImportPlanner::batchKey(draft.batchNo, *draft.expiry);
    const auto existing = product.batches.constFind(key);
    if (existing == product.batches.cend()) {
        // The draft moves into m_sources, where the batch finds it again when its stock row is
        // built at the end.
        m_sources.push_back(std::move(draft));
        const Draft& source = m_sources.back();
        m_batches.push_back(Batch{.id = std::nullopt,
                                  .row = rowNumber,
                                  .source = int(m_sources.size()) - 1,
                                  .quantity = *source.quantity});
        product.batches.insert(key, int(m_batches.size()) - 1);
        // Only a row that creates a batch fills in a new product's details.
        product.absorb(source);
        m_entries.push_back(
            Entry{.product = *found, .batch = int(m_batches.size()) - 1, .ready = std::nullopt});
        if (created) {
            m_plan.rows.append(source.toRow(RowAction::newMedicine, product.unit));
        } else {
            const QString detail =
                product.id ? QStringLiteral("New batch of %1 (already in stock)").arg(product.name)
                           : QStringLiteral("New batch of the medicine on row %1").arg(*product.firstRow);
            m_plan.rows.append(source.toRow(RowAction::newBatch, product.unit, detail));
            ++m_plan.newBatches;
        }
        return;
    }

    // Counted for every duplicate, whether it is skipped or added.
    ++m_plan.duplicates;
    Batch& batch = m_batches[size_t(*existing)];
    const QString where =
        batch.id ? QStringLiteral("already in stock") : QStringLiteral("also on row %1").arg(batch.row);
    const qint64 quantity = *draft.quantity;
    const auto skipWith = [&](const QString& error) {
        m_plan.rows.append(draft.toRow(RowAction::skip, std::nullopt, std::nullopt, QStringList{error}));
    };
    // The skip policy applies before the zero-quantity test, so its message names the earlier row
    // or the stock.
    if (m_settings.duplicatePolicy == DuplicatePolicy::skip) {
        skipWith(batch.id ? QStringLiteral("Already in stock (same medicine and batch)")
                          : QStringLiteral("Same medicine and batch as row %1").arg(batch.row));
        return;
    }
    if (quantity == 0) {
        skipWith(QStringLiteral("Same batch %1; quantity 0 adds nothing").arg(where));
        return;
    }
    QString detail;
    // An addition to a batch in stock is written at once as its own stock row carrying
    // existingBatchId, so two such rows give two additions.
    if (batch.id) {
        m_entries.push_back(Entry{.product = -1,
                                  .batch = -1,
                                  .ready = StockImportRow{.medicine = medicine(product, draft, quantity),
                                                          .productId = product.id,
                                                          .productKey = product.key,
                                                          .existingBatchId = batch.id}});
        detail = QStringLiteral("Adds %1 to the batch already in stock").arg(quantity);
    } else {
        // One planned batch becomes one stock row: its summed units must stay within what one row
        // may carry.
        if (batch.quantity + quantity > StockImportPlanner::maxBatchUnits) {
            // For example, with a planned batch holding q and a row adding r where q + r passes
            // maxBatchUnits, the row is skipped and the batch keeps q.
            skipWith(QStringLiteral("Same batch also on row %1; the total would be over 10,000,000")
                         .arg(batch.row));
            return;
        }
        batch.quantity += quantity;
        detail = QStringLiteral("Quantity added to row %1").arg(batch.row);
    }
    m_plan.rows.append(draft.toRow(RowAction::addStock, product.unit, detail));
    ++m_plan.stockAdditions;
}

// The header texts a repeated header row would carry, by column; empty for unnamed columns.
QStringList headerTexts(const SheetTable& sheet, int headerRow) {
    QStringList texts;
    // When there is no header row, or the header index is out of range, the list is empty and
    // sameAsHeader then never matches.
    if (headerRow < 0 || headerRow >= sheet.rows.size())
        return texts;
    for (const CellValue& cell : sheet.rows.at(headerRow))
        texts.append(ImportValues::text(cell).toLower());
    return texts;
}

bool Run::sameAsHeader(const SheetRow& cells, const QStringList& header, qsizetype named) {
    // With fewer than two named columns, no row is treated as a repeated header.
    if (named < 2)
        return false;
    // With 5 named columns, 39 / 10 = 3 columns must match; with 4, 33 / 10 = 3, since ⌈2.4⌉ = 3.
    const qsizetype needed = (6 * named + 9) / 10; // ⌈0.6 × named⌉
    qsizetype same = 0;
    for (qsizetype i = 0; i < header.size() && i < cells.size(); ++i) {
        if (header.at(i).isEmpty())
            continue;
        const CellValue& cell = cells.at(i);
        const QString* text = std::get_if<QString>(&cell);
        // Short or non-text cells are compared directly. A long text is compared once per column
        // and shared buffer.
        if (!text || text->size() < ImportValues::longText) {
            same += ImportValues::text(cell).toLower() == header.at(i) ? 1 : 0;
            continue;
        }
        const LongTextKey key{int(i), text->constData(), text->size()};
        auto known = m_sameAsHeader.constFind(key);
        if (known == m_sameAsHeader.cend())
            known = m_sameAsHeader.insert(key, ImportValues::text(cell).toLower() == header.at(i));
        same += *known ? 1 : 0;
    }
    return same >= needed;
}

ImportPlan Run::plan(const SheetTable& sheet) {
    const QStringList header = headerTexts(sheet, m_settings.headerRow);
    const qsizetype named =
        std::count_if(header.begin(), header.end(), [](const QString& t) { return !t.isEmpty(); });
    int read = 0;
    BlankTextCheck blanks;
    // Starts after the header. With headerRow at -1, the start is clamped to row 0.
    for (qsizetype r = std::max(m_settings.headerRow + 1, 0); r < sheet.rows.size(); ++r) {
        // A stop is checked before each row and ends the run by throwing WorkStopped, so no plan
        // is returned.
        if (m_stop.stop_requested())
            throw WorkStopped();
        const SheetRow& cells = sheet.rows.at(r);
        // Blank rows and repeated headers do not count toward the row limit.
        if (!blanks.rowHasData(cells) || sameAsHeader(cells, header, named))
            continue;
        // The limit only trips when one more data row is found, so a sheet with exactly rowLimit
        // data rows is not marked truncated.
        if (read == StockImportPlanner::rowLimit) {
            m_plan.truncated = true;
            break;
        }
        Draft draft = this->read(cells, int(r) + 1);
        // Zero quantities are counted whether or not they are skipped, but only on rows that are
        // otherwise valid.
        if (draft.errors.isEmpty() && draft.quantity == 0) {
            ++m_plan.zeroQuantity;
            if (m_settings.skipZeroQuantity)
                draft.errors.append(QStringLiteral("Quantity is 0"));
        }
        ++read;
        if (!draft.errors.isEmpty())
            m_plan.rows.append(draft.toRow(RowAction::skip));
        else
            planRow(std::move(draft));
    }

    // Built after every row has been planned, so each planned batch carries all its additions.
    m_plan.stockRows.reserve(m_entries.size());
    for (Entry& entry : m_entries) {
        if (entry.ready) {
            m_plan.stockRows.push_back(std::move(*entry.ready));
            continue;
        }
        const Product& product = m_products[size_t(entry.product)];
        const Batch& batch = m_batches[size_t(entry.batch)];
        m_plan.stockRows.push_back(
            StockImportRow{.medicine = medicine(product, m_sources[size_t(batch.source)], batch.quantity),
                           .productId = product.id,
                           .productKey = product.key,
                           .existingBatchId = std::nullopt});
    }
    // Counted from the rows, which covers error rows, skipped duplicates and zero-quantity skips
    // alike.
    m_plan.skipped = int(std::count_if(m_plan.rows.begin(), m_plan.rows.end(),
                                       [](const ImportRow& row) { return row.action == RowAction::skip; }));
    return std::move(m_plan);
}

} // namespace

ImportPlan StockImportPlanner::plan(const SheetTable& sheet, const ImportSettings& settings,
                                    const QList<Medicine>& stock, const Clock& clock, std::stop_token stop) {
    Run run(settings, clock, std::move(stop));
    run.index(stock);
    return run.plan(sheet);
}

// Splits the lower-cased text into runs of ASCII letters and digits, so any other character,
// accented letters included, separates pieces. Stop words are then dropped. When every piece is a
// stop word, as in "The Health Care Co", all pieces are kept, giving "the health care co".
QString StockImportPlanner::makerKey(const QString& text) {
    const QString lower = text.toLower();
    QStringList parts;
    QString piece;
    for (qsizetype i = 0; i <= lower.size(); ++i) {
        // A blank past the end flushes the last piece.
        const char16_t u = i < lower.size() ? lower.at(i).unicode() : u' ';
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            piece.append(QChar(u));
        } else if (!piece.isEmpty()) {
            parts.append(std::exchange(piece, QString()));
        }
    }
    QStringList kept;
    for (const QString& part : parts) {
        if (!makerStopWords().contains(part))
            kept.append(part);
    }
    return (kept.isEmpty() ? parts : kept).join(QLatin1Char(' '));
}

// Batch numbers are trimmed and compared without case, so "B12 " gives "b:b12". Rows without a
// batch number share a batch when their expiry matches, for example "e:2027-3-1", which has no
// zero padding.
QString StockImportPlanner::batchKey(const QString& batchNo, const QDate& expiry) {
    const QString number = ImportValues::trimmed(batchNo).toLower();
    if (!number.isEmpty())
        return QStringLiteral("b:") + number;
    return QStringLiteral("e:%1-%2-%3").arg(expiry.year()).arg(expiry.month()).arg(expiry.day());
}
