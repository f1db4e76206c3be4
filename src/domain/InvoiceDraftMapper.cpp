/*
 * Builds an InvoiceDraft from the server's reading. fromResult reads the header, then hands each
 * object item to lineFrom, which fills a line through the lenient InvoiceDraftJson readers,
 * matches it to a stock product with matchProduct, parses dates with parseDate and, without a
 * match, guesses the unit with guessUnit. Line ids follow the position among kept items, so
 * skipped items leave no gaps.
 */
#include "domain/InvoiceDraftMapper.h"

#include "domain/InvoiceDraftJson.h"
#include "domain/MedicineNameKey.h"
#include "domain/PackSize.h"
#include "domain/ProductKey.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

std::optional<InvoiceDraftLine> lineFrom(const Json& item, const QList<ProductStock>& products) {
    // Every lookup goes through valueAt, so a missing key reads as null and the readers give their
    // empty defaults.
    const auto at = [&item](const char* key) -> const Json& {
        return InvoiceDraftJson::valueAt(item, key);
    };

    InvoiceDraftLine line;
    line.name = InvoiceDraftJson::readText(at("product_name"));
    // A line without a product name is dropped; every other field may be missing.
    if (line.name.isEmpty())
        return std::nullopt;

    const Json& suggestion = at("match");
    line.manufacturer = InvoiceDraftJson::readText(at("manufacturer"));
    // The suggestion's manufacturer only fills in when the item itself has none.
    if (line.manufacturer.isEmpty())
        line.manufacturer =
            InvoiceDraftJson::readText(InvoiceDraftJson::valueAt(suggestion, "master_manufacturer"));
    line.pack = InvoiceDraftJson::readText(at("pack"));
    line.barcode = InvoiceDraftJson::readText(at("barcode"));
    line.product = InvoiceDraftMapper::matchProduct(
        line.barcode, line.manufacturer, line.name, products,
        InvoiceDraftJson::readText(InvoiceDraftJson::valueAt(suggestion, "product_id")));

    line.batchNo = InvoiceDraftJson::readText(at("batch_no"));
    // Expiry without a day becomes the month's last day, so "2026-03" expires on 31 March; a
    // month-only manufacture date stays on the first.
    line.expiry = InvoiceDraftMapper::parseDate(at("expiry_date"), true);
    line.mfgDate = InvoiceDraftMapper::parseDate(at("mfg_date"));
    line.quantity = InvoiceDraftJson::readWhole(at("quantity"));
    line.freeQuantity = InvoiceDraftJson::readWhole(at("free_quantity"));
    line.mrp = InvoiceDraftJson::readNumber(at("mrp")).value_or(0.0);
    line.rate = InvoiceDraftJson::readNumber(at("purchase_rate")).value_or(0.0);
    line.discountPercent =
        std::clamp(InvoiceDraftJson::readNumber(at("discount_percent")).value_or(0.0), 0.0, 100.0);
    line.gstPercent = InvoiceDraftJson::readNumber(at("gst_percent"));
    line.hsn = InvoiceDraftJson::readText(at("hsn"));

    // A matched product dictates the unit; otherwise it is guessed from the name and pack text.
    line.unit = line.product ? line.product->unit() : InvoiceDraftMapper::guessUnit(line.name, line.pack);
    // A matched pack size below 2 gives way to the pack text as read by PackSize::parse.
    line.unitsPerPack =
        line.product && line.product->packSize() >= 2 ? line.product->packSize() : PackSize::parse(line.pack);
    line.asNew = false;
    return line;
}

// Trimmed, lower-cased, blanks collapsed: the same key the stock store matches product names by.
QString normalised(const QString& text) {
    return normName(text);
}

} // namespace

InvoiceDraft InvoiceDraftMapper::fromResult(const Json& json, const QList<ProductStock>& products) {
    InvoiceDraft draft;
    draft.supplierName = InvoiceDraftJson::readText(InvoiceDraftJson::valueAt(json, "supplier_name"));
    draft.supplierGstin = InvoiceDraftJson::readText(InvoiceDraftJson::valueAt(json, "supplier_gstin"));
    draft.invoiceNo = InvoiceDraftJson::readText(InvoiceDraftJson::valueAt(json, "invoice_no"));
    draft.invoiceDate = parseDate(InvoiceDraftJson::valueAt(json, "invoice_date"));
    draft.notes = InvoiceDraftJson::readText(InvoiceDraftJson::valueAt(json, "notes"));

    const Json& items = InvoiceDraftJson::valueAt(json, "items");
    // A reading without an items array still yields its header, with no lines.
    if (!items.is_array())
        return draft;
    for (const Json& item : items) {
        if (!item.is_object())
            continue;
        std::optional<InvoiceDraftLine> line = lineFrom(item, products);
        if (!line)
            continue;
        // The id counts kept lines, so if the second item is skipped the third becomes "l1".
        line->id = QStringLiteral("l") + QString::number(draft.lines.size());
        draft.lines.append(std::move(*line));
    }
    return draft;
}

std::optional<ProductStock> InvoiceDraftMapper::matchProduct(const QString& barcode,
                                                             const QString& manufacturer, const QString& name,
                                                             const QList<ProductStock>& products,
                                                             const QString& suggestedId) {
    // Rules are tried in a fixed order and the first that finds anything wins; an unknown
    // suggested id falls through to the barcode rather than failing.
    if (!suggestedId.isEmpty()) {
        for (const ProductStock& product : products) {
            if (product.productId() == suggestedId)
                return product;
        }
    }

    // Barcodes compare trimmed and case-insensitively against each product's first batch.
    const QString code = barcode.trimmed().toLower();
    if (!code.isEmpty()) {
        for (const ProductStock& product : products) {
            if (product.first().barcode.trimmed().toLower() == code)
                return product;
        }
    }

    QList<const ProductStock*> candidates;
    const QString nameKey = normalised(name);
    for (const ProductStock& product : products) {
        if (normalised(product.name()) == nameKey)
            candidates.append(&product);
    }
    // The looser MedicineNameKey comparison is only tried when no product has exactly the same
    // normalised name.
    if (candidates.isEmpty()) {
        const MedicineNameKey key = MedicineNameKey::of(name);
        for (const ProductStock& product : products) {
            if (key.matches(MedicineNameKey::of(product.name())))
                candidates.append(&product);
        }
    }
    if (candidates.isEmpty())
        return std::nullopt;

    // With no manufacturer, or no candidate brand sharing a prefix with it, the first candidate in
    // products order wins. A prefix either way matches, so "cipla" and "cipla ltd" agree.
    const QString maker = normalised(manufacturer);
    if (maker.isEmpty())
        return *candidates.first();
    for (const ProductStock* product : std::as_const(candidates)) {
        const QString theirs = normalised(product->brand());
        if (!theirs.isEmpty() && (theirs.startsWith(maker) || maker.startsWith(theirs)))
            return *product;
    }
    return *candidates.first();
}

std::optional<QDate> InvoiceDraftMapper::parseDate(const Json& value, bool endOfMonth) {
    // Anchored only at the start, so trailing text such as a time in "2025-04-10T00:00" is
    // ignored.
    static const QRegularExpression pattern(QStringLiteral(R"(^([0-9]{4})-([0-9]{1,2})(?:-([0-9]{1,2}))?)"));
    const QRegularExpressionMatch m = pattern.match(InvoiceDraftJson::readText(value));
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    if (year < 2000 || year > 2100 || month < 1 || month > 12)
        return std::nullopt;
    // hasCaptured(3) tells whether the optional day group took part in the match.
    if (!m.hasCaptured(3)) {
        const QDate first(year, month, 1);
        // For February 2024 the first is the 1st and daysInMonth is 29, so the end-of-month date
        // is the 29th.
        return endOfMonth ? first.addDays(first.daysInMonth() - 1) : first;
    }
    // QDate refuses a day the month does not have, so 2025-02-30 is none rather than a day in March.
    const QDate date(year, month, m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString InvoiceDraftMapper::guessUnit(const QString& name, const QString& pack) {
    struct Rule {
        QRegularExpression pattern;
        QString unit;
    };
    static const QList<Rule> rules = {
        {QRegularExpression(QStringLiteral(R"(\b(inj|injection|vial|amp|ampoule)\b)")),
         QStringLiteral("Injections")},
        {QRegularExpression(QStringLiteral(
             R"(\b(syp|syr|syrup|susp|suspension|drops?|liquid|solution|lotion|mouthwash)\b)")),
         QStringLiteral("Bottles")},
        {QRegularExpression(QStringLiteral(R"(\d\s*ml\b)")), QStringLiteral("Bottles")},
        {QRegularExpression(QStringLiteral(R"(\b(cream|crm|gel|oint|ointment|tube)\b)")),
         QStringLiteral("Tubes")},
        {QRegularExpression(QStringLiteral(R"(\b(sachets?|powder|pdr|granules)\b)")),
         QStringLiteral("Sachets")},
        {QRegularExpression(QStringLiteral(R"(\b(tabs?|tablets?|caps?|capsules?)\b)")),
         QStringLiteral("Strips")},
        {QRegularExpression(QStringLiteral(R"(\d\s*['’`]?\s*s\b)")), QStringLiteral("Strips")},
        {QRegularExpression(QStringLiteral(R"(\d\s*[x×*]\s*\d)")), QStringLiteral("Strips")},
    };
    // Name and pack are searched together, lower-cased, so either can supply the hint.
    const QString text = name.toLower() + QLatin1Char(' ') + pack.toLower();
    // The first matching rule wins, so "inj" beats a "10 x 1" pack and gives "Injections", while
    // text matching no rule falls to "Pieces".
    for (const Rule& rule : rules) {
        if (rule.pattern.match(text).hasMatch())
            return rule.unit;
    }
    return QStringLiteral("Pieces");
}
