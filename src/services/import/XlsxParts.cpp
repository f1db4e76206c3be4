#include "services/import/XlsxParts.h"

#include "services/import/ImportValues.h"

#include <QDateTime>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

using Token = QXmlStreamReader::TokenType;

QString attribute(const QXmlStreamAttributes& attributes, QStringView name) {
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.qualifiedName() == name)
            return a.value().toString();
    }
    return {};
}

bool hasAttribute(const QXmlStreamAttributes& attributes, QStringView name) {
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.qualifiedName() == name)
            return true;
    }
    return false;
}

std::optional<qint64> integerOf(QStringView text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A decimal number in the usual written forms: optional sign, digits with an optional fraction
// and exponent, or NaN and Infinity. Matched by hand, then converted with from_chars.
std::optional<double> numberOf(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    const QStringView body = text.sliced(i);
    if (body == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (body == u"Infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    const auto digitsFrom = [&](qsizetype from) {
        qsizetype k = from;
        while (k < n && text[k] >= u'0' && text[k] <= u'9')
            ++k;
        return k;
    };
    qsizetype k = digitsFrom(i);
    const qsizetype intDigits = k - i;
    qsizetype fractionDigits = 0;
    if (k < n && text[k] == u'.') {
        const qsizetype end = digitsFrom(k + 1);
        fractionDigits = end - k - 1;
        k = end;
    }
    if (intDigits + fractionDigits == 0)
        return std::nullopt;
    if (k < n && (text[k] == u'e' || text[k] == u'E')) {
        qsizetype e = k + 1;
        if (e < n && (text[e] == u'+' || text[e] == u'-'))
            ++e;
        const qsizetype end = digitsFrom(e);
        if (end == e)
            return std::nullopt;
        k = end;
    }
    if (k != n)
        return std::nullopt;

    // Every character left is an ASCII digit, sign, point or exponent letter; most numbers fit the
    // buffer on the stack.
    const qsizetype length = body.size();
    std::string longForm;
    char shortForm[64];
    char* form = shortForm;
    if (length > qsizetype(sizeof shortForm)) {
        longForm.resize(size_t(length));
        form = longForm.data();
    }
    for (qsizetype c = 0; c < length; ++c)
        form[c] = char(body[c].unicode());
    const std::string_view view(form, size_t(length));
    double value = 0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double: infinity when the magnitude is large, zero when it is tiny.
        const bool tiny = view.find("e-") != std::string_view::npos ||
                          view.find("E-") != std::string_view::npos ||
                          view.find_first_of("123456789") > view.find('.');
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc() || end != view.data() + view.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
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
        if (rel != byId.cend() && rel->type.endsWith(typeSuffix))
            return &*rel;
    }
    return nullptr;
}

XlsxRelationships XlsxParts::relationships(XlsxPart& part) {
    XlsxRelationships result;
    for (Token token = part.next(); token != Token::EndDocument; token = part.next()) {
        if (token != Token::StartElement || part.localName() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = part.xml().attributes();
        if (!hasAttribute(attributes, u"Id") || !hasAttribute(attributes, u"Target"))
            continue;
        // External targets (web addresses, other files) are never followed.
        if (attribute(attributes, u"TargetMode") == u"External")
            continue;
        const QString id = attribute(attributes, u"Id");
        if (!result.byId.contains(id))
            result.ids.append(id);
        result.byId.insert(id, {attribute(attributes, u"Type"), attribute(attributes, u"Target")});
    }
    return result;
}

qsizetype XlsxSharedStrings::append(QStringView escaped) {
    qsizetype length = escaped.size();
    if (escaped.contains(QLatin1String("_x"))) {
        const QString unescaped = XlsxParts::unescape(escaped.toString());
        length = unescaped.size();
        m_text += unescaped.toUtf8();
    } else {
        m_text += escaped.toUtf8();
    }
    m_ends.append(quint32(m_text.size()));
    return length;
}

void XlsxSharedStrings::squeeze() {
    m_text.squeeze();
    m_ends.squeeze();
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
    XlsxSharedStrings strings;
    QString current;
    bool inSi = false;
    bool inT = false;
    int phoneticDepth = 0;
    for (Token token = part.next(); token != Token::EndDocument; token = part.next()) {
        if (token == Token::StartElement) {
            const QStringView name = part.localName();
            if (name == u"si") {
                inSi = true;
                // Emptied but not freed: the next string is built in the same room.
                current.truncate(0);
            } else if (name == u"t" && inSi) {
                inT = true;
            } else if (name == u"rPh") {
                ++phoneticDepth;
            }
        } else if (token == Token::EndElement) {
            const QStringView name = part.localName();
            if (name == u"si" && inSi) {
                if (strings.size() >= limits.sharedStringCount)
                    throw XlsxDamaged{};
                budget.takeCharacters(strings.append(current));
                budget.takeSteps(SheetLimits::stepsPerSharedString);
                inSi = false;
                inT = false;
            } else if (name == u"t") {
                inT = false;
            } else if (name == u"rPh") {
                phoneticDepth = std::max(0, phoneticDepth - 1);
            }
        } else if (token == Token::Characters && inT && phoneticDepth == 0) {
            current.append(part.xml().text());
            if (current.size() > limits.sharedStringLength)
                throw XlsxDamaged{};
        }
    }
    strings.squeeze();
    return strings;
}

QList<XlsxDateKind> XlsxParts::styles(XlsxPart& part) {
    // Each custom code is read once, however many cell formats name it.
    QHash<qint64, XlsxDateKind> customKinds;
    QList<qint64> formatIds;
    bool inCellXfs = false;
    for (Token token = part.next(); token != Token::EndDocument; token = part.next()) {
        if (token == Token::StartElement) {
            const QStringView name = part.localName();
            if (name == u"numFmt") {
                const QXmlStreamAttributes attributes = part.xml().attributes();
                if (const std::optional<qint64> id = integerOf(attribute(attributes, u"numFmtId")))
                    customKinds.insert(*id, kindOfCode(attribute(attributes, u"formatCode")));
            } else if (name == u"cellXfs") {
                inCellXfs = true;
            } else if (name == u"xf" && inCellXfs) {
                formatIds.append(integerOf(attribute(part.xml().attributes(), u"numFmtId")).value_or(0));
            }
        } else if (token == Token::EndElement && part.localName() == u"cellXfs") {
            inCellXfs = false;
        }
    }

    QList<XlsxDateKind> kinds;
    kinds.reserve(formatIds.size());
    for (const qint64 id : formatIds) {
        if (const auto custom = customKinds.constFind(id); custom != customKinds.cend())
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

CellValue XlsxParts::value(CellType type, qint64 style, const QString& valueText, const QString& inlineText,
                           const XlsxWorkbookData& workbook) {
    const QString trimmedValue = valueText.trimmed();
    switch (type) {
    case CellType::sharedString: {
        const std::optional<qint64> index = integerOf(trimmedValue);
        if (!index || *index < 0 || *index >= workbook.sharedStrings.size())
            return std::monostate{};
        return workbook.sharedStrings.at(*index);
    }
    case CellType::inlineString:
        return unescape(inlineText);
    case CellType::formulaString:
        return unescape(valueText);
    case CellType::flag:
        return trimmedValue == u"1" || trimmedValue.toLower() == u"true";
    case CellType::error:
        return trimmedValue;
    case CellType::date:
        if (const std::optional<QDate> date = isoDate(trimmedValue))
            return CellDate(*date);
        return trimmedValue;
    case CellType::number:
        break;
    }

    if (trimmedValue.isEmpty()) {
        if (inlineText.isEmpty())
            return std::monostate{};
        return unescape(inlineText);
    }
    const std::optional<double> number = numberOf(trimmedValue);
    if (!number)
        return trimmedValue;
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

CellValue XlsxParts::keptValue(CellType type, qint64 style, const QString& valueText,
                               const QString& inlineText, const XlsxWorkbookData& workbook) {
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

std::optional<qint64> XlsxParts::columnOf(QStringView reference) {
    constexpr qint64 farBeyond = 1'000'000;
    qint64 number = 0;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        const char16_t c = reference[i].unicode();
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

QString XlsxParts::unescape(const QString& text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    qsizetype last = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += QStringView(text).sliced(last, m.capturedStart() - last);
        result += QChar(char16_t(m.capturedView(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    result += QStringView(text).sliced(last);
    return result;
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

QList<SheetRow> XlsxParts::rows(XlsxPart& part, const XlsxWorkbookData& workbook, const XlsxLimits& limits,
                                SheetBudget& budget) {
    QList<SheetRow> rows;
    qint64 filledRow = -1;
    qsizetype rowCells = 0;
    qint64 rowIndex = -1;
    bool ordered = true;
    qint64 nextColumn = 0;
    qint64 column = 0;
    CellType type = CellType::number;
    qint64 style = -1;
    bool cellOpen = false;
    bool cellKept = false;
    qint64 cellStart = 0;
    bool inV = false;
    bool inIs = false;
    bool inT = false;
    int phoneticDepth = 0;
    QString valueText;
    QString inlineText;
    qint64 madeTaken = workbook.sharedStrings.charactersMade();

    for (Token token = part.next(); token != Token::EndDocument; token = part.next()) {
        if (token == Token::StartElement) {
            const QStringView name = part.localName();
            if (name == u"c") {
                budget.takeSteps(1);
                const QXmlStreamAttributes attributes = part.xml().attributes();
                const QXmlStreamAttribute* typeAttribute = nullptr;
                const QXmlStreamAttribute* styleAttribute = nullptr;
                for (const QXmlStreamAttribute& a : attributes) {
                    const QStringView attributeName = a.qualifiedName();
                    if (attributeName == u"r") {
                        if (const std::optional<qint64> c = columnOf(a.value()))
                            nextColumn = *c;
                    } else if (attributeName == u"t") {
                        typeAttribute = &a;
                    } else if (attributeName == u"s") {
                        styleAttribute = &a;
                    }
                }
                column = nextColumn;
                nextColumn = std::min(nextColumn + 1, maxColumns + 1);
                // A cell right of the columns kept is parsed past, its value never gathered.
                cellKept = column >= 0 && column < maxColumns;
                type = cellKept && typeAttribute ? typeOf(typeAttribute->value()) : CellType::number;
                style = -1;
                if (cellKept && styleAttribute)
                    style = integerOf(styleAttribute->value()).value_or(-1);
                // Emptied but not freed: every cell's text is gathered in the same room.
                valueText.truncate(0);
                inlineText.truncate(0);
                cellOpen = true;
                cellStart = part.offset();
            } else if (name == u"v") {
                inV = cellOpen && cellKept;
            } else if (name == u"is") {
                inIs = cellOpen && cellKept;
            } else if (name == u"t") {
                inT = inIs;
            } else if (name == u"rPh") {
                ++phoneticDepth;
            } else if (name == u"row") {
                const std::optional<qint64> r = integerOf(attribute(part.xml().attributes(), u"r"));
                // Clamped so that no row number, however large, wraps round onto a real row.
                const qint64 next =
                    std::clamp<qint64>(r ? std::max<qint64>(*r, 0) - 1 : rowIndex + 1, -1, maxRows);
                ordered = ordered && next > rowIndex;
                rowIndex = next;
                nextColumn = 0;
                // Rows stand in ascending order, so nothing after the first row past the last one kept
                // can be kept either: the rest of the part is left unread. A part whose rows were out of
                // order before is read to its end, so that none of its rows is lost.
                if (rowIndex >= maxRows && ordered)
                    break;
            }
        } else if (token == Token::EndElement) {
            const QStringView name = part.localName();
            if (name == u"c") {
                // A self-closing <c/> ends where it began; it holds no value, not even a flag.
                const bool selfClosing = part.offset() == cellStart;
                bool stored = false;
                if (cellOpen && cellKept && !selfClosing && rowIndex >= 0 && rowIndex < maxRows) {
                    CellValue cell = keptValue(type, style, valueText, inlineText, workbook);
                    // A shared string named for the first time was made and told blank or not.
                    if (const qint64 made = workbook.sharedStrings.charactersMade(); made > madeTaken) {
                        budget.takeSteps((made - madeTaken) / SheetLimits::bytesPerStep +
                                         SheetLimits::stepsPerStringMade);
                        madeTaken = made;
                    }
                    const QString* text = std::get_if<QString>(&cell);
                    if (!std::holds_alternative<std::monostate>(cell)) {
                        if (rows.size() <= rowIndex) {
                            budget.takeCells(rowIndex + 1 - rows.size());
                            rows.resize(rowIndex + 1);
                        }
                        budget.takeCells(1);
                        // A shared string's text is counted once, with the list that holds it.
                        if (text && type != CellType::sharedString) {
                            budget.takeCharacters(text->size());
                            budget.takeSteps(SheetLimits::stepsPerOwnText +
                                             text->size() / SheetLimits::bytesPerStep);
                        }
                        if (filledRow != rowIndex) {
                            // A row is done with once the cells move on: it gives back its spare
                            // room. The next one is given room for as many cells at once.
                            if (filledRow >= 0) {
                                rowCells = rows[filledRow].storedCount();
                                rows[filledRow].squeeze();
                            }
                            if (rows[rowIndex].isEmpty()) {
                                budget.takeSteps(SheetLimits::stepsPerRowStarted);
                                rows[rowIndex].reserve(rowCells);
                            }
                            filledRow = rowIndex;
                        }
                        rows[rowIndex].set(column, std::move(cell));
                        stored = true;
                    }
                }
                if (cellOpen && !stored)
                    budget.takeSteps(SheetLimits::stepsPerDroppedCell);
                cellOpen = false;
                inV = inIs = inT = false;
            } else if (name == u"v") {
                inV = false;
            } else if (name == u"is") {
                inIs = false;
                inT = false;
            } else if (name == u"t") {
                inT = false;
            } else if (name == u"rPh") {
                phoneticDepth = std::max(0, phoneticDepth - 1);
            }
        } else if (token == Token::Characters) {
            if (inV)
                valueText.append(part.xml().text());
            else if (inT && phoneticDepth == 0)
                inlineText.append(part.xml().text());
            if (valueText.size() > limits.sharedStringLength || inlineText.size() > limits.sharedStringLength)
                throw XlsxDamaged{};
        }
    }
    if (filledRow >= 0)
        rows[filledRow].squeeze();
    // The list of rows keeps its spare room: squeezing it would copy every row slot just when the
    // read holds the most memory, for at most a few bytes a row.
    return rows;
}
