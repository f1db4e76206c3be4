#include "support/trial/TrialRoutes.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

// The server's invoice reader, played out without reading anything: a scan answers "queued" when
// uploaded, "processing" the next time it is reported (by its own fetch or the list) and "done" the
// time after, with a reading made of three medicines of the account's stock and one new medicine, or of
// the lines a test chose (TrialServer::setInvoiceLines). The invoice number is the file's name when
// that reads as one ("SBP-04512.pdf" is invoice SBP-04512), else a made-up one. A file whose name
// starts with "unreadable" fails instead, and may be tried again; the next attempt reads it. Closing a
// scan takes it off the list.
namespace trial {

namespace {

constexpr const char* kReadsKey = "_reads";
constexpr const char* kUnreadableKey = "_unreadable";

// The scan as the server shows it, without its bookkeeping.
Json publicScan(const Json& scan) {
    Json out = Json::object();
    for (const auto& [key, value] : scan.items()) {
        if (!key.starts_with('_'))
            out[key] = value;
    }
    return out;
}

std::string scanText(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One item of the reading for a batch of the stock, as a supplier's bill prints it.
Json itemFor(const Json& product, const Json& batch, qint64 scanId, int line, const QDate& today) {
    const double mrp = double(batch.value("mrp_paise", qint64(0))) / 100.0;
    const int packSize = product.value("pack_size", 1);
    return Json{{"product_name", scanText(product, "name")},
                {"manufacturer", scanText(product, "manufacturer")},
                {"pack", packSize >= 2 ? "1x" + std::to_string(packSize) : std::string("1")},
                {"batch_no", "SB" + std::to_string(scanId) + "L" + std::to_string(line)},
                {"expiry_date", today.addMonths(18 + line).toString(QStringLiteral("yyyy-MM")).toStdString()},
                {"quantity", 5 + line * 5},
                {"free_quantity", line == 1 ? 1 : 0},
                {"mrp", mrp},
                {"purchase_rate", std::round(mrp * 72.0) / 100.0},
                {"gst_percent", double(product.value("gst_rate_bp", 1200)) / 100.0},
                {"hsn", scanText(product, "hsn")},
                {"barcode", scanText(product, "barcode")},
                {"match", {{"product_id", scanText(product, "id")}}}};
}

// The invoice number a file's name gives: its name without the extension when that is one word of
// letters and digits (parts joined by "-"), starting with a letter and holding a digit, as suppliers
// number their bills; none for a name like "IMG_2041.jpg" or "Balaji March.pdf".
std::optional<std::string> invoiceNoOfFile(const std::string& fileName) {
    const QString name = QString::fromStdString(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    static const QRegularExpression number(QStringLiteral("^[A-Za-z][A-Za-z0-9]*(-[A-Za-z0-9]+)*$"));
    if (base.size() > 30 || !number.match(base).hasMatch() ||
        !base.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return std::nullopt;
    return base.toStdString();
}

// What the reader made of a bill: the lines a test chose, else up to three live medicines of the stock
// (a different three for each scan) and one the stock does not hold.
Json readingFor(const Store& store, const Account& account, const Json& scan, const QDate& today) {
    const qint64 scanId = scan.value("id", qint64(0));
    const std::string invoiceNo =
        invoiceNoOfFile(scanText(scan, "file_name")).value_or("SBP/" + std::to_string(1040 + scanId));
    const auto reading = [&](Json items) {
        return Json{{"supplier_name", "Shree Balaji Pharma Distributors"},
                    {"supplier_gstin", nullptr},
                    {"invoice_no", invoiceNo},
                    {"invoice_date", today.addDays(-1).toString(Qt::ISODate).toStdString()},
                    {"items", std::move(items)}};
    };
    if (store.invoiceLines)
        return reading(*store.invoiceLines);
    std::vector<std::pair<Json, Json>> live; // product, its first live batch
    const auto products = account.stock.tables.find("products");
    const auto batches = account.stock.tables.find("batches");
    if (products != account.stock.tables.end() && batches != account.stock.tables.end()) {
        for (const auto& [id, batch] : batches->second) {
            if (isDeleted(batch.row))
                continue;
            const auto product = products->second.find(scanText(batch.row, "product_id"));
            if (product == products->second.end() || isDeleted(product->second.row))
                continue;
            if (std::none_of(live.begin(), live.end(),
                             [&](const auto& pair) { return pair.first["id"] == product->second.row["id"]; }))
                live.emplace_back(product->second.row, batch.row);
        }
    }
    Json items = Json::array();
    const size_t picks = std::min<size_t>(3, live.size());
    for (size_t i = 0; i < picks; ++i) {
        const auto& [product, batch] = live[(size_t(scanId) * 7 + i * 13) % live.size()];
        items.push_back(itemFor(product, batch, scanId, int(i), today));
    }
    items.push_back(
        Json{{"product_name", "Nutrizen Kids Multivitamin Syrup 200ml"},
             {"manufacturer", "Zenlife Pharma"},
             {"pack", "200ml"},
             {"batch_no", "ZK" + std::to_string(2400 + scanId)},
             {"expiry_date", today.addMonths(20).toString(QStringLiteral("yyyy-MM")).toStdString()},
             {"quantity", 6},
             {"free_quantity", 0},
             {"mrp", 185.0},
             {"purchase_rate", 128.5},
             {"gst_percent", 12.0},
             {"hsn", "30045039"}});
    return reading(std::move(items));
}

// One step on the way: queued, then processing, then done or failed.
void advanceScan(const Store& store, Account& account, Json& scan, const QDate& today) {
    const std::string status = scanText(scan, "status");
    if (status != "queued" && status != "processing")
        return;
    const qint64 reads = scan.value(kReadsKey, qint64(0)) + 1;
    scan[kReadsKey] = reads;
    if (reads == 1) {
        scan["status"] = "processing";
        return;
    }
    if (scan.value(kUnreadableKey, false)) {
        scan["status"] = "failed";
        scan["error"] = "The photo is too blurred to read. Try a sharper photo.";
        scan["can_retry"] = true;
        return;
    }
    Json result = readingFor(store, account, scan, today);
    scan["status"] = "done";
    scan["supplier_name"] = result["supplier_name"];
    scan["invoice_no"] = result["invoice_no"];
    scan["items_count"] = result["items"].size();
    scan["result"] = std::move(result);
}

// The scan the path names; null when the account has none by that id.
Json* scanOf(Call& call) {
    const QString digits = QString::fromStdString(call.params.at(0));
    bool ok = false;
    const qint64 id = digits.toLongLong(&ok);
    if (!ok)
        return nullptr;
    const auto it = call.account->invoiceScans.find(id);
    return it == call.account->invoiceScans.end() ? nullptr : &it->second;
}

FakeReply scanNotFound() {
    return message(404, "Scan not found.");
}

} // namespace

void addInvoiceScanRoutes(RouteTable& routes) {
    routes.add("POST", "/invoices/scan", Access::Account, [](Call& call) {
        const auto part = std::find_if(call.request.files.begin(), call.request.files.end(),
                                       [](const testsupport::RecordedFile& f) { return f.name == "file"; });
        if (part == call.request.files.end() || part->content.empty())
            return invalid({{"file", "Attach a photo or PDF of the bill."}});
        Account& account = *call.account;
        const qint64 id = account.nextScanId++;
        Json scan{{"id", id},
                  {"status", "queued"},
                  {"retrying", false},
                  {"can_retry", false},
                  {"file_name", part->fileName},
                  {"created_at", isoUtc(call.now)},
                  {kReadsKey, 0},
                  {kUnreadableKey, QString::fromStdString(part->fileName)
                                       .startsWith(QStringLiteral("unreadable"), Qt::CaseInsensitive)}};
        account.invoiceScans[id] = scan;
        call.changed = true;
        return FakeReply::json(201, Json{{"scan", publicScan(scan)}});
    });

    routes.add("GET", "/invoices/scan/([0-9]+)", Access::Account, [](Call& call) {
        Json* scan = scanOf(call);
        if (!scan)
            return scanNotFound();
        advanceScan(call.store, *call.account, *scan, call.now.date());
        call.changed = true;
        return FakeReply::json(200, Json{{"scan", publicScan(*scan)}});
    });

    routes.add("POST", "/invoices/scan/([0-9]+)/retry", Access::Account, [](Call& call) {
        Json* scan = scanOf(call);
        if (!scan)
            return scanNotFound();
        if (scanText(*scan, "status") != "failed" || !scan->value("can_retry", false))
            return message(422, "This bill can't be read again. Remove it and add a clearer photo.");
        (*scan)["status"] = "queued";
        (*scan)["can_retry"] = false;
        scan->erase("error");
        (*scan)[kReadsKey] = 0;
        (*scan)[kUnreadableKey] = false;
        call.changed = true;
        return FakeReply::json(200, Json{{"scan", publicScan(*scan)}});
    });

    routes.add("POST", "/invoices/scan/([0-9]+)/close", Access::Account, [](Call& call) {
        const Json* scan = scanOf(call);
        if (!scan)
            return scanNotFound();
        call.account->invoiceScans.erase(scan->value("id", qint64(0)));
        call.changed = true;
        return FakeReply::empty(204);
    });

    routes.add("GET", "/invoices/scans", Access::Account, [](Call& call) {
        Json scans = Json::array();
        // Newest first.
        for (auto it = call.account->invoiceScans.rbegin(); it != call.account->invoiceScans.rend(); ++it) {
            advanceScan(call.store, *call.account, it->second, call.now.date());
            scans.push_back(publicScan(it->second));
        }
        call.changed = !scans.empty();
        return FakeReply::json(200, Json{{"scans", std::move(scans)}});
    });
}

} // namespace trial
