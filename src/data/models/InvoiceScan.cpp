/*
 * Reads an invoice scan record from JSON with its own tolerant helpers instead of a reader.
 * fromJson never fails: any missing or wrong-typed value takes a default or stays none. scanValue
 * treats a document that is not an object like a missing key, so every field falls to its default.
 */
#include "data/models/InvoiceScan.h"

#include "data/models/JsonDate.h"

#include <cmath>
#include <limits>

namespace {

const Json* scanValue(const Json& json, const char* key) {
    if (!json.is_object())
        return nullptr;
    const auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
}

std::optional<QString> scanText(const Json& json, const char* key) {
    const Json* value = scanValue(json, key);
    // An empty string counts as absent, just like a missing key or a value that is not a string.
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// A JSON number made whole (toward zero); none for other types and numbers out of range.
std::optional<qint64> scanWhole(const Json& json, const char* key) {
    const Json* value = scanValue(json, key);
    if (!value || !value->is_number())
        return std::nullopt;
    if (value->is_number_unsigned()) {
        const quint64 whole = value->get<quint64>();
        if (whole > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(whole);
    }
    if (value->is_number_integer())
        return value->get<qint64>();
    // Fractions are cut toward zero, so 3.9 gives 3 and -3.9 gives -3. The 9.2e18 bound stays
    // below qint64's limit of about 9.22e18 so the cast cannot overflow, and NaN or infinity gives
    // none.
    const double number = std::trunc(value->get<double>());
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(number);
}

bool scanFlag(const Json& json, const char* key) {
    const Json* value = scanValue(json, key);
    return value && value->is_boolean() && value->get<bool>();
}

} // namespace

InvoiceScan InvoiceScan::fromJson(const Json& json) {
    InvoiceScan scan;
    scan.id = scanWhole(json, "id").value_or(0);
    // A missing or empty status reads as "failed", and a missing or unreadable id as 0.
    scan.status = scanText(json, "status").value_or(QStringLiteral("failed"));
    scan.error = scanText(json, "error");
    if (const Json* result = scanValue(json, "result"); result && result->is_object())
        scan.result = *result;
    scan.retrying = scanFlag(json, "retrying");
    scan.canRetry = scanFlag(json, "can_retry");
    scan.fileName = scanText(json, "file_name");
    scan.supplierName = scanText(json, "supplier_name");
    scan.invoiceNo = scanText(json, "invoice_no");
    scan.itemsCount = scanWhole(json, "items_count");
    if (const std::optional<QString> created = scanText(json, "created_at"))
        scan.createdAt = parseJsonDate(*created);
    return scan;
}
