#include "services/import/XlsxParts.h"

#include "services/import/ImportValues.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

std::optional<qint64> integerOfText(QStringView text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool isAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

std::string_view asciiTrimmed(std::string_view text) {
    while (!text.empty() && isAsciiBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// UTF-8 decoded as QString::fromUtf8 decodes it (malformed sequences become U+FFFD), and trimmed when
// asked, into a string with no room past its characters. fromUtf8 gives a string room for a unit per
// byte and trimming keeps that room, so a cell of a dozen three-byte characters would hold three times
// what it needs for as long as the table is kept.
QString textOf(std::string_view utf8, bool trim = false) {
    // ASCII, the most of what a sheet holds, is a unit a byte, its blanks those QString trims.
    if (isAscii(utf8)) {
        const std::string_view ascii = trim ? asciiTrimmed(utf8) : utf8;
        return QString::fromLatin1(ascii.data(), qsizetype(ascii.size()));
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QVarLengthArray<QChar, 256> units(decoder.requiredSpace(qsizetype(utf8.size())));
    const QChar* end =
        decoder.appendToBuffer(units.data(), QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    const QStringView text(units.data(), end - units.data());
    return (trim ? text.trimmed() : text).toString();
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
    const size_t integerStart = i;
    size_t k = digitsFrom(i);
    const size_t integerEnd = k;
    size_t fractionStart = k;
    size_t fractionEnd = k;
    if (k < n && text[k] == '.') {
        fractionStart = k + 1;
        fractionEnd = digitsFrom(fractionStart);
        k = fractionEnd;
    }
    if (integerEnd - integerStart + fractionEnd - fractionStart == 0)
        return std::nullopt;
    // The exponent as written, held within bounds far past any a double reaches.
    constexpr qint64 farExponent = 1'000'000;
    qint64 exponent = 0;
    if (k < n && (text[k] == 'e' || text[k] == 'E')) {
        size_t e = k + 1;
        const bool negativeExponent = e < n && text[e] == '-';
        if (e < n && (text[e] == '+' || text[e] == '-'))
            ++e;
        const size_t end = digitsFrom(e);
        if (end == e)
            return std::nullopt;
        for (size_t d = e; d < end; ++d)
            exponent = std::min(exponent * 10 + (text[d] - '0'), farExponent);
        if (negativeExponent)
            exponent = -exponent;
        k = end;
    }
    if (k != n)
        return std::nullopt;
    const std::string_view body = text.substr(i);
    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double one way or the other: the place of the first digit that is not 0 tells
        // which. A number at least 1 is too large for a double and is not a number; one below 1 is
        // too small, and is 0.
        const std::string_view integer = text.substr(integerStart, integerEnd - integerStart);
        const std::string_view fraction = text.substr(fractionStart, fractionEnd - fractionStart);
        qint64 place = 0;
        if (const size_t first = integer.find_first_not_of('0'); first != std::string_view::npos)
            place = qint64(integer.size() - first);
        else if (const size_t nonZero = fraction.find_first_not_of('0'); nonZero != std::string_view::npos)
            place = -qint64(nonZero);
        if (place + exponent > 0)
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
    const QByteArray suffix = typeSuffix.toUtf8();
    for (const First& first : firsts) {
        if (first.typeSuffix == suffix)
            return first.rel ? &*first.rel : nullptr;
    }
    return nullptr;
}

XlsxRelationships XlsxParts::relationships(XlsxPart& part, const QSet<QByteArray>& ids,
                                           const QStringList& typeSuffixes, SheetBudget& budget) {
    struct Reader final : XmlEvents {
        Reader(const QSet<QByteArray>& wanted, SheetBudget& work)
            : ids(wanted)
            , budget(work) {}

        void startElement(std::string_view name, const XmlAttributes& attributes) override {
            if (xmlLocalName(name) != "Relationship")
                return;
            budget.takeSteps(1);
            const char* id = nullptr;
            const char* target = nullptr;
            const char* type = "";
            bool external = false;
            for (const auto& a : attributes) {
                const std::string_view attributeName = a.name();
                if (attributeName == "Id")
                    id = a.value().data();
                else if (attributeName == "Target")
                    target = a.value().data();
                else if (attributeName == "Type")
                    type = a.value().data();
                else if (attributeName == "TargetMode")
                    external = a.value() == "External";
            }
            if (!id || !target)
                return;
            const std::string_view idBytes(id);
            const std::string_view typeBytes(type);
            const QByteArray key = QByteArray::fromRawData(id, qsizetype(idBytes.size()));
            // External targets (web addresses, other files) are kept so that a sheet naming one is
            // known for what it is, and never followed.
            if (ids.contains(key))
                result.byId.insert(QString::fromUtf8(key), kept(type, target, external));
            for (XlsxRelationships::First& first : result.firsts) {
                const bool matches =
                    !external && typeBytes.ends_with(std::string_view(first.typeSuffix.constData(),
                                                                      size_t(first.typeSuffix.size())));
                if (first.rel && first.id == key) {
                    // The id named again: what it now names replaces what it named.
                    if (matches)
                        first.rel = kept(type, target, external);
                    else
                        first.rel.reset();
                } else if (!first.rel && matches) {
                    first.id = QByteArray(id, qsizetype(idBytes.size()));
                    first.rel = kept(type, target, external);
                }
            }
        }
        void endElement(std::string_view, bool) override {}
        void text(std::string_view) override {}

        XlsxRel kept(const char* type, const char* target, bool external) {
            XlsxRel rel{QString::fromUtf8(type), QString::fromUtf8(target), external};
            budget.takeTextMemory(rel.type);
            budget.takeTextMemory(rel.target);
            return rel;
        }

        const QSet<QByteArray>& ids;
        SheetBudget& budget;
        XlsxRelationships result;
    } reader(ids, budget);
    for (const QString& suffix : typeSuffixes)
        reader.result.firsts.append({suffix.toUtf8(), {}, std::nullopt});
    part.read(reader);
    return std::move(reader.result);
}

qsizetype XlsxSharedStrings::append(std::string_view escaped) {
    if (escaped.find("_x") != std::string_view::npos) {
        m_unescaped.clear();
        XlsxParts::unescape(escaped, m_unescaped);
        escaped = m_unescaped;
    }
    m_text.append(escaped.data(), qsizetype(escaped.size()));
    m_ends.append(quint32(m_text.size()));
    return qsizetype(utf8Characters(escaped));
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
        QString text = textOf(std::string_view(m_text.constData() + begin, size_t(m_ends.at(index) - begin)));
        m_madeBlank.append(std::all_of(text.cbegin(), text.cend(), &ImportValues::isBlank));
        m_charactersMade += text.size();
        m_bytesMade += SheetLimits::textBytes(text.capacity()) + qint64(sizeof(QString) + sizeof(bool));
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
                current.clear();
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
                    SheetBudget::refuseTooLarge();
                const qint64 held = strings.bytesHeld();
                budget.takeCharacters(strings.append(current.view()));
                budget.takeMemory(strings.bytesHeld() - held);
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
            current.append(piece, limits.sharedStringLength);
        }

        const XlsxLimits& limits;
        SheetBudget& budget;
        XlsxSharedStrings strings;
        XmlText current;
        bool inSi = false;
        bool inT = false;
        int phoneticDepth = 0;
    } reader(limits, budget);
    part.read(reader);
    reader.strings.squeeze();
    return std::move(reader.strings);
}

QList<XlsxDateKind> XlsxParts::styles(XlsxPart& part, SheetBudget& budget) {
    struct Reader final : XmlEvents {
        explicit Reader(SheetBudget& work)
            : budget(work) {}

        void startElement(std::string_view qualified, const XmlAttributes& attributes) override {
            const std::string_view name = xmlLocalName(qualified);
            if (name == "numFmt") {
                if (const std::optional<qint64> id = integerOf(attributes.value("numFmtId"))) {
                    const char* code = attributes.value("formatCode");
                    budget.takeSteps(SheetLimits::stepsPerOwnText);
                    customKinds.insert(*id, kindOfCode(code ? code : "", &budget));
                }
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

        SheetBudget& budget;
        // Each custom code is read once, however many cell formats name it.
        QHash<qint64, XlsxDateKind> customKinds;
        QList<qint64> formatIds;
        bool inCellXfs = false;
    } reader(budget);
    part.read(reader);

    // Each cell format is looked up once more.
    budget.takeSteps(reader.formatIds.size());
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

namespace {

// A format code as its passes read it. Its bytes are read here alone, each counted as it is read, and
// the count is taken from the budget a check's worth at a time: the work charged is the work done,
// however a pass looks, and a stop lands within a check however long the code.
class CodeBytes {
public:
    CodeBytes(std::string_view code, SheetBudget* budget)
        : m_bytes(code)
        , m_budget(budget) {}

    [[nodiscard]] size_t size() const { return m_bytes.size(); }
    [[nodiscard]] char at(size_t i) {
        if (++m_looked == bytesPerTake)
            take();
        return m_bytes[i];
    }
    void put(size_t i, char c) { m_bytes[i] = c; }
    void resize(size_t size) { m_bytes.resize(size); }
    // Takes the rest: the bytes looked at since the last check's worth.
    void take() {
        if (m_budget)
            m_budget->takeSteps(m_looked / SheetLimits::bytesPerStep);
        m_looked = 0;
    }

private:
    static constexpr qint64 bytesPerTake = SheetBudget::stepsPerCheck * SheetLimits::bytesPerStep;

    std::string m_bytes;
    SheetBudget* m_budget;
    qint64 m_looked = 0;
};

// Takes out of `code` every section from `open` to the next `close`, looking at each byte once: a
// section is kept as it is written until its close comes, and dropped then. An opening never closed
// is followed by no close, so it stays with everything after it, openings included, as a search for
// its close from each of them would leave it, at the cost of one look a byte however they nest.
void removeSections(CodeBytes& code, char open, char close) {
    constexpr size_t none = std::string::npos;
    size_t kept = 0;
    size_t opened = none;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code.at(i);
        if (opened != none && c == close) {
            kept = opened;
            opened = none;
            continue;
        }
        if (opened == none && c == open)
            opened = kept;
        code.put(kept++, c);
    }
    code.resize(kept);
}

} // namespace

XlsxDateKind XlsxParts::kindOfCode(std::string_view formatCode, SheetBudget* budget) {
    // Three passes, each over what the one before left: quoted literals out, then a backslash with
    // the character after it, then bracketed sections (colours, conditions, locales). Only ASCII
    // letters and marks decide, so the code is read as bytes: a backslash before a character of
    // several bytes leaves only bytes that decide nothing. Every pass looks at each byte once.
    CodeBytes code(formatCode, budget);
    removeSections(code, '"', '"');
    size_t kept = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code.at(i);
        if (c == '\\' && i + 1 < code.size() && code.at(i + 1) != '\n')
            ++i;
        else
            code.put(kept++, c);
    }
    code.resize(kept);
    removeSections(code, '[', ']');
    // The first section, before any ";", decides.
    bool day = false;
    bool year = false;
    bool month = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code.at(i);
        if (c == ';')
            break;
        day = day || c == 'd' || c == 'D';
        year = year || c == 'y' || c == 'Y';
        month = month || c == 'm' || c == 'M';
    }
    code.take();
    if (day)
        return XlsxDateKind::day;
    if (!year)
        return XlsxDateKind::none;
    return month ? XlsxDateKind::month : XlsxDateKind::day;
}

std::optional<qint64> XlsxParts::integerOf(std::string_view text) {
    const std::string_view digits = asciiTrimmed(text);
    qint64 value = 0;
    const char* begin = digits.data();
    if (!digits.empty() && digits.front() == '+')
        ++begin;
    const auto [end, ec] = std::from_chars(begin, digits.data() + digits.size(), value);
    if (ec == std::errc() && end == digits.data() + digits.size() && end != begin)
        return value;
    if (isAscii(text))
        return std::nullopt;
    return integerOfText(QStringView(textOf(text)));
}

std::optional<qint64> XlsxParts::integerOf(const char* text) {
    return text ? integerOf(std::string_view(text)) : std::nullopt;
}

XlsxParts::CellType XlsxParts::typeOf(std::string_view attribute) {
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

namespace {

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
        // A flag cell without a value holds nothing, as one written <c t="b"/> does.
        const QString trimmed = textOf(valueText, true);
        if (trimmed.isEmpty())
            return std::monostate{};
        return trimmed == u"1" || trimmed.toLower() == u"true";
    }
    case CellType::error:
        return textOf(valueText, true);
    case CellType::date: {
        const QString trimmed = textOf(valueText, true);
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
        const QString trimmed = textOf(valueText, true);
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
