#include "services/import/ColumnGuesser.h"

#include "services/import/ImportValues.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

using Words = std::initializer_list<std::string_view>;

struct FieldWords {
    Words synonyms;
    Words exclusions;
};

// Per field in declared order: header synonyms (position i scores 200 - i on an exact match) and the
// words that reject a partial match.
const std::array<FieldWords, 13> kTable{{
    {{"item name", "product name", "medicine name", "name", "item", "product", "medicine", "drug name",
      "drug", "item description", "product description", "description", "particulars", "item desc",
      "name of item", "name of product", "name of medicine", "sku name"},
     {"company", "mfr",  "manufacturer", "mfg",      "supplier", "party", "customer", "vendor", "distributor",
      "generic", "salt", "group",        "category", "brand",    "batch", "code",     "no",     "number",
      "id",      "sr",   "sl",           "serial",   "shop",     "store", "type"}},
    {{"manufacturer", "manufacturer name", "mfr",    "mfr name", "mfg",    "mfg name",
      "company",      "company name",      "comp",   "co",       "brand",  "brand name",
      "make",         "marketed by",       "mkt by", "mfd by",   "mfg by", "manufactured by",
      "mfg co",       "marketer",          "mkt",    "mfg mkt",  "mfr mkt"},
     {"date", "dt", "on", "month"}},
    {{"category", "cat", "group", "item group", "product group", "group name", "category name", "type",
      "item type", "product type", "class", "therapeutic class", "therapeutic category", "segment",
      "department", "dept"},
     {"tax", "gst", "payment", "bill", "party"}},
    {{"batch no", "batch", "batch number", "b no", "bno", "batch code", "lot", "lot no", "lot number", "btch",
      "batch id", "bt no"},
     {"date", "dt", "qty", "quantity", "exp", "expiry", "mfg", "mrp", "rate", "price"}},
    {{"barcode", "bar code", "ean", "ean code", "ean no", "upc", "gtin", "barcode no", "barcode number"}, {}},
    {{"qty",          "quantity",    "closing stock",  "closing qty",   "stock",
      "stock qty",    "cl stock",    "cl qty",         "closing",       "closing balance",
      "balance",      "balance qty", "bal qty",        "available",     "available qty",
      "avl qty",      "avail qty",   "current stock",  "stock in hand", "qty in hand",
      "on hand",      "qoh",         "physical stock", "total qty",     "units",
      "nos",          "pcs",         "no of units",    "billed qty",    "bill qty",
      "purchase qty", "pur qty",     "recd qty",       "received qty",  "opening stock",
      "opening qty"},
     {"free",   "sch",      "scheme", "bonus", "min",  "max",   "minimum", "maximum", "reorder", "rol",
      "value",  "val",      "amount", "amt",   "rate", "price", "mrp",     "damaged", "damage",  "short",
      "return", "returned", "sale",   "sales", "sold", "level", "alert",   "safety"}},
    {{"unit", "uom", "unit of measure", "pack", "packing", "pack size", "pack type", "pkg", "packaging",
      "form", "dosage form", "unit type", "pk"},
     {"price", "rate", "cost", "mrp", "qty", "quantity", "value", "amount"}},
    {{"low stock",   "low stock at",   "low stock level", "low stock alert", "reorder level",
      "reorder",     "re order level", "reorder point",   "reorder qty",     "rol",
      "min",         "min qty",        "min stock",       "minimum",         "minimum stock",
      "minimum qty", "min level",      "safety stock",    "alert qty",       "alert level",
      "threshold"},
     {}},
    {{"purchase rate", "purchase price", "pur rate",   "pur price",    "p rate",      "rate",
      "ptr",           "cost",           "cost price", "cp",           "net rate",    "landing cost",
      "landing rate",  "landing price",  "buy price",  "buying price", "trade price", "tp",
      "pts",           "unit cost",      "purchase",   "pur"},
     {"qty", "quantity", "value", "amount", "amt", "total", "disc", "discount", "gst", "tax", "margin",
      "percent", "mrp", "sale", "selling", "sell", "old"}},
    {{"mrp", "mrp per unit", "selling price", "sale price", "sales price", "sale rate", "selling rate",
      "s rate", "sp", "retail price", "price", "unit price", "max retail price", "maximum retail price",
      "new mrp"},
     {"qty", "quantity", "value", "amount", "amt", "total", "disc", "discount", "gst", "tax", "margin",
      "percent", "purchase", "pur", "cost", "ptr", "old"}},
    {{"mfg date", "mfg", "mfg dt", "mfd", "mfd date", "manufacturing date", "manufacture date",
      "date of manufacture", "manufactured on", "mfg month", "dom", "production date", "prod date", "mfg on"},
     {}},
    {{"expiry date",  "expiry",          "exp",     "exp date",   "exp dt", "expiry dt",
      "expiration",   "expiration date", "expires", "expires on", "exp on", "exp month",
      "expiry month", "date of expiry",  "doe",     "use before", "use by", "best before",
      "valid till",   "valid upto"},
     {}},
    {{"notes", "note", "remarks", "remark", "comments", "comment", "composition", "salt", "generic name",
      "generic", "content", "contents", "molecule"},
     {}},
}};

struct Synonym {
    QString compact;
    QStringList words;
};

struct FieldTerms {
    std::vector<Synonym> synonyms;
    QStringList exclusions;
};

// The tables in the forms the scoring compares, made once.
const std::array<FieldTerms, 13>& terms() {
    static const std::array<FieldTerms, 13> built = [] {
        std::array<FieldTerms, 13> result;
        for (size_t f = 0; f < kTable.size(); ++f) {
            for (std::string_view synonym : kTable[f].synonyms) {
                const QString text = QString::fromLatin1(synonym.data(), qsizetype(synonym.size()));
                result[f].synonyms.push_back({ColumnGuesser::compact(text), text.split(QLatin1Char(' '))});
            }
            for (std::string_view word : kTable[f].exclusions)
                result[f].exclusions.append(QString::fromLatin1(word.data(), qsizetype(word.size())));
        }
        return result;
    }();
    return built;
}

bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

bool isNumber(const CellValue& cell) {
    return std::holds_alternative<qint64>(cell) || std::holds_alternative<double>(cell);
}

bool readsAsDate(const CellValue& cell) {
    return ImportValues::parseDate(cell, DateOrder::dayFirst).has_value();
}

// A cell of the header fallback that marks a data row. Numbers written as text are not data: a CSV
// header row of names would otherwise be taken for data as soon as a name looks like a number.
bool looksLikeData(const CellValue& cell) {
    if (isNumber(cell) || std::holds_alternative<CellDate>(cell))
        return true;
    if (std::holds_alternative<QString>(cell) && ImportValues::parseNumber(cell))
        return false;
    return readsAsDate(cell);
}

int penaltyForShare(double share, bool wantsMostToPass) {
    if (wantsMostToPass)
        return share < 0.2 ? 150 : share < 0.5 ? 60 : 0;
    return share >= 0.8 ? 150 : share >= 0.5 ? 60 : 0;
}

} // namespace

QString ColumnGuesser::compact(const QString& text) {
    const QString lower = text.toLower();
    QString result;
    result.reserve(lower.size());
    for (QChar c : lower) {
        if (isWordChar(c))
            result.append(c);
    }
    return result;
}

QStringList ColumnGuesser::words(const QString& text) {
    const QString lower = text.toLower();
    QStringList result;
    QString pending;
    QString piece;
    const auto endPiece = [&] {
        if (piece.isEmpty())
            return;
        if (piece.size() == 1 && piece.at(0).unicode() >= u'a' && piece.at(0).unicode() <= u'z') {
            pending.append(piece);
        } else {
            if (!pending.isEmpty())
                result.append(std::exchange(pending, QString()));
            result.append(piece);
        }
        piece.clear();
    };
    for (QChar c : lower) {
        if (isWordChar(c))
            piece.append(c);
        else
            endPiece();
    }
    endPiece();
    if (!pending.isEmpty())
        result.append(pending);
    return result;
}

bool ColumnGuesser::containsRun(const QStringList& words, const QStringList& run) {
    if (run.isEmpty() || run.size() > words.size())
        return false;
    for (qsizetype start = 0; start + run.size() <= words.size(); ++start) {
        qsizetype i = 0;
        while (i < run.size() && words.at(start + i) == run.at(i))
            ++i;
        if (i == run.size())
            return true;
    }
    return false;
}

int ColumnGuesser::headerScore(ImportField field, const QString& header) {
    const QString c = compact(header);
    std::optional<QStringList> headerWords;
    return c.isEmpty() ? 0 : score(field, c, header, headerWords);
}

int ColumnGuesser::score(ImportField field, const QString& compactHeader, const QString& header,
                         std::optional<QStringList>& headerWords) {
    const FieldTerms& t = terms()[size_t(field)];
    int partial = 0;
    for (size_t i = 0; i < t.synonyms.size(); ++i) {
        const Synonym& synonym = t.synonyms[i];
        if (synonym.compact == compactHeader)
            return 200 - int(i);
        if (!headerWords)
            headerWords = words(header);
        if (containsRun(*headerWords, synonym.words))
            partial = std::max(partial, std::min(149, 50 + 2 * int(synonym.compact.size())));
    }
    if (partial > 0) {
        for (const QString& word : *headerWords) {
            if (t.exclusions.contains(word))
                return 0;
        }
    }
    return partial;
}

std::optional<ImportField> ColumnGuesser::bestField(const QString& header) {
    const QString c = compact(header);
    if (c.isEmpty())
        return std::nullopt;
    std::optional<QStringList> headerWords;
    std::optional<ImportField> best;
    int bestScore = 49;
    for (ImportField field : ImportFields::all) {
        const int s = score(field, c, header, headerWords);
        if (s > bestScore) {
            best = field;
            bestScore = s;
        }
    }
    return best;
}

int ColumnGuesser::guessHeaderRow(const SheetTable& table) {
    const qsizetype searched = std::min<qsizetype>(headerSearchRows, table.rows.size());
    int bestRow = -1;
    int bestCount = 0;
    for (qsizetype r = 0; r < searched; ++r) {
        std::array<bool, 13> seen{};
        int count = 0;
        for (const CellValue& cell : table.rows.at(r)) {
            const QString* text = std::get_if<QString>(&cell);
            if (!text)
                continue;
            if (const std::optional<ImportField> field = bestField(*text); field && !seen[size_t(*field)]) {
                seen[size_t(*field)] = true;
                ++count;
            }
        }
        if (count > bestCount) {
            bestRow = int(r);
            bestCount = count;
        }
    }
    if (bestCount >= 2)
        return bestRow;

    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const SheetRow& cells = table.rows.at(r);
        if (!SheetTable::rowHasData(cells))
            continue;
        const auto dataCells = std::count_if(cells.begin(), cells.end(), looksLikeData);
        return dataCells < 2 ? int(r) : -1;
    }
    return -1;
}

ColumnMap ColumnGuesser::guessColumns(const SheetTable& table, int headerRow) {
    if (headerRow < 0 || headerRow >= table.rows.size())
        return {};
    struct Candidate {
        int score;
        ImportField field;
        int column;
    };
    std::vector<Candidate> candidates;
    const SheetRow& header = table.rows.at(headerRow);
    for (int column = 0; column < header.size(); ++column) {
        const QString text = ImportValues::text(header.at(column));
        if (text.isEmpty())
            continue;
        const QString c = compact(text);
        if (c.isEmpty())
            continue;
        std::optional<QStringList> headerWords;
        std::optional<QList<CellValue>> samples;
        for (ImportField field : ImportFields::all) {
            const int base = score(field, c, text, headerWords);
            if (base == 0)
                continue;
            if (!samples)
                samples = sampleValues(table, headerRow, column);
            const int adjusted = base - contentPenalty(field, *samples);
            if (adjusted >= 50)
                candidates.push_back({adjusted, field, column});
        }
    }
    // Candidates were made column by column in field order, so a stable sort by score alone leaves
    // equal scores by column, then by field.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });

    ColumnMap map;
    std::vector<bool> taken(size_t(header.size()), false);
    for (const Candidate& c : candidates) {
        if (map.contains(c.field) || taken[size_t(c.column)])
            continue;
        map.emplace(c.field, c.column);
        taken[size_t(c.column)] = true;
    }
    return map;
}

QList<CellValue> ColumnGuesser::sampleValues(const SheetTable& table, int headerRow, int column, int max) {
    QList<CellValue> samples;
    for (qsizetype r = std::max(headerRow + 1, 0); r < table.rows.size() && samples.size() < max; ++r) {
        const SheetRow& cells = table.rows.at(r);
        if (column < 0 || column >= cells.size())
            continue;
        const CellValue& cell = cells.at(column);
        if (std::holds_alternative<std::monostate>(cell))
            continue;
        if (const QString* text = std::get_if<QString>(&cell); text && ImportValues::trimmed(*text).isEmpty())
            continue;
        samples.append(cell);
    }
    return samples;
}

int ColumnGuesser::contentPenalty(ImportField field, const QList<CellValue>& samples) {
    if (samples.isEmpty())
        return 0;
    const auto share = [&](auto passes) {
        return double(std::count_if(samples.begin(), samples.end(), passes)) / double(samples.size());
    };
    const auto isNumeric = [](const CellValue& v) {
        return ImportValues::parseNumber(v).has_value();
    };
    switch (field) {
    case ImportField::name:
    case ImportField::manufacturer:
    case ImportField::category:
    case ImportField::unit:
        return penaltyForShare(share([&](const CellValue& v) { return isNumeric(v) || readsAsDate(v); }),
                               false);
    case ImportField::quantity:
        return penaltyForShare(
            share([](const CellValue& v) { return ImportValues::parseQuantity(v).value.has_value(); }), true);
    case ImportField::lowStock:
    case ImportField::purchaseRate:
    case ImportField::mrp:
        return penaltyForShare(share(isNumeric), true);
    case ImportField::mfgDate:
    case ImportField::expiryDate:
        return penaltyForShare(share(readsAsDate), true);
    case ImportField::batchNo:
    case ImportField::barcode:
    case ImportField::notes:
        return 0;
    }
    return 0;
}
