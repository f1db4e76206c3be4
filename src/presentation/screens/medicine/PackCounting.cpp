/*
 * Holds the medicine form's stock, price and low-stock texts as plain strings and converts them
 * between loose units and packs. Field texts are read through wholeNumber and readPrice, with
 * unreadable parts counting 0 or falling back to a default. initMode puts a freshly loaded batch
 * into packs mode, and syncMode later moves quantity, prices and threshold across each switch
 * between modes, using countingPackSize as the size the packs fields were entered in.
 * unitConversion works on stored batches rather than the form, and answers either a refusal or a
 * rescaling question as text for the user.
 */
#include "presentation/screens/medicine/PackCounting.h"

#include "domain/PackSize.h"

#include <QLocale>

#include <cmath>

namespace {

// A field's trimmed text as a whole number, or none.
std::optional<qint64> wholeNumber(const QString& text) {
    // toLongLong fails on empty text, on decimals and on values outside qint64, and each of those
    // gives none rather than 0.
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

QString countNoun(const QString& noun, qint64 count) {
    // The noun "ml" is left unchanged at every count; other nouns take an "s" unless the count is
    // exactly 1, so 0 pieces still read as plural.
    return count == 1 || noun == QLatin1String("ml") ? noun : noun + QLatin1Char('s');
}

// Multiplies a price text by factor and prints it with two decimals, dropping a trailing ".00":
// "45" by 10 gives "450", and by 0.1 gives "4.50". Empty or unreadable texts come back unchanged;
// the empty one is checked because readPrice reads it as 0 and it would otherwise turn into "0".
QString scaled(const QString& text, double factor) {
    const std::optional<double> v = PackCounting::readPrice(text);
    if (!v || text.trimmed().isEmpty())
        return text;
    QString out = QString::number(*v * factor, 'f', 2);
    if (out.endsWith(QLatin1String(".00")))
        out.chop(3);
    return out;
}

} // namespace

bool PackCounting::isPieceUnit(const QString& unit) {
    return unit == QLatin1String("Tablets") || unit == QLatin1String("Capsules") ||
           unit == QLatin1String("ML");
}

// Falls back to PackSize::minimum when unreadable and is clamped into PackSize's range, so the
// callers that divide by it get a bounded value.
int PackCounting::packSizeValue() const {
    const qint64 v = wholeNumber(packSize).value_or(PackSize::minimum);
    return static_cast<int>(qBound(qint64{PackSize::minimum}, v, qint64{PackSize::maximum}));
}

// Uses countingPackSize, the size the packs were entered under, not the field's current text, so
// editing the pack size field alone changes no total until syncMode adopts it. Example: packs "2",
// loose "5" at size 10 gives 25.
qint64 PackCounting::packsTotal() const {
    return wholeNumber(packs).value_or(0) * countingPackSize + wholeNumber(loose).value_or(0);
}

qint64 PackCounting::quantityValue() const {
    return packsMode ? packsTotal() : wholeNumber(quantity).value_or(0);
}

// An unreadable threshold defaults to 10 of whatever the field counts: 10 pieces outside packs
// mode, 10 packs (100 pieces at size 10) in it.
qint64 PackCounting::lowStockValue() const {
    return wholeNumber(lowStock).value_or(10) * (packsMode ? countingPackSize : 1);
}

// Quantity "25" with n = 10 gives packs "2" and loose "5"; "30" gives packs "3" and an empty
// loose. An empty quantity leaves both fields empty, while unreadable text becomes packs "0".
void PackCounting::splitQuantity(int n) {
    const QString q = quantity.trimmed();
    const qint64 total = wholeNumber(q).value_or(0);
    packs = q.isEmpty() ? QString() : QString::number(total / n);
    loose = total % n != 0 ? QString::number(total % n) : QString();
}

// Rounds up, so the warning comes no later than before: 15 pieces at 10 a pack become 2 packs. An
// unreadable threshold stays as typed.
void PackCounting::lowStockToPacks(int n) {
    if (const std::optional<qint64> l = wholeNumber(lowStock))
        lowStock = QString::number((*l + n - 1) / n);
}

// Multiplies back without rounding, so 2 packs at 10 become 20 pieces, not the 15 that may have
// gone in.
void PackCounting::lowStockToPieces(int n) {
    if (const std::optional<qint64> l = wholeNumber(lowStock))
        lowStock = QString::number(*l * n);
}

// keepSelling leaves the selling price as it is, for a catalogue MRP that is already per pack.
void PackCounting::scalePrices(double factor, bool keepSelling) {
    purchase = scaled(purchase, factor);
    if (!keepSelling)
        selling = scaled(selling, factor);
}

// Stored prices are not scaled here, unlike syncMode when it enters packs mode.
void PackCounting::initMode() {
    const int n = packSizeValue();
    packsMode = PackSize::applies(unit, n);
    countingPackSize = n;
    if (packsMode) {
        splitQuantity(n);
        lowStockToPacks(n);
    }
}

// crossed means the unit moved between a piece unit and a non-piece unit, so the quantity changes
// meaning rather than scale. When the mode stays the same, only a new pack size is adopted for
// later totals and nothing is converted.
QString PackCounting::syncMode(const std::optional<QString>& fromUnit, bool keepSelling) {
    const bool crossed = fromUnit && isPieceUnit(*fromUnit) != isPieceUnit(unit);
    const int n = packSizeValue();
    const bool applies = PackSize::applies(unit, n);
    QString notice;
    if (applies == packsMode) {
        if (packsMode)
            countingPackSize = n;
        return notice;
    }
    if (applies) {
        if (crossed) {
            // A count of strips or bottles stays a count of packs.
            packs = quantity.trimmed();
            loose.clear();
        } else {
            // Same kind of unit: the piece count is split into packs, and per-piece prices and the
            // threshold grow by n, so a price of "4.5" at size 10 becomes "45".
            splitQuantity(n);
            scalePrices(n, keepSelling);
            lowStockToPacks(n);
        }
        countingPackSize = n;
    } else {
        // Leaving packs mode reads the packs fields with p, the size they were entered under, not
        // the new field value.
        const int p = countingPackSize;
        const QString packsText = packs.trimmed();
        const QString looseText = loose.trimmed();
        const qint64 loosePieces = wholeNumber(looseText).value_or(0);
        if (packsText.isEmpty() && looseText.isEmpty()) {
            quantity.clear();
        } else if (crossed) {
            // The new unit counts packs: loose pieces cannot become a part of a strip, so they are left
            // out and the user is told, rather than stored as that many whole packs.
            quantity = packsText.isEmpty() ? QStringLiteral("0") : packsText;
            if (loosePieces != 0 && fromUnit) {
                const QString pieceNoun = PackSize::pieceNoun(*fromUnit);
                notice = QStringLiteral("Only whole ") + PackSize::packNoun(*fromUnit) +
                         QStringLiteral("s carried over; ") + QString::number(loosePieces) +
                         QStringLiteral(" loose ") + countNoun(pieceNoun, loosePieces) +
                         QStringLiteral(" left out.");
            }
        } else {
            // Packs "3" and loose "4" at p = 10 become quantity "34"; below, prices are divided by
            // 10 and the threshold multiplied by 10.
            quantity = QString::number(packsTotal());
        }
        // On a crossed change the packs already counted whole items of the new unit, so prices and
        // threshold keep their scale.
        if (!crossed) {
            scalePrices(1.0 / p, keepSelling);
            lowStockToPieces(p);
        }
    }
    packsMode = applies;
    return notice;
}

// Reads in the C locale, so a comma decimal fails; infinities, NaN and negative values also give
// none.
std::optional<double> PackCounting::readPrice(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

QString PackCounting::priceText(double rupees) {
    // Written as !(rupees > 0) so that NaN gives empty text along with zero and negatives.
    if (!(rupees > 0))
        return {};
    QString text = QString::number(rupees, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

UnitConversion PackCounting::unitConversion(const Medicine& batch, const QList<Medicine>& productBatches,
                                            const QString& newUnit, int formPackSize) {
    const QString& oldUnit = batch.unit;
    // Only a switch between a piece unit and a non-piece unit changes what the stored count means.
    if (newUnit == oldUnit || isPieceUnit(newUnit) == isPieceUnit(oldUnit))
        return {};
    // The total spans every batch of the product, since a yes rescales all of them; with no
    // batches listed the edited batch stands alone.
    const QList<Medicine> batches = productBatches.isEmpty() ? QList<Medicine>{batch} : productBatches;
    qint64 total = 0;
    for (const Medicine& m : batches)
        total += m.quantity;
    // With no stock there is nothing to convert, so the unit may change freely.
    if (total == 0)
        return {};

    const bool toPieces = isPieceUnit(newUnit);
    const QString pieceUnit = toPieces ? newUnit : oldUnit;
    const QString packNoun = PackSize::packNoun(pieceUnit);
    // n is pieces per pack: the form's new size when going to pieces, the batch's stored size when
    // going to packs.
    const int n = toPieces ? formPackSize : batch.packSize;
    const QString oldLower = oldUnit.toLower();
    const QString newLower = newUnit.toLower();
    const QString pieceLower = pieceUnit.toLower();
    const QString totalText = QString::number(total);
    // Built by concatenation: names and units are user text, which QString::arg would scan for "%1".
    if (n <= 1) {
        const QString title = QStringLiteral("How many ") + pieceLower + QStringLiteral(" in one ") +
                              packNoun + QLatin1Char('?');
        const QString text =
            toPieces ? batch.name + QStringLiteral(" has ") + totalText + QLatin1Char(' ') + oldLower +
                           QStringLiteral(" in stock. Fill in \"") + PackSize::perPackLabel(newUnit) +
                           QStringLiteral("\" so they can be converted to ") + newLower + QLatin1Char('.')
                     : batch.name + QStringLiteral(" has ") + totalText + QLatin1Char(' ') + oldLower +
                           QStringLiteral(" in stock but no pack size, so they can't be counted as ") +
                           newLower + QStringLiteral(". Set the pack size first.");
        return {.kind = UnitConversion::Kind::Refusal, .title = title, .text = text};
    }
    // Going to packs, each batch must hold whole packs; every batch with a remainder is named in
    // the refusal.
    if (!toPieces) {
        QStringList parts;
        for (const Medicine& m : batches) {
            if (m.quantity % n == 0)
                continue;
            const QString which =
                m.batchNo.isEmpty() ? QStringLiteral("A batch") : QStringLiteral("Batch ") + m.batchNo;
            parts << which + QStringLiteral(" has ") + PackSize::breakdown(m.quantity, oldUnit, n);
        }
        if (!parts.isEmpty()) {
            return {.kind = UnitConversion::Kind::Refusal,
                    .title = QStringLiteral("Can't count ") + batch.name + QStringLiteral(" in ") + newLower +
                             QStringLiteral(" yet"),
                    .text = parts.join(QStringLiteral("; ")) + QStringLiteral(". Only whole ") + packNoun +
                            QStringLiteral("s of ") + QString::number(n) + QStringLiteral(" can become ") +
                            newLower + QStringLiteral(". Sell or adjust the loose ") + oldLower +
                            QStringLiteral(" first.")};
        }
    }
    // Example: 40 strips at 10 tablets each become 400 tablets (num 10, den 1); 40 tablets at 10 a
    // strip become 4 strips (num 1, den 10). The division is exact, since any batch with a
    // remainder was refused above.
    const qint64 newTotal = toPieces ? total * n : total / n;
    QString text =
        QStringLiteral("It has ") + totalText + QLatin1Char(' ') + oldLower + QStringLiteral(" in stock");
    if (batches.size() >= 2)
        text += QStringLiteral(" across ") + QString::number(batches.size()) + QStringLiteral(" batches");
    text += QStringLiteral(". At ") + QString::number(n) + QLatin1Char(' ') + pieceLower +
            QStringLiteral(" a ") + packNoun + QStringLiteral(", that becomes ") + QString::number(newTotal) +
            QLatin1Char(' ') + newLower + QStringLiteral(". Prices stay per ") + packNoun + QLatin1Char('.');
    return {.kind = UnitConversion::Kind::Question,
            .title =
                QStringLiteral("Count ") + batch.name + QStringLiteral(" in ") + newUnit + QLatin1Char('?'),
            .text = text,
            .num = toPieces ? n : 1,
            .den = toPieces ? 1 : n};
}
