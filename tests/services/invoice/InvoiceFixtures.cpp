/*
 * Loads bill fixtures from JSON files in the source tree, turns them into Bill objects, and
 * derives variants with repeated items or a cancelled status. It also runs pdftotext to get a
 * PDF's text, or its words with page, line and position. The expect helpers check those words
 * against expected table rows, or check text for strings in a given order.
 */
#include "InvoiceFixtures.h"

#include "core/Clock.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace invoicefixtures {

Json json(const QString& name) {
    QFile file(QStringLiteral(QUILLORA_SOURCE_DIR "/tests/services/invoice/bills/%1.json").arg(name));
    // A missing or unreadable fixture gives an empty object. Bill::fromJson then presumably fails,
    // and bill() falls back to a default Bill.
    if (!file.open(QIODevice::ReadOnly))
        return Json::object();
    return Json::parse(file.readAll().toStdString());
}

Bill bill(const Json& json) {
    // A fixed clock makes the bill the same whatever time the test runs.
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
    // The total before rounding. It is scaled like the other sums and then rounded again, not
    // multiplied as rounded.
    const qint64 nets = base["total_paise"].get<qint64>() - base["round_off_paise"].get<qint64>();
    for (const char* key :
         {"subtotal_paise", "discount_paise", "taxable_paise", "cgst_paise", "sgst_paise", "igst_paise"})
        base[key] = base[key].get<qint64>() * times;
    for (Json& row : base["tax_summary"])
        for (const char* key : {"taxable_paise", "cgst_paise", "sgst_paise", "igst_paise"})
            row[key] = row[key].get<qint64>() * times;
    const qint64 allNets = nets * times;
    // Rounds to a whole 100 paise, half up for non-negative sums. For example, nets of 12345 times
    // 2 gives 24690, which rounds to 24700, so round_off_paise is 10.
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
    // A run that times out after 60 seconds or exits non-zero yields an empty string. pdfText then
    // returns empty and pdfWords finds no words.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& path) {
    // Non-breaking spaces become plain spaces so expected strings can use ordinary spaces.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
        .replace(QChar(0x00A0), QLatin1Char(' '));
}

QList<PdfWord> pdfWords(const QString& path) {
    static const QRegularExpression page(QStringLiteral("<page [^>]*>(.*?)</page>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression line(QStringLiteral("<line [^>]*>(.*?)</line>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    const QString xhtml =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), path, QStringLiteral("-")});
    QList<PdfWord> words;
    int pageNumber = 0;
    int lineNumber = 0;
    for (const QRegularExpressionMatch& p : page.globalMatch(xhtml)) {
        ++pageNumber;
        for (const QRegularExpressionMatch& l : line.globalMatch(p.captured(1))) {
            // Line numbers run on across pages rather than restarting with each page.
            ++lineNumber;
            for (const QRegularExpressionMatch& w : word.globalMatch(l.captured(1))) {
                QString text = w.captured(4);
                text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                    .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                    .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                    .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                    .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
                words.append({text, pageNumber, lineNumber, w.captured(1).toDouble(),
                              w.captured(2).toDouble(), w.captured(3).toDouble()});
            }
        }
    }
    return words;
}

void expectRowsWhole(const QList<PdfWord>& words, const QList<QStringList>& rows) {
    for (const QStringList& row : rows) {
        SCOPED_TRACE(row.join(QStringLiteral(" | ")).toStdString());
        // The row is anchored at the first word anywhere in the document equal to the first word
        // of its first cell.
        const QString key = row.value(0).split(QLatin1Char(' ')).value(0);
        const auto first =
            std::find_if(words.begin(), words.end(), [&key](const PdfWord& w) { return w.text == key; });
        // ASSERT_NE returns from the function on failure, so rows after a missing key go
        // unchecked.
        ASSERT_NE(first, words.end()) << "missing: " << key.toStdString();
        for (const QString& cell : row) {
            for (const QString& part : cell.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const bool found = std::any_of(words.begin(), words.end(), [&](const PdfWord& w) {
                    // A word counts as on the row's line when it is on the same page and its top
                    // is within 1 unit of the anchor's.
                    return w.text == part && w.page == first->page && std::abs(w.yMin - first->yMin) < 1;
                });
                EXPECT_TRUE(found) << "not whole on the row's line: " << part.toStdString() << " of "
                                   << cell.toStdString();
            }
        }
    }
}

void expectInOrder(const QString& haystack, const QStringList& needles) {
    qsizetype at = 0;
    for (const QString& needle : needles) {
        const qsizetype found = haystack.indexOf(needle, at);
        EXPECT_GE(found, 0) << "missing in order: " << needle.toStdString() << "\n" << haystack.toStdString();
        // A missing needle does not move the start, so the next needle is searched from the same
        // place.
        if (found >= 0)
            at = found + needle.size();
    }
}

} // namespace invoicefixtures
