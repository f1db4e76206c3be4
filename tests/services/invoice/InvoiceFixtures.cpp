#include "InvoiceFixtures.h"

#include "core/Clock.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace invoicefixtures {

Json json(const QString& name) {
    QFile file(QStringLiteral(QUILLORA_SOURCE_DIR "/tests/services/invoice/bills/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return Json::object();
    return Json::parse(file.readAll().toStdString());
}

Bill bill(const Json& json) {
    const FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    return Bill::fromJson(json, clock).value_or(Bill());
}

Bill bill(const QString& name) {
    return bill(json(name));
}

Json repeated(const QString& name, int times) {
    Json base = json(name);
    Json items = Json::array();
    int line = 1;
    for (int t = 0; t < times; ++t) {
        for (Json item : base["items"]) {
            item["line_no"] = line;
            item["id"] = line;
            ++line;
            items.push_back(item);
        }
    }
    const qint64 nets = base["total_paise"].get<qint64>() - base["round_off_paise"].get<qint64>();
    for (const char* key :
         {"subtotal_paise", "discount_paise", "taxable_paise", "cgst_paise", "sgst_paise", "igst_paise"})
        base[key] = base[key].get<qint64>() * times;
    for (Json& row : base["tax_summary"])
        for (const char* key : {"taxable_paise", "cgst_paise", "sgst_paise", "igst_paise"})
            row[key] = row[key].get<qint64>() * times;
    const qint64 allNets = nets * times;
    const qint64 total = (allNets + 50) / 100 * 100;
    base["total_paise"] = total;
    base["round_off_paise"] = total - allNets;
    base["items"] = items;
    return base;
}

Json cancelled(const QString& name, const std::optional<QString>& reason) {
    Json base = json(name);
    base["status"] = "cancelled";
    base["cancelled_at"] = "2026-03-05T16:30:00+05:30";
    if (reason)
        base["cancel_reason"] = reason->toStdString();
    return base;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& path) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
        .replace(QChar(0x00A0), QLatin1Char(' '));
}

void expectInOrder(const QString& haystack, const QStringList& needles) {
    qsizetype at = 0;
    for (const QString& needle : needles) {
        const qsizetype found = haystack.indexOf(needle, at);
        EXPECT_GE(found, 0) << "missing in order: " << needle.toStdString() << "\n" << haystack.toStdString();
        if (found >= 0)
            at = found + needle.size();
    }
}

} // namespace invoicefixtures
