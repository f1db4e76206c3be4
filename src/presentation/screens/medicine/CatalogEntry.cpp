/*
 * Reads one server catalogue JSON object into a CatalogEntry and formats the parts the form shows.
 * read is the entry point: it pulls each key through two helpers that turn a missing or wrongly
 * typed key into none, then drops values out of range. unitOf maps a catalogue unit word onto the
 * app's unit list, priceText gives the MRP field's text, and suggestionDetail builds a suggestion
 * row's second line from fields that read filled.
 */
#include "presentation/screens/medicine/CatalogEntry.h"

#include "core/AppConstants.h"
#include "domain/PackSize.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// Gives text only when the key exists and holds a JSON string; a number under "name" gives none,
// not its printed form.
std::optional<QString> textAt(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<double> numberAt(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_number())
        return std::nullopt;
    const double v = it->get<double>();
    // NaN and infinities count as missing, so callers only ever compare finite values.
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

CatalogEntry CatalogEntry::read(const Json& entry) {
    CatalogEntry e;
    // A non-object (array, string, null) gives an entry with every optional empty and an empty
    // manufacturer; find is only called on objects.
    if (!entry.is_object())
        return e;
    e.name = textAt(entry, "name");
    e.manufacturer = textAt(entry, "manufacturer").value_or(QString());
    // A negative price is dropped; zero is kept.
    if (const std::optional<double> price = numberAt(entry, "price"); price && *price >= 0)
        e.price = *price;
    if (const std::optional<QString> unit = textAt(entry, "unit"))
        e.unit = unitOf(*unit);
    if (const std::optional<QString> pack = textAt(entry, "pack_size")) {
        // packSizeText keeps the trimmed text for display, while PackSize::parse gets the text as
        // received.
        e.packSizeText = pack->trimmed();
        e.packSize = PackSize::parse(*pack);
    }
    e.barcode = textAt(entry, "barcode");
    if (const std::optional<QString> hsn = textAt(entry, "hsn"); hsn && !hsn->trimmed().isEmpty())
        e.hsn = hsn->trimmed();
    // The upper bound keeps the cast to int defined; 1850.7 passes and trunc makes it 1850.
    if (const std::optional<double> rate = numberAt(entry, "gst_rate_bp");
        rate && *rate >= 0 && *rate <= double(std::numeric_limits<int>::max()))
        e.gstRateBp = static_cast<int>(std::trunc(*rate));
    return e;
}

std::optional<QString> CatalogEntry::unitOf(const QString& word) {
    const QStringList& units = AppConstants::units();
    const QString unit = AppConstants::canonicalUnit(word);
    if (units.contains(unit))
        return unit;
    // Tried only after the word as given fails, so a word that is already a unit never gets an
    // extra "s".
    const QString plural = AppConstants::canonicalUnit(word.trimmed() + QLatin1Char('s'));
    if (units.contains(plural))
        return plural;
    return std::nullopt;
}

QString CatalogEntry::priceText(double rupees) {
    // Fixed notation with two decimals: 7.5 gives "7.50".
    return QString::number(rupees, 'f', 2);
}

QString CatalogEntry::suggestionDetail() const {
    QStringList parts;
    // Manufacturer is trimmed here because read stores it untrimmed; packSizeText was already
    // trimmed by read.
    if (!manufacturer.trimmed().isEmpty())
        parts << manufacturer.trimmed();
    if (!packSizeText.isEmpty())
        parts << packSizeText;
    return parts.join(QStringLiteral(" · "));
}
