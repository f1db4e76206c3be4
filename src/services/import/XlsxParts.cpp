#include "services/import/XlsxParts.h"

#include "services/import/ImportValues.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::optional<qint64> integerOf(QStringView text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool isAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view asciiTrimmed(std::string_view text) {
    while (!text.empty() && isAsciiBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

QString textOf(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// A whole number written in ASCII digits with an optional sign and blanks around it; other writings
// (blanks of other kinds around it) are read as QString reads them.
std::optional<qint64> integerOf(std::string_view text) {
    const std::string_view digits = asciiTrimmed(text);
    qint64 value = 0;
    const char* begin = digits.data();
    if (!digits.empty() && digits.front() == '+')
        ++begin;
    const auto [end, ec] = std::from_chars(begin, digits.data() + digits.size(), value);
    if (ec == std::errc() && end == digits.data() + digits.size() && end != begin)
        return value;
    if (std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; }))
        return std::nullopt;
    return integerOf(QStringView(textOf(text)));
}

std::optional<qint64> integerOf(const char* text) {
    return text ? integerOf(std::string_view(text)) : std::nullopt;
}

QString attributeText(const XmlAttributes& attributes, std::string_view name) {
    const char* value = attributes.value(name);
    return value ? QString::fromUtf8(value) : QString();
}

// A decimal number in the usual written forms: optional sign, digits with an optional fraction and
// exponent, matched by hand and converted with from_chars. Not-a-number and the infinities are not
// numbers, nor is a value beyond what a double holds; one too small for it is 0.
std::optional<double> numberOf(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const auto digitsFrom = [&](size_t from) {
        size_t k = from;
        while (k < n && text[k] >= '0' && text[k] <= '9')
            ++k;
        return k;
    };
    size_t k = digitsFrom(i);
    const size_t intDigits = k - i;
    size_t fractionDigits = 0;
    if (k < n && text[k] == '.') {
        const size_t end = digitsFrom(k + 1);
        fractionDigits = end - k - 1;
        k = end;
    }
    if (intDigits + fractionDigits == 0)
        return std::nullopt;
    if (k < n && (text[k] == 'e' || text[k] == 'E')) {
        size_t e = k + 1;
        if (e < n && (text[e] == '+' || text[e] == '-'))
            ++e;
        const size_t end = digitsFrom(e);
        if (end == e)
            return std::nullopt;
        k = end;
    }
    if (k != n)
        return std::nullopt;
    const std::string_view body = text.substr(i);
    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range) {
        const bool tiny = body.find("e-") != std::string_view::npos ||
                          body.find("E-") != std::string_view::npos ||
                          body.find_first_of("123456789") > body.find('.');
        if (!tiny)
            return std::nullopt;
        value = 0.0;
    } else if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<double> numberOf(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
    }
    const QByteArray ascii = text.toLatin1();
    return numberOf(std::string_view(ascii.constData(), size_t(ascii.size())));
}

// A cell text of type "d": an ISO 8601 date or date-time; one with a zone designator is taken in
// universal time, one without keeps its own calendar date.
std::optional<QDate> isoDate(const QString& text) {
    if (text.size() == 10)
        return QDate::fromString(text, Qt::ISODate).isValid()
                   ? std::optional(QDate::fromString(text, Qt::ISODate))
                   : std::nullopt;
    const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
    if (!dateTime.isValid())
        return std::nullopt;
    if (dateTime.timeSpec() == Qt::LocalTime)
        return QDate::fromString(text.left(10), Qt::ISODate);
    return dateTime.toUTC().date();
}

} // namespace

const XlsxRel* XlsxRelationships::firstOfType(QStringView typeSuffix) const {
    for (const QString& id : ids) {
        const auto rel = byId.constFind(id);
        if (rel != byId.cend() && !rel->external && rel->type.endsWith(typeSuffix))
            return &*rel;
    }
    return nullptr;
}

XlsxRelationships XlsxParts::relationships(XlsxPart& part) {
    struct Reader final : XmlEvents {
        void startElement(std::string_view name, const XmlAttributes& attributes) override {
            if (xmlLocalName(name) != "Relationship")
                return;
            const char* id = attributes.value("Id");
            const char* target = attributes.value("Target");
            if (!id || !target)
                return;
            const QString key = QString::fromUtf8(id);
            if (!result.byId.contains(key))
                result.ids.append(key);
            // External targets (web addresses, other files) are kept so that a sheet naming one is
            // known for what it is, and never followed.
            const char* mode = attributes.value("TargetMode");
            result.byId.insert(key, {attributeText(attributes, "Type"), QString::fromUtf8(target),
                                     mode && std::string_view(mode) == "External"});
        }
        void endElement(std::string_view, bool) override {}
        void text(std::string_view) override {}
        XlsxRelationships result;
    } reader;
    part.read(reader);
    return reader.result;
}

qsizetype XlsxSharedStrings::append(std::string_view escaped) {
    const qsizetype before = m_text.size();
    if (escaped.find("_x") != std::string_view::npos) {
        m_unescaped.clear();
        XlsxParts::unescape(escaped, m_unescaped);
        escaped = m_unescaped;
    }
    m_text.append(escaped.data(), qsizetype(escaped.size()));
    m_ends.append(quint32(m_text.size()));
    qsizetype characters = 0;
    for (qsizetype k = before; k < m_text.size(); ++k)
        characters += (uchar(m_text.at(k)) & 0xC0) != 0x80;
    return characters;
}

void XlsxSharedStrings::squeeze() {
    m_text.squeeze();
    m_ends.squeeze();
    m_unescaped = std::string();
}

qsizetype XlsxSharedStrings::made(qsizetype index) const {
    if (m_madeAt.isEmpty())
        m_madeAt.fill(-1, m_ends.size());
    qint32& at = m_madeAt[index];
    if (at < 0) {
        const qsizetype begin = index == 0 ? 0 : m_ends.at(index - 1);
        at = qint32(m_made.size());
        QString text = QString::fromUtf8(QByteArrayView(m_text).sliced(begin, m_ends.at(index) - begin));
        m_madeBlank.append(std::all_of(text.cbegin(), text.cend(), &ImportValues::isBlank));
        m_charactersMade += text.size();
        m_made.append(std::move(text));
    }
    return at;
}

const QString& XlsxSharedStrings::at(qsizetype index) const {
    return m_made.at(made(index));
}

bool XlsxSharedStrings::isBlank(qsizetype index) const {
    return m_madeBlank.at(made(index));
}

XlsxSharedStrings XlsxParts::sharedStrings(XlsxPart& part, const XlsxLimits& limits, SheetBudget& budget) {
    struct Reader final : XmlEvents {
        Reader(const XlsxLimits& caps, SheetBudget& work)
            : limits(caps)
            , budget(work) {}

        void startElement(std::string_view qualified, const XmlAttributes&) override {
            const std::string_view name = xmlLocalName(qualified);
            if (name == "si") {
                inSi = true;
                // Emptied but not freed: the next string is built in the same room.
                current.clear();
                currentCharacters = 0;
            } else if (name == "t" && inSi) {
                inT = true;
            } else if (name == "rPh") {
                ++phoneticDepth;
            }
        }
        void endElement(std::string_view qualified, bool) override {
            const std::string_view name = xmlLocalName(qualified);
            if (name == "si" && inSi) {
                if (strings.size() >= limits.sharedStringCount)
                    throw XlsxDamaged{};
                budget.takeCharacters(strings.append(current));
                budget.takeSteps(SheetLimits::stepsPerSharedString);
                inSi = false;
                inT = false;
            } else if (name == "t") {
                inT = false;
            } else if (name == "rPh") {
                phoneticDepth = std::max(0, phoneticDepth - 1);
            }
        }
        void text(std::string_view piece) override {
            if (!inT || phoneticDepth != 0)
                return;
            current.append(piece);
            for (const char c : piece)
                currentCharacters += (uchar(c) & 0xC0) != 0x80;
            if (currentCharacters > limits.sharedStringLength)
                throw XlsxDamaged{};
        }

        const XlsxLimits& limits;
        SheetBudget& budget;
        XlsxSharedStrings strings;
        std::string current;
        qsizetype currentCharacters = 0;
        bool inSi = false;
        bool inT = false;
        int phoneticDepth = 0;
    } reader(limits, budget);
    part.read(reader);
    reader.strings.squeeze();
    return std::move(reader.strings);
}

QList<XlsxDateKind> XlsxParts::styles(XlsxPart& part) {
    struct Reader final : XmlEvents {
        void startElement(std::string_view qualified, const XmlAttributes& attributes) override {
            const std::string_view name = xmlLocalName(qualified);
            if (name == "numFmt") {
                if (const std::optional<qint64> id = integerOf(attributes.value("numFmtId")))
                    customKinds.insert(*id, kindOfCode(attributeText(attributes, "formatCode")));
            } else if (name == "cellXfs") {
                inCellXfs = true;
            } else if (name == "xf" && inCellXfs) {
                formatIds.append(integerOf(attributes.value("numFmtId")).value_or(0));
            }
        }
        void endElement(std::string_view qualified, bool) override {
            if (xmlLocalName(qualified) == "cellXfs")
                inCellXfs = false;
        }
        void text(std::string_view) override {}

        // Each custom code is read once, however many cell formats name it.
        QHash<qint64, XlsxDateKind> customKinds;
        QList<qint64> formatIds;
        bool inCellXfs = false;
    } reader;
    part.read(reader);

    QList<XlsxDateKind> kinds;
    kinds.reserve(reader.formatIds.size());
    for (const qint64 id : reader.formatIds) {
        if (const auto custom = reader.customKinds.constFind(id); custom != reader.customKinds.cend())
            kinds.append(*custom);
        else if (id == 14 || id == 15 || id == 16 || id == 22)
            kinds.append(XlsxDateKind::day);
        else if (id == 17)
            kinds.append(XlsxDateKind::month);
        else
            kinds.append(XlsxDateKind::none);
    }
    return kinds;
}

XlsxDateKind XlsxParts::kindOfCode(const QString& formatCode) {
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
    static const QRegularExpression escaped(QStringLiteral("\\\\."));
    static const QRegularExpression bracketed(QStringLiteral("\\[[^\\]]*\\]"));
    QString code = formatCode;
    code.remove(quoted).remove(escaped).remove(bracketed);
    code = code.section(u';', 0, 0).toLower();
    if (code.contains(u'd'))
        return XlsxDateKind::day;
    if (!code.contains(u'y'))
        return XlsxDateKind::none;
    return code.contains(u'm') ? XlsxDateKind::month : XlsxDateKind::day;
}

XlsxParts::CellType XlsxParts::typeOf(QStringView attribute) {
    if (attribute == u"s")
        return CellType::sharedString;
    if (attribute == u"inlineStr")
        return CellType::inlineString;
    if (attribute == u"str")
        return CellType::formulaString;
    if (attribute == u"b")
        return CellType::flag;
    if (attribute == u"e")
        return CellType::error;
    if (attribute == u"d")
        return CellType::date;
    return CellType::number;
}

namespace {

XlsxParts::CellType typeOfUtf8(std::string_view attribute) {
    using CellType = XlsxParts::CellType;
    if (attribute == "s")
        return CellType::sharedString;
    if (attribute == "inlineStr")
        return CellType::inlineString;
    if (attribute == "str")
        return CellType::formulaString;
    if (attribute == "b")
        return CellType::flag;
    if (attribute == "e")
        return CellType::error;
    if (attribute == "d")
        return CellType::date;
    return CellType::number;
}

QString unescapedText(std::string_view text) {
    if (text.find("_x") == std::string_view::npos)
        return textOf(text);
    std::string unescaped;
    XlsxParts::unescape(text, unescaped);
    return textOf(unescaped);
}

} // namespace

CellValue XlsxParts::value(CellType type, qint64 style, std::string_view valueText,
                           std::string_view inlineText, const XlsxWorkbookData& workbook) {
    switch (type) {
    case CellType::sharedString: {
        const std::optional<qint64> index = integerOf(valueText);
        if (!index || *index < 0 || *index >= workbook.sharedStrings.size())
            return std::monostate{};
        return workbook.sharedStrings.at(*index);
    }
    case CellType::inlineString:
        return unescapedText(inlineText);
    case CellType::formulaString:
        return unescapedText(valueText);
    case CellType::flag: {
        const QString trimmed = textOf(valueText).trimmed();
        return trimmed == u"1" || trimmed.toLower() == u"true";
    }
    case CellType::error:
        return textOf(valueText).trimmed();
    case CellType::date: {
        const QString trimmed = textOf(valueText).trimmed();
        if (const std::optional<QDate> date = isoDate(trimmed))
            return CellDate(*date);
        return trimmed;
    }
    case CellType::number:
        break;
    }

    // Most numbers are ASCII with nothing around them; any other text is trimmed as a QString is.
    std::optional<double> number = numberOf(asciiTrimmed(valueText));
    if (!number) {
        const QString trimmed = textOf(valueText).trimmed();
        if (trimmed.isEmpty()) {
            if (inlineText.empty())
                return std::monostate{};
            return unescapedText(inlineText);
        }
        number = numberOf(trimmed);
        if (!number)
            return trimmed;
    }
    const XlsxDateKind kind =
        style >= 0 && style < workbook.dateKinds.size() ? workbook.dateKinds.at(style) : XlsxDateKind::none;
    if (kind != XlsxDateKind::none) {
        if (const std::optional<QDate> date = fromSerial(workbook.date1904, *number))
            return CellDate(*date, kind == XlsxDateKind::day);
    }
    if (*number == std::trunc(*number) && std::fabs(*number) < 9007199254740992.0)
        return qint64(*number);
    return *number;
}

CellValue XlsxParts::keptValue(CellType type, qint64 style, std::string_view valueText,
                               std::string_view inlineText, const XlsxWorkbookData& workbook) {
    if (type == CellType::sharedString) {
        const std::optional<qint64> index = integerOf(valueText);
        if (!index || *index < 0 || *index >= workbook.sharedStrings.size() ||
            workbook.sharedStrings.isBlank(*index))
            return std::monostate{};
        return workbook.sharedStrings.at(*index);
    }
    CellValue cell = value(type, style, valueText, inlineText, workbook);
    // The cell's own text, no longer than what was read for it.
    if (const QString* text = std::get_if<QString>(&cell);
        text && std::all_of(text->cbegin(), text->cend(), &ImportValues::isBlank))
        return std::monostate{};
    return cell;
}

std::optional<QDate> XlsxParts::fromSerial(bool date1904, double serial) {
    if (!std::isfinite(serial) || serial < 1 || serial > 2'958'465)
        return std::nullopt;
    const auto days = qint64(std::floor(serial));
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    // Serial 60 is the 29 February 1900 that never was; it reads as the 28th.
    return days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
}

namespace {

char16_t unitOf(QChar c) {
    return c.unicode();
}

char16_t unitOf(char c) {
    return uchar(c);
}

template <class Text> std::optional<qint64> columnOfText(const Text& reference) {
    constexpr qint64 farBeyond = 1'000'000;
    qint64 number = 0;
    qsizetype i = 0;
    for (; i < qsizetype(reference.size()); ++i) {
        const char16_t c = unitOf(reference[i]);
        int digit = 0;
        if (c >= u'A' && c <= u'Z')
            digit = c - u'A' + 1;
        else if (c >= u'a' && c <= u'z')
            digit = c - u'a' + 1;
        else
            break;
        number = std::min(number * 26 + digit, farBeyond);
    }
    if (i == 0)
        return std::nullopt;
    return number - 1;
}

// The code of the escape _xHHHH_ at the start of `text`, or -1.
int escapeAt(std::string_view text) {
    if (text.size() < 7 || text[0] != '_' || text[1] != 'x' || text[6] != '_')
        return -1;
    int code = 0;
    for (size_t k = 2; k < 6; ++k) {
        const char c = text[k];
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

void appendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | code >> 18);
        out += char(0x80 | (code >> 12 & 0x3F));
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

std::optional<qint64> XlsxParts::columnOf(QStringView reference) {
    return columnOfText(reference);
}

std::optional<qint64> XlsxParts::columnOf(std::string_view reference) {
    return columnOfText(reference);
}

QString XlsxParts::unescape(const QString& text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (text.at(i) == u'_' && i + 7 <= n) {
            const QByteArray ascii = QStringView(text).sliced(i, 7).toLatin1();
            if (const int code = escapeAt(std::string_view(ascii.constData(), 7)); code >= 0) {
                result += QChar(char16_t(code));
                i += 7;
                continue;
            }
        }
        result += text.at(i++);
    }
    return result;
}

void XlsxParts::unescape(std::string_view text, std::string& out) {
    out.reserve(out.size() + text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t underscore = text.find('_', i);
        if (underscore == std::string_view::npos) {
            out.append(text.substr(i));
            return;
        }
        out.append(text.substr(i, underscore - i));
        i = underscore;
        const int code = escapeAt(text.substr(i));
        if (code < 0) {
            out += '_';
            ++i;
            continue;
        }
        i += 7;
        if (code >= 0xD800 && code <= 0xDBFF) {
            const int low = escapeAt(text.substr(i));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(0x10000 + (char32_t(code - 0xD800) << 10) + char32_t(low - 0xDC00), out);
                i += 7;
                continue;
            }
        }
        appendUtf8(code >= 0xD800 && code <= 0xDFFF ? U'\uFFFD' : char32_t(code), out);
    }
}

QString XlsxParts::resolve(const QString& folder, const QString& target) {
    QStringList segments;
    QString rest = target;
    if (target.startsWith(u'/'))
        rest = target.mid(1);
    else if (!folder.isEmpty())
        segments = folder.split(u'/');
    for (const QString& segment : rest.split(u'/')) {
        if (segment == u"..") {
            if (!segments.isEmpty())
                segments.removeLast();
        } else if (!segment.isEmpty() && segment != u".") {
            segments.append(segment);
        }
    }
    return segments.join(u'/');
}

QString XlsxParts::join(const QString& folder, const QString& name) {
    return folder.isEmpty() ? name : folder + u'/' + name;
}

namespace {

// A row being read: its cells and their columns as they came. While the columns only grow the row
// needs no more than appending; a cell to the left of one already there marks it unsorted, and it is
// sorted once, when the reader is done with it.
struct RowBuild {
    QList<CellValue> cells;
    QList<quint16> columns;
    bool sorted = true;
    // The reader moved on from it once, and came back to it later.
    bool left = false;
    bool revisited = false;

    void set(qint64 column, CellValue cell) {
        if (sorted && !columns.isEmpty() && column <= columns.constLast()) {
            if (column == columns.constLast()) {
                cells.last() = std::move(cell);
                return;
            }
            sorted = false;
        }
        cells.append(std::move(cell));
        columns.append(quint16(column));
    }

    // Columns ascending, a later cell of a column replacing an earlier one.
    void sort() {
        if (sorted)
            return;
        std::vector<qsizetype> order(size_t(cells.size()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return columns.at(a) < columns.at(b); });
        QList<CellValue> sortedCells;
        QList<quint16> sortedColumns;
        sortedCells.reserve(cells.size());
        sortedColumns.reserve(cells.size());
        for (size_t k = 0; k < order.size(); ++k) {
            const qsizetype at = order[k];
            if (k + 1 < order.size() && columns.at(order[k + 1]) == columns.at(at))
                continue;
            sortedCells.append(std::move(cells[at]));
            sortedColumns.append(columns.at(at));
        }
        cells = std::move(sortedCells);
        columns = std::move(sortedColumns);
        sorted = true;
    }

    void squeeze() {
        cells.squeeze();
        columns.squeeze();
    }
};

class WorksheetReader final : public XmlEvents {
public:
    WorksheetReader(const XlsxWorkbookData& workbook, const XlsxLimits& limits, SheetBudget& budget)
        : m_workbook(workbook)
        , m_limits(limits)
        , m_budget(budget)
        , m_madeTaken(workbook.sharedStrings.charactersMade()) {}

    void startElement(std::string_view qualified, const XmlAttributes& attributes) override {
        const std::string_view name = xmlLocalName(qualified);
        if (name == "c") {
            startCell(attributes);
        } else if (name == "v") {
            m_inV = m_cellOpen && m_cellKept;
        } else if (name == "is") {
            m_inIs = m_cellOpen && m_cellKept;
        } else if (name == "t") {
            m_inT = m_inIs;
        } else if (name == "rPh") {
            ++m_phoneticDepth;
        } else if (name == "row") {
            startRow(attributes);
        }
    }

    void endElement(std::string_view qualified, bool selfClosing) override {
        const std::string_view name = xmlLocalName(qualified);
        if (name == "c") {
            endCell(selfClosing);
        } else if (name == "v") {
            m_inV = false;
        } else if (name == "is") {
            m_inIs = false;
            m_inT = false;
        } else if (name == "t") {
            m_inT = false;
        } else if (name == "rPh") {
            m_phoneticDepth = std::max(0, m_phoneticDepth - 1);
        }
    }

    void text(std::string_view piece) override {
        std::string* buffer = nullptr;
        if (m_inV)
            buffer = &m_valueText;
        else if (m_inT && m_phoneticDepth == 0)
            buffer = &m_inlineText;
        if (!buffer)
            return;
        buffer->append(piece);
        // Characters as decoded are at most its bytes: only a long text is counted.
        if (qint64(buffer->size()) > m_limits.sharedStringLength) {
            qint64 characters = 0;
            for (const char c : *buffer)
                characters += (uchar(c) & 0xC0) != 0x80;
            if (characters > m_limits.sharedStringLength)
                throw XlsxDamaged{};
        }
    }

    QList<SheetRow> takeRows() {
        if (m_filledRow >= 0 && !m_rows[size_t(m_filledRow)].left)
            leaveRow(m_rows[size_t(m_filledRow)]);
        QList<SheetRow> rows;
        rows.reserve(qsizetype(m_rows.size()));
        for (RowBuild& row : m_rows) {
            if (row.revisited) {
                m_budget.takeSteps(row.cells.size());
                row.sort();
                row.squeeze();
            }
            rows.append(SheetRow::fromStored(std::move(row.cells), std::move(row.columns)));
        }
        m_rows = {};
        // The list of rows keeps no spare room it was not given: it was made at its size.
        return rows;
    }

private:
    static constexpr qint64 maxRows = SheetLimits::maxRows;
    static constexpr qint64 maxColumns = SheetLimits::maxColumns;
    using CellType = XlsxParts::CellType;

    void startRow(const XmlAttributes& attributes) {
        const std::optional<qint64> r = integerOf(attributes.value("r"));
        // Clamped so that no row number, however large, wraps round onto a real row.
        const qint64 next = std::clamp<qint64>(r ? std::max<qint64>(*r, 0) - 1 : m_rowIndex + 1, -1, maxRows);
        m_ordered = m_ordered && next > m_rowIndex;
        m_rowIndex = next;
        m_nextColumn = 0;
        // Rows stand in ascending order, so nothing after the first row past the last one kept can be
        // kept either: the rest of the part is left unread. A part whose rows were out of order before
        // is read to its end, so that none of its rows is lost.
        if (m_rowIndex >= maxRows && m_ordered)
            throw XmlEnough{};
    }

    void startCell(const XmlAttributes& attributes) {
        m_budget.takeSteps(1);
        const char* typeAttribute = nullptr;
        const char* styleAttribute = nullptr;
        for (const auto& a : attributes) {
            const std::string_view attributeName = a.name();
            if (attributeName == "r") {
                if (const std::optional<qint64> c = XlsxParts::columnOf(a.value()))
                    m_nextColumn = *c;
            } else if (attributeName == "t") {
                typeAttribute = a.value().data();
            } else if (attributeName == "s") {
                styleAttribute = a.value().data();
            }
        }
        m_column = m_nextColumn;
        m_nextColumn = std::min(m_nextColumn + 1, maxColumns + 1);
        // A cell right of the columns kept is parsed past, its value never gathered.
        m_cellKept = m_column >= 0 && m_column < maxColumns;
        m_type = m_cellKept && typeAttribute ? typeOfUtf8(typeAttribute) : CellType::number;
        m_style = m_cellKept && styleAttribute ? integerOf(styleAttribute).value_or(-1) : -1;
        // Emptied but not freed: every cell's text is gathered in the same room.
        m_valueText.clear();
        m_inlineText.clear();
        m_cellOpen = true;
    }

    void endCell(bool selfClosing) {
        // A self-closing <c/> holds no value, not even a flag.
        bool stored = false;
        if (m_cellOpen && m_cellKept && !selfClosing && m_rowIndex >= 0 && m_rowIndex < maxRows) {
            CellValue cell = XlsxParts::keptValue(m_type, m_style, m_valueText, m_inlineText, m_workbook);
            // A shared string named for the first time was made and told blank or not.
            if (const qint64 made = m_workbook.sharedStrings.charactersMade(); made > m_madeTaken) {
                m_budget.takeSteps((made - m_madeTaken) / SheetLimits::bytesPerStep +
                                   SheetLimits::stepsPerStringMade);
                m_madeTaken = made;
            }
            if (!std::holds_alternative<std::monostate>(cell)) {
                store(std::move(cell));
                stored = true;
            }
        }
        if (m_cellOpen && !stored)
            m_budget.takeSteps(SheetLimits::stepsPerDroppedCell);
        m_cellOpen = false;
        m_inV = m_inIs = m_inT = false;
    }

    void store(CellValue cell) {
        if (qint64(m_rows.size()) <= m_rowIndex) {
            m_budget.takeCells(m_rowIndex + 1 - qint64(m_rows.size()));
            m_rows.resize(size_t(m_rowIndex + 1));
        }
        m_budget.takeCells(1);
        // A shared string's text is counted once, with the list that holds it; a cell's own text was
        // parsed in its bytes and is counted here as made.
        if (const QString* text = std::get_if<QString>(&cell); text && m_type != CellType::sharedString) {
            m_budget.takeCharacters(text->size());
            m_budget.takeSteps(SheetLimits::stepsPerOwnText + text->size() / SheetLimits::bytesPerStep);
        }
        RowBuild& row = m_rows[size_t(m_rowIndex)];
        if (m_filledRow != m_rowIndex) {
            if (m_filledRow >= 0) {
                RowBuild& before = m_rows[size_t(m_filledRow)];
                m_rowCells = before.cells.size();
                if (!before.left)
                    leaveRow(before);
            }
            if (row.cells.isEmpty() && !row.left) {
                m_budget.takeSteps(SheetLimits::stepsPerRowStarted);
                // The next row is given room for as many cells as the last at once.
                row.cells.reserve(m_rowCells);
                row.columns.reserve(m_rowCells);
            } else {
                row.revisited = true;
            }
            m_filledRow = m_rowIndex;
        }
        row.set(m_column, std::move(cell));
    }

    // A row is done with once the cells move on: it is sorted and gives back its spare room. One the
    // cells come back to grows as it needs and is sorted and squeezed at the end, once.
    void leaveRow(RowBuild& row) {
        if (!row.sorted) {
            m_budget.takeSteps(row.cells.size());
            row.sort();
        }
        row.squeeze();
        row.left = true;
    }

    const XlsxWorkbookData& m_workbook;
    const XlsxLimits& m_limits;
    SheetBudget& m_budget;
    std::vector<RowBuild> m_rows;
    qint64 m_filledRow = -1;
    qsizetype m_rowCells = 0;
    qint64 m_rowIndex = -1;
    bool m_ordered = true;
    qint64 m_nextColumn = 0;
    qint64 m_column = 0;
    CellType m_type = CellType::number;
    qint64 m_style = -1;
    bool m_cellOpen = false;
    bool m_cellKept = false;
    bool m_inV = false;
    bool m_inIs = false;
    bool m_inT = false;
    int m_phoneticDepth = 0;
    std::string m_valueText;
    std::string m_inlineText;
    qint64 m_madeTaken;
};

} // namespace

QList<SheetRow> XlsxParts::rows(XlsxPart& part, const XlsxWorkbookData& workbook, const XlsxLimits& limits,
                                SheetBudget& budget) {
    WorksheetReader reader(workbook, limits, budget);
    part.read(reader);
    return reader.takeRows();
}
