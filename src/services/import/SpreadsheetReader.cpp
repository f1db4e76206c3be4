#include "services/import/SpreadsheetReader.h"

#include "services/import/CsvReader.h"
#include "services/import/ImportFileException.h"
#include "services/import/ImportValues.h"
#include "services/import/XlsxReader.h"

#include <QFile>

namespace {

bool startsWith(QByteArrayView bytes, QByteArrayView prefix) {
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

// A ZIP container starts with the signature of an entry, of an empty archive's end, or of a spanned
// archive: "PK" then 3 4, 5 6 or 7 8. A text file may start with "PK" too.
bool isZip(QByteArrayView head) {
    return head.size() >= 4 && head.first(2) == "PK" &&
           ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6) ||
            (head[2] == 7 && head[3] == 8));
}

// A byte of text that is not UTF-8 is taken as Windows-1252, what a plain "CSV" save gives on an
// English Windows: bytes 80 to 9F hold its quotes, dashes, the euro sign and the like, where Latin-1 has
// invisible control characters. Its five undefined bytes keep their Latin-1 characters.
char16_t windows1252(uchar b) {
    static constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b);
}

// The bytes of a UTF-8 sequence that starts with `lead`, and the range its second byte lies in
// (overlong forms, surrogates and codes past U+10FFFF are not UTF-8); 0 for a byte that starts none.
struct Utf8Lead {
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
};

Utf8Lead utf8Lead(uchar lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2};
    if (lead >= 0xE0 && lead <= 0xEF)
        return {3, uchar(lead == 0xE0 ? 0xA0 : 0x80), uchar(lead == 0xED ? 0x9F : 0xBF)};
    if (lead >= 0xF0 && lead <= 0xF4)
        return {4, uchar(lead == 0xF0 ? 0x90 : 0x80), uchar(lead == 0xF4 ? 0x8F : 0xBF)};
    return {};
}

// What is valid UTF-8 as UTF-8, and each byte that does not begin a valid sequence as Windows-1252, in
// one pass: a UTF-8 file with a stray byte from another program keeps every other character, and a
// file all in Windows-1252, whose letters beyond ASCII stand alone, reads as that.
QString utf8OrWindows1252(QByteArrayView bytes) {
    // Never more UTF-16 units than bytes: a sequence of n bytes makes one unit or, of four, two.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = begin;
    const auto* in = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar lead = in[i];
        if (lead < 0x80) {
            *out++ = lead;
            ++i;
            continue;
        }
        const Utf8Lead sequence = utf8Lead(lead);
        bool valid = sequence.length > 0 && i + sequence.length <= n;
        char32_t code = lead & (0x7F >> sequence.length);
        for (int k = 1; valid && k < sequence.length; ++k) {
            const uchar next = in[i + k];
            valid = next >= (k == 1 ? sequence.low : 0x80) && next <= (k == 1 ? sequence.high : 0xBF);
            code = code << 6 | (next & 0x3F);
        }
        if (!valid) {
            *out++ = windows1252(lead);
            ++i;
            continue;
        }
        if (QChar::requiresSurrogates(code)) {
            *out++ = QChar::highSurrogate(code);
            *out++ = QChar::lowSurrogate(code);
        } else {
            *out++ = char16_t(code);
        }
        i += sequence.length;
    }
    text.truncate(out - begin);
    return text;
}

QString utf16(const QByteArray& bytes, bool littleEndian) {
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    for (qsizetype k = 0; k < units; ++k) {
        const auto first = uchar(bytes.at(2 + 2 * k));
        const auto second = uchar(bytes.at(3 + 2 * k));
        text[k] = QChar(littleEndian ? char16_t(first | second << 8) : char16_t(first << 8 | second));
    }
    return text;
}

// "<!doctype html", "<html…" or "<table…" after leading blanks, in any letter case.
bool looksLikeHtml(const QString& text) {
    const QString head = text.left(200);
    qsizetype i = 0;
    while (i < head.size() && ImportValues::isBlank(head.at(i)))
        ++i;
    const QStringView rest = QStringView(head).mid(i);
    for (const QLatin1String tag :
         {QLatin1String("<!doctype html"), QLatin1String("<html"), QLatin1String("<table")}) {
        if (rest.startsWith(tag, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The rows of delimited text as a sheet keeps them, cells taken from the file's budget. Every field
// and every row seen takes a step, those passed over too.
class SheetSink : public CsvReader::Sink {
public:
    explicit SheetSink(SheetBudget& budget)
        : m_budget(budget) {}

    bool wants(qsizetype column) override {
        m_budget.takeSteps(1);
        return column < SheetLimits::maxColumns;
    }
    void field(qsizetype, QString text) override {
        m_budget.takeCells(1);
        m_budget.takeText(text);
        m_row.append(std::move(text));
    }
    bool endRow() override {
        m_budget.takeSteps(1);
        m_budget.takeRows(1);
        m_row.squeeze();
        m_rows.append(std::exchange(m_row, SheetRow()));
        return m_rows.size() < SheetLimits::maxRows;
    }

    QList<SheetRow> takeRows() {
        m_rows.squeeze();
        return std::move(m_rows);
    }

private:
    SheetBudget& m_budget;
    SheetRow m_row;
    QList<SheetRow> m_rows;
};

QString fileTooLargeSentence() {
    return QStringLiteral("The file is too large (over 25 MB). Split it into smaller files.");
}

} // namespace

QList<SheetTable> SpreadsheetReader::read(const QByteArray& bytes, const QString& fileName) {
    return read(bytes, fileName, SheetLimits{});
}

QList<SheetTable> SpreadsheetReader::read(const QByteArray& bytes, const QString& fileName,
                                          const SheetLimits& kept) {
    SheetBudget budget(kept);
    return read(bytes, fileName, budget);
}

QList<SheetTable> SpreadsheetReader::read(const QByteArray& bytes, const QString& fileName,
                                          SheetBudget& budget) {
    if (bytes.isEmpty())
        throw ImportFileException(QStringLiteral("The file is empty."));
    if (bytes.size() > maximumBytes)
        throw ImportFileException(fileTooLargeSentence());
    if (isZip(bytes))
        return XlsxReader::read(bytes, XlsxLimits{}, budget);
    if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        throw ImportFileException(QStringLiteral(
            "This is an old Excel file (.xls) or a password-protected one. Open it in Excel and "
            "save it as .xlsx or CSV, then import that."));
    if (startsWith(bytes, "%PDF"))
        throw ImportFileException(QStringLiteral(
            "PDF files can't be imported. Export the stock list from your software as Excel or CSV."));

    // Decoding and scanning the text take about what inflating and parsing XML of its size does.
    budget.takeSteps(bytes.size() / SheetLimits::bytesPerStep);
    SheetSink sheet(budget);
    const QString text = decodeText(bytes);
    if (QStringView(text).left(4096).contains(QChar(u'\0')))
        throw ImportFileException(QStringLiteral("This file is not a CSV or Excel (.xlsx) file."));
    if (looksLikeHtml(text))
        throw ImportFileException(QStringLiteral(
            "This file is a web page (HTML) saved with a spreadsheet name. Open it in Excel and "
            "save it as .xlsx or CSV, then import that."));

    CsvReader::parse(text, sheet);
    return {SheetTable{baseName(fileName), sheet.takeRows()}};
}

QList<SheetTable> SpreadsheetReader::readFile(const QString& path, const QString& fileName,
                                              const SheetLimits& kept) {
    SheetBudget budget(kept);
    return readFile(path, fileName, budget);
}

QList<SheetTable> SpreadsheetReader::readFile(const QString& path, const QString& fileName,
                                              SheetBudget& budget) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportFileException(QStringLiteral("This file could not be opened."));
    if (file.size() > maximumBytes)
        throw ImportFileException(fileTooLargeSentence());
    if (file.size() > 0 && isZip(file.peek(4)))
        return XlsxReader::read(file, XlsxLimits{}, budget);
    // No more than the limit and one byte, in case the file grew since it was measured.
    const QByteArray bytes = file.read(maximumBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw ImportFileException(QStringLiteral("This file could not be read."));
    return read(bytes, fileName, budget);
}

QString SpreadsheetReader::decodeText(const QByteArray& bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        return utf8OrWindows1252(QByteArrayView(bytes).sliced(3));
    if (startsWith(bytes, "\xFF\xFE"))
        return utf16(bytes, true);
    if (startsWith(bytes, "\xFE\xFF"))
        return utf16(bytes, false);
    return utf8OrWindows1252(bytes);
}

QList<QStringList> SpreadsheetReader::parseCsv(const QString& text) {
    return CsvReader::parse(text);
}

QString SpreadsheetReader::baseName(const QString& fileName) {
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    QString name = fileName.mid(slash + 1);
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0)
        name.truncate(dot);
    return name.isEmpty() ? QStringLiteral("Sheet 1") : name;
}
