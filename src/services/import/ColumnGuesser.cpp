/*
 * Guesses, for a spreadsheet table, which row holds the headings, which column holds each of the
 * 13 import fields, and which date order the dates use. A heading is scored per field against the
 * synonym table. An exact match of its compacted text scores 200 minus the synonym's position; a
 * run of its words scores by the synonym's length unless one of its words is among the field's
 * exclusions. Column scores then lose points when sampled values below the header do not look like
 * the field, and fields are handed to columns best score first. Every step charges an optional
 * SheetBudget, and guessSheet runs the steps in the order header row, columns, date order, first
 * values.
 */
#include "services/import/ColumnGuesser.h"

#include "services/import/ImportValues.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

using Words = std::initializer_list<std::string_view>;

// A row of kTable is found by a field's number (kTable[f], scores()[field]), so its rows must stay
// in ImportField's numbering. Synonyms and exclusions are lower-case words separated by single
// spaces.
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

// One synonym as a run of header words: where it stands in its field's list and the partial score
// it gives.
struct SynonymRun {
    int field;
    QStringList words;
    // 50 plus twice the compact length, capped at 149: "batch no" (compact "batchno", 7 letters)
    // gives 64. With the lists above every exact score stays above 149, the lowest being 165 for
    // the 36th quantity synonym, so a partial match never beats an exact one.
    int partial;
};

// The tables in the forms the scoring looks up, made once: the first position of each compact
// synonym per field, the synonyms by their first word, and each field's exclusion words.
struct HeaderIndex {
    // Maps compact text to one slot per field: the synonym's first position in that field, or -1.
    QHash<QString, std::array<int, 13>> exact;
    // Keyed by a synonym's first word as written, so a header word opens only the runs that could
    // start there.
    QHash<QString, std::vector<SynonymRun>> byFirstWord;
    std::array<QSet<QString>, 13> exclusions;
};

const HeaderIndex& headerIndex() {
    // Built on the first call and kept; a function-local static is initialised only once, even
    // when threads race.
    static const HeaderIndex built = [] {
        HeaderIndex index;
        for (size_t f = 0; f < kTable.size(); ++f) {
            int position = 0;
            for (std::string_view synonym : kTable[f].synonyms) {
                const QString text = QString::fromLatin1(synonym.data(), qsizetype(synonym.size()));
                const QString compact = ColumnGuesser::compact(text);
                auto exact = index.exact.find(compact);
                if (exact == index.exact.end()) {
                    std::array<int, 13> none;
                    none.fill(-1);
                    exact = index.exact.insert(compact, none);
                }
                // A field can list two synonyms with one compact form, and the earlier position,
                // which gives the higher score, stays. "reorder level" (position 4) and "re order
                // level" (position 6) both compact to "reorderlevel", which keeps 4.
                if ((*exact)[f] < 0)
                    (*exact)[f] = position;
                const QStringList words = text.split(QLatin1Char(' '));
                index.byFirstWord[words.first()].push_back(
                    {int(f), words, std::min(149, 50 + 2 * int(compact.size()))});
                ++position;
            }
            for (std::string_view word : kTable[f].exclusions)
                index.exclusions[f].insert(QString::fromLatin1(word.data(), qsizetype(word.size())));
        }
        return index;
    }();
    return built;
}

// Only lower-case ASCII letters and digits count, so callers lower-case first; accented letters
// and other scripts are dropped.
bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

bool isNumber(const CellValue& cell) {
    return std::holds_alternative<qint64>(cell) || std::holds_alternative<double>(cell);
}

bool isLongText(const CellValue& cell) {
    const QString* text = std::get_if<QString>(&cell);
    return text && text->size() > ColumnGuesser::longestGuessedText;
}

bool readsAsDate(const CellValue& cell) {
    // Day-first is used for this test only; the sheet's own order is guessed later by
    // guessDateOrder.
    return ImportValues::parseDate(cell, DateOrder::dayFirst).has_value();
}

// A cell of the header fallback that marks a data row. Numbers written as text are not data: a CSV
// header row of names would otherwise be taken for data as soon as a name looks like a number. A
// long text is a name, never a date.
bool looksLikeData(const CellValue& cell) {
    // The checks run cheapest first: typed cells, then length, then a number reading, then a date
    // reading.
    if (isNumber(cell) || std::holds_alternative<CellDate>(cell))
        return true;
    if (isLongText(cell))
        return false;
    if (std::holds_alternative<QString>(cell) && ImportValues::parseNumber(cell))
        return false;
    return readsAsDate(cell);
}

// A null budget means the work is not metered.
void take(SheetBudget* budget, qint64 steps) {
    if (budget)
        budget->takeSteps(steps);
}

// What matching a header text against the synonyms costs, in steps: a few, and two for each of its
// characters (it is lower-cased, compacted and split into words, and every word opens the synonyms
// that start with it). A text too long to be a header is not matched.
qint64 headerSteps(const QString& header) {
    return header.size() > ColumnGuesser::longestGuessedText ? 1 : 8 + 2 * header.size();
}

// What reading a value as a number, a quantity or a date costs, in steps: a text is trimmed,
// lower-cased and run through patterns, which costs a few dozen steps and three for each of its
// characters; a number or a date is read as it is. A text too long to be a value is not read.
qint64 readingSteps(const CellValue& cell) {
    const QString* text = std::get_if<QString>(&cell);
    if (!text || text->size() > ColumnGuesser::longestGuessedText)
        return 2;
    return 24 + 3 * text->size();
}

qint64 readingSteps(const QList<CellValue>& cells) {
    qint64 steps = 0;
    for (const CellValue& cell : cells)
        steps += readingSteps(cell);
    return steps;
}

int penaltyForShare(double share, bool wantsMostToPass) {
    // For fields whose values should pass, fewer than 20% passing costs 150 and fewer than half
    // costs 60. For name-like fields it is the reverse: 80% or more passing costs 150 and half or
    // more costs 60. Example: a "Rate" header scores 195 for purchase rate, but if no sample is a
    // number it drops to 45, below the 50 needed.
    if (wantsMostToPass)
        return share < 0.2 ? 150 : share < 0.5 ? 60 : 0;
    return share >= 0.8 ? 150 : share >= 0.5 ? 60 : 0;
}

} // namespace

// Example: "Batch No." gives "batchno"; spaces, dots and any letter outside a-z are dropped.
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

// Splits the lower-cased text at every character other than a-z and 0-9. Lone letters are joined
// into one word until a longer piece or the end comes, so "M.R.P." gives ["mrp"] and "B No" gives
// ["b", "no"]. A lone digit stays a word of its own.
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

std::array<int, 13> ColumnGuesser::scores(const QString& header) {
    std::array<int, 13> result{};
    const QString c = compact(header);
    // A header with no letters or digits scores 0 for every field.
    if (c.isEmpty())
        return result;
    const HeaderIndex& index = headerIndex();
    // An exact match scores by the first synonym that matches and needs no further test.
    std::array<int, 13> exact;
    exact.fill(-1);
    if (const auto found = index.exact.constFind(c); found != index.exact.cend())
        exact = *found;

    // A partial match: a synonym's words stand one after another among the header's words.
    const QStringList headerWords = words(header);
    std::array<int, 13> partial{};
    // Every header word is tried as the start of each synonym run beginning with it; a run matches
    // when its later words follow in the header one for one.
    for (qsizetype start = 0; start < headerWords.size(); ++start) {
        const auto runs = index.byFirstWord.constFind(headerWords.at(start));
        if (runs == index.byFirstWord.cend())
            continue;
        for (const SynonymRun& run : *runs) {
            if (start + run.words.size() > headerWords.size())
                continue;
            qsizetype k = 1;
            while (k < run.words.size() && headerWords.at(start + k) == run.words.at(k))
                ++k;
            // Only the best partial score per field is kept.
            if (k == run.words.size())
                partial[size_t(run.field)] = std::max(partial[size_t(run.field)], run.partial);
        }
    }

    // An exact match ignores the exclusions; a partial one is dropped when any header word is an
    // exclusion of the field. Example: "Batch Expiry" matches "batch" (60) and "expiry" (62), but
    // "expiry" excludes batch number, so only expiry date keeps its 62.
    for (size_t f = 0; f < result.size(); ++f) {
        if (exact[f] >= 0) {
            result[f] = 200 - exact[f];
        } else if (partial[f] > 0) {
            const bool excluded =
                std::any_of(headerWords.begin(), headerWords.end(),
                            [&](const QString& word) { return index.exclusions[f].contains(word); });
            result[f] = excluded ? 0 : partial[f];
        }
    }
    return result;
}

int ColumnGuesser::headerScore(ImportField field, const QString& header) {
    return scores(header)[size_t(field)];
}

std::optional<ImportField> ColumnGuesser::bestField(const QString& header) {
    if (header.size() > longestGuessedText)
        return std::nullopt;
    const std::array<int, 13> all = scores(header);
    std::optional<ImportField> best;
    // A score must reach 50 to count, and a tie keeps the earlier field of ImportFields::all.
    // Example: "MFG" matches exactly as the fifth manufacturer synonym (196) and the second
    // manufacturing-date synonym (199), so it names the manufacturing date.
    int bestScore = 49;
    for (ImportField field : ImportFields::all) {
        if (all[size_t(field)] > bestScore) {
            best = field;
            bestScore = all[size_t(field)];
        }
    }
    return best;
}

// The cut result is exactly guessedCharacters long: guessedCharacters - 1 characters and the
// ellipsis.
CellValue ColumnGuesser::guessedText(const CellValue& cell) {
    // Cut, it says so: a reader of the example sees it goes on.
    if (const QString* text = std::get_if<QString>(&cell); text && text->size() > guessedCharacters)
        return QString(text->first(guessedCharacters - 1) + u'…');
    return cell;
}

int ColumnGuesser::guessHeaderRow(const SheetTable& table, SheetBudget* budget) {
    // Pass one: among the first headerSearchRows rows, the row whose text cells name the most
    // distinct fields wins, the earliest on a tie; a field named twice counts once.
    const qsizetype searched = std::min<qsizetype>(headerSearchRows, table.rows.size());
    int bestRow = -1;
    int bestCount = 0;
    for (qsizetype r = 0; r < searched; ++r) {
        const SheetRow& cells = table.rows.at(r);
        take(budget, 1 + cells.storedCount());
        std::array<bool, 13> seen{};
        int count = 0;
        // Only stored cells left of maxColumns are looked at; the loop ends at the first stored
        // cell at or past it.
        for (qsizetype k = 0; k < cells.storedCount() && cells.storedColumn(k) < maxColumns; ++k) {
            const QString* text = std::get_if<QString>(&cells.storedCell(k));
            if (!text)
                continue;
            take(budget, headerSteps(*text));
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
    // Two distinct fields are needed, so one heading-like word in a title row is not enough;
    // "Stock Report" names quantity alone.
    if (bestCount >= 2)
        return bestRow;

    // Pass two: the first row with any data decides. If fewer than two of its cells look like
    // data, it is taken as the header; otherwise the sheet has no header and -1 is returned. Rows
    // after it are never looked at.
    BlankTextCheck blanks;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const SheetRow& cells = table.rows.at(r);
        // The budget is charged with what BlankTextCheck counted during this row, read before and
        // after the check.
        const qint64 looked = blanks.cellsLooked() + blanks.charactersRead() / SheetLimits::bytesPerStep;
        const bool hasData = blanks.rowHasData(cells);
        take(budget, 1 + blanks.cellsLooked() + blanks.charactersRead() / SheetLimits::bytesPerStep - looked);
        if (!hasData)
            continue;
        int dataCells = 0;
        // Counting stops at two data cells, the most the decision needs.
        for (qsizetype k = 0; k < cells.storedCount() && cells.storedColumn(k) < maxColumns && dataCells < 2;
             ++k) {
            const CellValue cell = guessedText(cells.storedCell(k));
            // Read as a number and as a date.
            take(budget, 2 * readingSteps(cell));
            dataCells += looksLikeData(cell) ? 1 : 0;
        }
        return dataCells < 2 ? int(r) : -1;
    }
    return -1;
}

ColumnMap ColumnGuesser::guessColumns(const SheetTable& table, int headerRow, SheetBudget* budget) {
    // An out-of-range header row, including -1, maps no column.
    if (headerRow < 0 || headerRow >= table.rows.size())
        return {};
    const SheetRow& header = table.rows.at(headerRow);
    const qsizetype width = std::min<qsizetype>(header.size(), maxColumns);

    // The header's scores first, so the values below are walked once for the columns that match.
    std::vector<std::array<int, 13>> headerScores(size_t(width), std::array<int, 13>{});
    std::vector<bool> matched(size_t(width), false);
    // Header cells are taken as text, cut like samples; an empty or too long text keeps all scores
    // at 0 and leaves the column unmatched.
    for (qsizetype k = 0; k < header.storedCount() && header.storedColumn(k) < width; ++k) {
        take(budget, 4);
        const qsizetype column = header.storedColumn(k);
        const QString text = ImportValues::text(guessedText(header.storedCell(k)));
        if (text.isEmpty() || text.size() > longestGuessedText)
            continue;
        take(budget, headerSteps(text));
        headerScores[size_t(column)] = scores(text);
        const std::array<int, 13>& s = headerScores[size_t(column)];
        matched[size_t(column)] = std::any_of(s.begin(), s.end(), [](int score) { return score > 0; });
    }
    // Only matched columns are sampled, since the others can take no field.
    const QList<QList<CellValue>> samples = sampleColumns(table, headerRow, matched, defaultSamples, budget);

    struct Candidate {
        int score;
        ImportField field;
        int column;
    };
    std::vector<Candidate> candidates;
    for (qsizetype column = 0; column < width; ++column) {
        if (!matched[size_t(column)])
            continue;
        for (ImportField field : ImportFields::all) {
            const int base = headerScores[size_t(column)][size_t(field)];
            if (base == 0)
                continue;
            // readingsPerSample gives how many readings contentPenalty makes per sample for this
            // field, and so what the penalty costs.
            take(budget, readingsPerSample(field) * readingSteps(samples.at(column)));
            const int adjusted = base - contentPenalty(field, samples.at(column));
            // A candidate needs 50 after the penalty. Example: a "MFG" column of company names
            // keeps 196 for manufacturer but falls from 199 to 49 for manufacturing date, since no
            // sample reads as a date.
            if (adjusted >= 50)
                candidates.push_back({adjusted, field, int(column)});
        }
    }
    // Candidates were made column by column in field order, so a stable sort by score alone leaves
    // equal scores by column, then by field.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });

    ColumnMap map;
    std::vector<bool> taken(size_t(width), false);
    // A greedy pass from the highest score: a field goes to at most one column and a column to at
    // most one field. A lower candidate for a field or column already given out is skipped.
    for (const Candidate& c : candidates) {
        if (map.contains(c.field) || taken[size_t(c.column)])
            continue;
        map.emplace(c.field, c.column);
        taken[size_t(c.column)] = true;
    }
    return map;
}

// Takes up to max non-blank cells of one column, each cut by guessedText, starting below the
// header or at row 0 when headerRow is -1; a negative column gives none.
QList<CellValue> ColumnGuesser::sampleValues(const SheetTable& table, int headerRow, int column, int max,
                                             SheetBudget* budget) {
    QList<CellValue> samples;
    if (column < 0)
        return samples;
    // A sample is neither none nor a text of blanks only.
    BlankTextCheck blanks;
    for (qsizetype r = std::max(headerRow + 1, 0); r < table.rows.size() && samples.size() < max; ++r) {
        const qint64 read = blanks.charactersRead();
        const CellValue& cell = table.rows.at(r).at(column);
        const bool data = blanks.isData(cell);
        take(budget, 2 + (blanks.charactersRead() - read) / SheetLimits::bytesPerStep);
        if (data)
            samples.append(guessedText(cell));
    }
    return samples;
}

QList<QList<CellValue>> ColumnGuesser::sampleColumns(const SheetTable& table, int headerRow,
                                                     qsizetype columns, int max, SheetBudget* budget) {
    // Every column below columns is wanted; a negative count wants none.
    return sampleColumns(table, headerRow, std::vector<bool>(size_t(std::max<qsizetype>(columns, 0)), true),
                         max, budget);
}

QList<QList<CellValue>> ColumnGuesser::sampleColumns(const SheetTable& table, int headerRow,
                                                     const std::vector<bool>& wanted, int max,
                                                     SheetBudget* budget) {
    const auto width = qsizetype(wanted.size());
    QList<QList<CellValue>> samples(width);
    std::vector<int> found(size_t(width), 0);
    // open counts the wanted columns still short of max; once it reaches 0 the walk ends, and with
    // nothing wanted it never starts.
    qsizetype open = std::count(wanted.begin(), wanted.end(), true);
    BlankTextCheck blanks;
    // One walk over the stored cells below the header, ended once every wanted column is full.
    for (qsizetype r = std::max(headerRow + 1, 0); r < table.rows.size() && open > 0 && max > 0; ++r) {
        const SheetRow& cells = table.rows.at(r);
        const qint64 read = blanks.charactersRead();
        qsizetype k = 0;
        for (; k < cells.storedCount(); ++k) {
            const auto column = size_t(cells.storedColumn(k));
            // The stored cells are taken as ordered by column: the first one past the wanted width
            // ends the row.
            if (column >= size_t(width))
                break;
            if (!wanted[column] || found[column] >= max || !blanks.isData(cells.storedCell(k)))
                continue;
            samples[qsizetype(column)].append(guessedText(cells.storedCell(k)));
            if (++found[column] == max)
                --open;
        }
        // Each row costs one step, plus one per stored cell looked at, plus the characters
        // BlankTextCheck read in bytesPerStep units.
        take(budget, 1 + k + (blanks.charactersRead() - read) / SheetLimits::bytesPerStep);
    }
    return samples;
}

DateOrder ColumnGuesser::guessDateOrder(const SheetTable& table, int headerRow, const ColumnMap& columns,
                                        SheetBudget* budget) {
    QList<CellValue> samples;
    // Expiry samples come before manufacturing ones, up to dateSamples from each mapped column; an
    // unmapped field adds nothing.
    for (const ImportField field : {ImportField::expiryDate, ImportField::mfgDate}) {
        if (const auto it = columns.find(field); it != columns.end())
            samples << sampleValues(table, headerRow, it->second, dateSamples, budget);
    }
    take(budget, readingSteps(samples));
    return ImportValues::detectDateOrder(samples);
}

SheetGuess ColumnGuesser::guessSheet(const SheetTable& table, std::optional<int> headerRow,
                                     SheetBudget* budget) {
    SheetGuess guess;
    // A given header row is used as it is, and an out-of-range one maps no columns. The steps must
    // run in this order: the columns need the header row, and the date order needs the columns.
    guess.headerRow = headerRow ? *headerRow : guessHeaderRow(table, budget);
    guess.columns = guessColumns(table, guess.headerRow, budget);
    guess.dateOrder = guessDateOrder(table, guess.headerRow, guess.columns, budget);
    // width is that of the widest row in the whole table, not capped by maxColumns. firstValues
    // has one entry per column, nullopt where a column holds no data below the header.
    qsizetype width = 0;
    for (const SheetRow& cells : table.rows)
        width = std::max(width, cells.size());
    take(budget, table.rows.size());
    // The first value of every column in one walk that ends once each column has one.
    const QList<QList<CellValue>> firsts = sampleColumns(table, guess.headerRow, width, 1, budget);
    guess.firstValues.reserve(width);
    for (const QList<CellValue>& first : firsts)
        guess.firstValues.append(first.isEmpty() ? std::nullopt : std::optional<CellValue>(first.first()));
    return guess;
}

// Must match contentPenalty: name-like fields read each sample as a number and as a date, numeric
// and date fields read it once, and batch, barcode and notes are not read.
int ColumnGuesser::readingsPerSample(ImportField field) {
    switch (field) {
    case ImportField::name:
    case ImportField::manufacturer:
    case ImportField::category:
    case ImportField::unit:
        return 2;
    case ImportField::quantity:
    case ImportField::lowStock:
    case ImportField::purchaseRate:
    case ImportField::mrp:
    case ImportField::mfgDate:
    case ImportField::expiryDate:
        return 1;
    case ImportField::batchNo:
    case ImportField::barcode:
    case ImportField::notes:
        return 0;
    }
    return 0;
}

int ColumnGuesser::contentPenalty(ImportField field, const QList<CellValue>& samples) {
    // No samples means no penalty, so a column with a good header and nothing under it keeps its
    // full score.
    if (samples.isEmpty())
        return 0;
    const auto share = [&](auto passes) {
        // A long text always counts as failing, whatever the field.
        const auto passing = std::count_if(samples.begin(), samples.end(),
                                           [&](const CellValue& v) { return !isLongText(v) && passes(v); });
        return double(passing) / double(samples.size());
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
        // A quantity passes when parseQuantity yields a value.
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
