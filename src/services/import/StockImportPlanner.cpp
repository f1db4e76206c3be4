#include "services/import/StockImportPlanner.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "domain/PackSize.h"
#include "domain/ProductKey.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <array>
#include <deque>
#include <vector>

namespace {

const QString kUncategorised = QStringLiteral("Uncategorised");
constexpr qsizetype kNameLimit = 255;
constexpr qsizetype kMakerLimit = 255;
constexpr qsizetype kBatchNoLimit = 64;
constexpr qsizetype kBarcodeLimit = 64;
constexpr qsizetype kNotesLimit = 2000;
constexpr int kDefaultLowStock = 10;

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

const QRegularExpression& totalRowPattern() {
    static const QRegularExpression re(QStringLiteral("^(grand |sub ?)?total\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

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
        if (inBlank && !result.isEmpty())
            result.append(QLatin1Char(' '));
        inBlank = false;
        result.append(c);
    }
    return result;
}

// One sheet row as read.
struct Draft {
    int row = 0;
    QString name;
    QString maker;
    QString category = kUncategorised;
    QString batchNo;
    QString barcode;
    std::optional<qint64> quantity;
    std::optional<QString> unit;
    int packSize = 1;
    std::optional<qint64> lowStock;
    std::optional<qint64> purchasePaise;
    std::optional<qint64> mrpPaise;
    std::optional<QDate> mfgDate;
    std::optional<QDate> expiry;
    QString notes;
    QStringList errors;
    QStringList warnings;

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

struct Batch {
    std::optional<QString> id; // a batch in stock
    int row = 0;               // the row that planned it
    int source = -1;           // index of that row's Draft
    qint64 quantity = 0;
};

struct Product {
    std::optional<QString> id; // a product in stock
    QString key;
    QString name;
    QString maker;
    QString makerKey;
    QString unit;
    std::optional<int> firstRow;
    QString category = kUncategorised;
    QString barcode;
    QString notes;
    int packSize = 1;
    int lowStock = kDefaultLowStock;
    bool lowStockSet = false;
    QHash<QString, int> batches; // batch key → index into Run::batches

    // Details of a new product come from the first batch-creating row that has each; a product in
    // stock keeps its stored details.
    void absorb(const Draft& d) {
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
    int product = -1;
    int batch = -1;
    std::optional<StockImportRow> ready;
};

class Run {
public:
    Run(const ImportSettings& settings, const Clock& clock)
        : m_settings(settings)
        , m_now(clock.now())
        , m_today(m_now.date()) {
        m_columns.fill(-1);
        for (const auto& [field, column] : settings.columns)
            m_columns[size_t(field)] = column;
    }

    void index(const QList<Medicine>& stock);
    ImportPlan plan(const SheetTable& sheet);

private:
    CellValue cell(const SheetRow& cells, ImportField field) const;
    QString clean(const SheetRow& cells, ImportField field) const;
    Draft read(const SheetRow& cells, int row) const;
    std::optional<int> match(const QList<int>& candidates, const QString& maker,
                             const std::optional<QString>& unit) const;
    void planRow(Draft&& draft);
    Medicine medicine(const Product& product, const Draft& draft, qint64 quantity);
    QDateTime midnight(QDate date);

    const ImportSettings& m_settings;
    const QDateTime m_now;
    const QDate m_today;
    std::array<int, 13> m_columns{};

    std::vector<Product> m_products;
    std::vector<Batch> m_batches;
    std::deque<Draft> m_sources;
    QHash<QString, QList<int>> m_byName; // name key → products, in the order first met
    std::vector<Entry> m_entries;
    int m_created = 0;
    // Local midnights by day: the time-zone look-up is the dearest part of making a stock row, and
    // a sheet's expiry days repeat.
    QHash<QDate, QDateTime> m_midnights;
    ImportPlan m_plan;
};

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
    return column >= 0 && column < cells.size() ? cells.at(column) : CellValue{};
}

QString Run::clean(const SheetRow& cells, ImportField field) const {
    return collapsed(ImportValues::text(cell(cells, field)));
}

Draft Run::read(const SheetRow& cells, int row) const {
    Draft d;
    d.row = row;
    d.name = clean(cells, ImportField::name);
    if (totalRowPattern().match(d.name).hasMatch()) {
        d.errors.append(QStringLiteral("Looks like a total row"));
        return d;
    }
    if (d.name.isEmpty())
        d.errors.append(QStringLiteral("Medicine name is missing"));
    else if (d.name.size() > kNameLimit)
        d.errors.append(QStringLiteral("Medicine name is longer than 255 characters"));

    d.maker = clean(cells, ImportField::manufacturer);
    if (d.maker.size() > kMakerLimit) {
        d.maker.truncate(kMakerLimit);
        d.warnings.append(QStringLiteral("Manufacturer shortened to 255 characters"));
    }
    d.category = ImportValues::categoryFrom(clean(cells, ImportField::category));

    d.batchNo = clean(cells, ImportField::batchNo);
    if (d.batchNo.size() > kBatchNoLimit)
        d.errors.append(QStringLiteral("Batch no. is longer than 64 characters"));

    const QString barcode = clean(cells, ImportField::barcode).remove(QLatin1Char(' '));
    if (roundedBarcodePattern().match(barcode).hasMatch())
        d.warnings.append(
            QStringLiteral("Barcode %1 was rounded by Excel (format the column as Text); left blank")
                .arg(inQuotes(barcode)));
    else if (barcode.size() <= kBarcodeLimit)
        d.barcode = barcode;
    else
        d.warnings.append(QStringLiteral("Barcode is longer than 64 characters; left blank"));

    const QuantityValue quantity = ImportValues::parseQuantity(cell(cells, ImportField::quantity));
    if (quantity.error) {
        d.errors.append(*quantity.error);
    } else {
        d.quantity = quantity.value;
        if (quantity.warning)
            d.warnings.append(*quantity.warning);
    }

    if (const QString unit = clean(cells, ImportField::unit); !unit.isEmpty()) {
        d.unit = ImportValues::unitFrom(unit);
        if (!d.unit)
            d.warnings.append(QStringLiteral("Unit %1 not recognised").arg(inQuotes(unit)));
        d.packSize = PackSize::parse(unit);
    }

    if (const QString lowStock = clean(cells, ImportField::lowStock); !lowStock.isEmpty()) {
        d.lowStock = ImportValues::parseWhole(cell(cells, ImportField::lowStock));
        if (!d.lowStock)
            d.warnings.append(
                QStringLiteral("Low-stock level %1 is not a whole number; using 10").arg(inQuotes(lowStock)));
    }

    const auto money = [&](ImportField field, const QString& label) -> std::optional<qint64> {
        const QString text = clean(cells, field);
        if (text.isEmpty())
            return std::nullopt;
        std::optional<qint64> paise = ImportValues::parseMoney(cell(cells, field));
        if (!paise)
            d.warnings.append(QStringLiteral("%1 %2 is not a price; left blank").arg(label, inQuotes(text)));
        return paise;
    };
    d.purchasePaise = money(ImportField::purchaseRate, QStringLiteral("Purchase rate"));
    d.mrpPaise = money(ImportField::mrp, QStringLiteral("MRP"));

    const CellValue expiryCell = cell(cells, ImportField::expiryDate);
    if (ImportValues::text(expiryCell).isEmpty()) {
        d.errors.append(QStringLiteral("Expiry date is missing"));
    } else if (const std::optional<CellDate> date =
                   ImportValues::parseDate(expiryCell, m_settings.dateOrder)) {
        d.expiry = ImportValues::expiryOf(*date);
        if (*d.expiry < m_today)
            d.warnings.append(QStringLiteral("Already expired"));
    } else {
        d.errors.append(QStringLiteral("Expiry date %1 not understood (use e.g. 31/12/2027 or 12/27)")
                            .arg(inQuotes(clean(cells, ImportField::expiryDate))));
    }

    const CellValue mfgCell = cell(cells, ImportField::mfgDate);
    if (!ImportValues::text(mfgCell).isEmpty()) {
        if (const std::optional<CellDate> date = ImportValues::parseDate(mfgCell, m_settings.dateOrder);
            !date)
            d.warnings.append(QStringLiteral("Mfg date %1 not understood; left blank")
                                  .arg(inQuotes(clean(cells, ImportField::mfgDate))));
        else if (date->date() > m_today)
            d.warnings.append(QStringLiteral("Mfg date is in the future; left blank"));
        else if (!d.expiry || date->date() < *d.expiry)
            d.mfgDate = date->date();
        else
            d.warnings.append(QStringLiteral("Mfg date is not before the expiry date; left blank"));
    }

    d.notes = ImportValues::text(cell(cells, ImportField::notes));
    if (d.notes.size() > kNotesLimit) {
        d.notes.truncate(kNotesLimit);
        d.warnings.append(QStringLiteral("Notes shortened to 2000 characters"));
    }
    return d;
}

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

QDateTime Run::midnight(QDate date) {
    auto it = m_midnights.constFind(date);
    if (it == m_midnights.cend())
        it = m_midnights.insert(date, localMidnight(date));
    return *it;
}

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

void Run::planRow(Draft&& draft) {
    const int rowNumber = draft.row;
    QList<int>& candidates = m_byName[normName(draft.name)];
    std::optional<int> found = match(candidates, draft.maker, draft.unit);

    const bool created = !found;
    if (created) {
        const QString unit = draft.unit.value_or(m_settings.defaultUnit);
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
    const QString key = StockImportPlanner::batchKey(draft.batchNo, *draft.expiry);
    const auto existing = product.batches.constFind(key);
    if (existing == product.batches.cend()) {
        m_sources.push_back(std::move(draft));
        const Draft& source = m_sources.back();
        m_batches.push_back(Batch{.id = std::nullopt,
                                  .row = rowNumber,
                                  .source = int(m_sources.size()) - 1,
                                  .quantity = *source.quantity});
        product.batches.insert(key, int(m_batches.size()) - 1);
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

    ++m_plan.duplicates;
    Batch& batch = m_batches[size_t(*existing)];
    const QString where =
        batch.id ? QStringLiteral("already in stock") : QStringLiteral("also on row %1").arg(batch.row);
    const qint64 quantity = *draft.quantity;
    const auto skipWith = [&](const QString& error) {
        m_plan.rows.append(draft.toRow(RowAction::skip, std::nullopt, std::nullopt, QStringList{error}));
    };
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
    if (headerRow < 0 || headerRow >= sheet.rows.size())
        return texts;
    for (const CellValue& cell : sheet.rows.at(headerRow))
        texts.append(ImportValues::text(cell).toLower());
    return texts;
}

bool sameAsHeader(const SheetRow& cells, const QStringList& header, qsizetype named) {
    if (named < 2)
        return false;
    const qsizetype needed = (6 * named + 9) / 10; // ⌈0.6 × named⌉
    qsizetype same = 0;
    for (qsizetype i = 0; i < header.size() && i < cells.size(); ++i) {
        if (!header.at(i).isEmpty() && ImportValues::text(cells.at(i)).toLower() == header.at(i))
            ++same;
    }
    return same >= needed;
}

ImportPlan Run::plan(const SheetTable& sheet) {
    const QStringList header = headerTexts(sheet, m_settings.headerRow);
    const qsizetype named =
        std::count_if(header.begin(), header.end(), [](const QString& t) { return !t.isEmpty(); });
    int read = 0;
    for (qsizetype r = std::max(m_settings.headerRow + 1, 0); r < sheet.rows.size(); ++r) {
        const SheetRow& cells = sheet.rows.at(r);
        if (!SheetTable::rowHasData(cells) || sameAsHeader(cells, header, named))
            continue;
        if (read == StockImportPlanner::rowLimit) {
            m_plan.truncated = true;
            break;
        }
        Draft draft = this->read(cells, int(r) + 1);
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
    m_plan.skipped = int(std::count_if(m_plan.rows.begin(), m_plan.rows.end(),
                                       [](const ImportRow& row) { return row.action == RowAction::skip; }));
    return std::move(m_plan);
}

} // namespace

ImportPlan StockImportPlanner::plan(const SheetTable& sheet, const ImportSettings& settings,
                                    const QList<Medicine>& stock, const Clock& clock) {
    Run run(settings, clock);
    run.index(stock);
    return run.plan(sheet);
}

QString StockImportPlanner::makerKey(const QString& text) {
    const QString lower = text.toLower();
    QStringList parts;
    QString piece;
    for (qsizetype i = 0; i <= lower.size(); ++i) {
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

QString StockImportPlanner::batchKey(const QString& batchNo, const QDate& expiry) {
    const QString number = ImportValues::trimmed(batchNo).toLower();
    if (!number.isEmpty())
        return QStringLiteral("b:") + number;
    return QStringLiteral("e:%1-%2-%3").arg(expiry.year()).arg(expiry.month()).arg(expiry.day());
}
