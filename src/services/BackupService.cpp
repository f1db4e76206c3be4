#include "services/BackupService.h"

#include "core/BackgroundPool.h"
#include "core/CsvWriter.h"
#include "data/models/StockImportRow.h"
#include "data/repositories/MedicineRepository.h"
#include "domain/ProductKey.h"
#include "services/PrivateFiles.h"
#include "services/ShareSheet.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <variant>

namespace {

// The shortest decimal form that reads back as the same number, with at least one digit after the
// point: 10 → "10.0", 35.56 → "35.56".
QString realCell(double value) {
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = ec == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString::number(value);
    if (!text.contains(u'.') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

BackupError notABackup(const QString& why) {
    return BackupError(why.toStdString());
}

// Counts the rows under "medicines" and all values of a backup while the text is read, without
// building the tree; stops at the first cap passed. A syntax error ends the count quietly: decoding
// the file afterwards reports it.
class BackupSizeCheck final : public nlohmann::json_sax<Json> {
public:
    // Why the file is too large, or none.
    static std::optional<QString> run(const QByteArray& bytes) {
        BackupSizeCheck check;
        Json::sax_parse(bytes.constBegin(), bytes.constEnd(), &check);
        return check.m_tooLarge;
    }

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& key) override {
        if (m_depth == 1)
            m_topKey = key;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // One more value at the current depth; rows are the values directly inside "medicines".
    bool value() {
        if (++m_values > BackupService::kMaxBackupValues) {
            m_tooLarge = QStringLiteral("the file holds more values than a backup of %1 rows can")
                             .arg(BackupService::kMaxBackupRows);
            return false;
        }
        if (m_depth == 2 && m_topKey == "medicines" && ++m_rows > BackupService::kMaxBackupRows) {
            m_tooLarge =
                QStringLiteral("the file holds more than %1 rows").arg(BackupService::kMaxBackupRows);
            return false;
        }
        return true;
    }
    bool open() {
        if (!value())
            return false;
        ++m_depth;
        return true;
    }
    bool close() {
        --m_depth;
        return true;
    }

    int m_depth = 0;
    std::string m_topKey;
    qint64 m_rows = 0;
    qint64 m_values = 0;
    std::optional<QString> m_tooLarge;
};

// Read and checked off the UI thread: a backup may be tens of megabytes.
std::variant<QList<Medicine>, QString> readBackupFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the file: ") + file.errorString();
    if (file.size() > BackupService::kMaxBackupBytes)
        return QStringLiteral("the file is larger than 50 MB");
    const QByteArray bytes = file.read(BackupService::kMaxBackupBytes + 1);
    if (bytes.size() > BackupService::kMaxBackupBytes)
        return QStringLiteral("the file is larger than 50 MB");
    try {
        return BackupService::parseBackup(bytes);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

BackupService::BackupService(MedicineRepository& repository, ShareSheet& shareSheet, const Clock& clock,
                             QString exportDir)
    : m_repository(repository)
    , m_shareSheet(shareSheet)
    , m_clock(clock)
    , m_exportDir(exportDir.isEmpty() ? defaultExportDir() : std::move(exportDir)) {}

QString BackupService::defaultExportDir() {
    return PrivateFiles::exportFolder();
}

QByteArray BackupService::csv(const QList<Medicine>& rows) {
    CsvWriter out;
    for (const char* heading : {"Name", "Brand", "Category", "Batch", "Barcode", "Quantity", "Unit",
                                "Low Stock At", "Purchase Price", "Selling Price", "Expiry"})
        out.cell(QString::fromLatin1(heading));
    out.endRow();
    for (const Medicine& m : rows) {
        out.text(m.name)
            .text(m.brand)
            .text(m.category)
            .text(m.batchNo)
            .text(m.barcode)
            .integer(m.quantity)
            .text(m.unit)
            .integer(m.lowStockThreshold)
            .cell(realCell(m.purchasePrice))
            .cell(realCell(m.sellingPrice))
            .cell(m.expiryDate.toString(QStringLiteral("yyyy-MM-dd")))
            .endRow();
    }
    return out.toUtf8();
}

QCoro::Task<QString> BackupService::exportCsv() {
    const std::vector<Medicine> stored = co_await m_repository.getAll();
    const QByteArray bytes = csv(QList<Medicine>(stored.begin(), stored.end()));

    // Not the shared temporary folder: other users could read the stock or plant a file there.
    PrivateFiles::ensureFolder(m_exportDir);
    const QString path = QDir(m_exportDir)
                             .filePath(QStringLiteral("quillora_%1.csv")
                                           .arg(m_clock.now().toString(QStringLiteral("yyyyMMdd_HHmm"))));
    PrivateFiles::write(path, bytes);
    co_return path;
}

QCoro::Task<> BackupService::share(QString file) {
    ShareRequest request;
    request.files = QStringList{std::move(file)};
    request.text = kShareText;
    request.mimeType = QStringLiteral("text/csv");
    QCoro::Task<> sharing = m_shareSheet.share(std::move(request));
    co_await sharing;
}

QList<Medicine> BackupService::parseBackup(const QByteArray& bytes) {
    // The byte cap alone does not bound memory: 50 MB of tiny rows decode into millions of objects. So
    // a first pass counts without building anything, and a file over the caps is refused before the
    // tree is made.
    if (const std::optional<QString> tooLarge = BackupSizeCheck::run(bytes))
        throw notABackup(*tooLarge);
    Json root;
    try {
        root = Json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const Json::exception& e) {
        throw notABackup(QStringLiteral("not JSON: ") + QString::fromUtf8(e.what()));
    }
    if (!root.is_object())
        throw notABackup(QStringLiteral("the top level is not an object"));
    const auto list = root.find("medicines");
    if (list == root.end() || list->is_null())
        return {};
    if (!list->is_array())
        throw notABackup(QStringLiteral("\"medicines\" is not a list"));

    QList<Medicine> batches;
    batches.reserve(qsizetype(list->size()));
    qsizetype position = 0;
    for (const Json& row : *list) {
        ++position;
        const QString where = QStringLiteral("row %1: ").arg(position);
        if (!row.is_object())
            throw notABackup(where + QStringLiteral("not an object"));
        if (const auto deleted = row.find("is_deleted"); deleted != row.end()) {
            if (!deleted->is_number_integer())
                throw notABackup(where + QStringLiteral("\"is_deleted\" is not an integer"));
            if (deleted->get<qint64>() == 1)
                continue;
        }
        const std::optional<Medicine> read = Medicine::fromMap(row);
        if (!read)
            throw notABackup(where + QStringLiteral("cannot be read as a medicine"));

        Medicine m = *read;
        m.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m.productId.clear();
        // Backups do not say which unit a pack counts; 1 keeps prices per unit as written.
        m.packSize = 1;
        m.isDeleted = false;
        m.hsn.clear();
        m.gstRateBp.reset();
        batches.append(std::move(m));
    }
    return batches;
}

QCoro::Task<int> BackupService::importJson(QString file) {
    QFuture<std::variant<QList<Medicine>, QString>> reading = QtConcurrent::run(
        &backgroundPool(), [](const QString& path) { return readBackupFile(path); }, std::move(file));
    const std::variant<QList<Medicine>, QString> read = co_await reading;
    if (const QString* error = std::get_if<QString>(&read))
        throw notABackup(*error);
    const QList<Medicine>& batches = std::get<QList<Medicine>>(read);
    if (batches.isEmpty())
        co_return 0;

    // Joins live products the way a single insert would (same name key, unit and manufacturer),
    // also those without a live batch; the rest are grouped into new products. One transaction
    // stores everything or nothing. The batches keep the backup's dates, but their opening stock
    // moves now: the server files a movement under its time.
    const std::unordered_map<QString, QString> liveProducts = co_await m_repository.liveProducts();
    const QDateTime restoredAt = m_clock.now();
    std::vector<StockImportRow> rows;
    rows.reserve(size_t(batches.size()));
    for (const Medicine& m : batches) {
        const QString key = productKey(m);
        StockImportRow row{.medicine = m,
                           .productId = std::nullopt,
                           .productKey = key,
                           .existingBatchId = std::nullopt,
                           .movedAt = restoredAt};
        if (const auto it = liveProducts.find(key); it != liveProducts.end())
            row.productId = it->second;
        rows.push_back(std::move(row));
    }
    const StockImportResult result = co_await m_repository.importStock(std::move(rows), {});
    co_return result.batchesCreated;
}
