/*
 * Reads single spreadsheet cells into import values with regular expressions and small tables,
 * each built once on first use. Text takes the same path throughout: it is trimmed of Unicode
 * blanks and lowercased, then matched against patterns in a fixed order, and the first pattern
 * that matches decides. Numbers found in text are normalised by numberForm and read with
 * std::from_chars, while reals are turned into display text by realText. Dates go through make,
 * which bounds the year and checks the calendar. detectDateOrder can vote on the DateOrder that
 * parseDate then takes.
 */
#include "services/import/ImportValues.h"

#include "core/AppConstants.h"
#include "core/Money.h"

#include <QRegularExpression>
#include <QSet>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// JavaScript's white space plus NEL: the blanks of pasted spreadsheet text, no-break space included.
const QString kBlankClass = QStringLiteral(
    "[\\t\\n\\x{0B}\\f\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
    "\\x{205F}\\x{3000}\\x{FEFF}]");

// Patterns are written with \s and $ as the rules state them; \s becomes the blank class above and a
// final $ becomes \z (PCRE's $ would also match before a final line break).
QRegularExpression compile(QString pattern) {
    // Rewritten as text before compiling, so each \s below matches exactly the blanks that isBlank
    // and trimmed accept rather than PCRE's own set.
    pattern.replace(QStringLiteral("\\s"), kBlankClass);
    if (pattern.endsWith(QLatin1Char('$')))
        pattern.replace(pattern.size() - 1, 1, QStringLiteral("\\z"));
    QRegularExpression re(pattern);
    re.optimize();
    Q_ASSERT(re.isValid());
    return re;
}

// Every pattern is matched against lowercased text, which is why the letter classes list only a to
// z.
struct Patterns {
    QRegularExpression blankRun = compile(QStringLiteral("\\s+"));
    // Strips one currency mark at the start together with the blanks after it, so "₹ 1,200",
    // "rs.450" and "inr 5" all lose their prefix.
    QRegularExpression currency = compile(QStringLiteral("^(₹|rs\\.?|inr|\\$)\\s*"));
    QRegularExpression slashDash = compile(QStringLiteral("\\s*/-$"));
    // A decimal comma is a single comma followed by one or two digits: "12,5" means 12.5, while
    // "1,200" has three digits after its comma, so the comma is dropped and the value is 1200.
    QRegularExpression decimalComma = compile(QStringLiteral("^[+-]?\\d+,\\d{1,2}$"));
    // Accepts "5", "5." and ".5" with an optional sign, but not a lone ".".
    QRegularExpression number = compile(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    // Two numbers joined by a plus, as a bought and a free quantity: "10+2" or "10 + 2".
    QRegularExpression quantityPlus =
        compile(QStringLiteral("^(\\d[\\d,]*(?:\\.\\d+)?)\\s*\\+\\s*(\\d[\\d,]*(?:\\.\\d+)?)$"));
    // A number with an optional trailing word such as "100 tabs". The sign is allowed so "-5" gets
    // the negative-quantity message instead of "not a number".
    QRegularExpression quantityUnit =
        compile(QStringLiteral("^([+-]?\\d[\\d,]*(?:\\.\\d+)?)\\s*([a-z'][a-z'.]*)?$"));
    QRegularExpression letterRun = compile(QStringLiteral("[a-z]+"));
    QRegularExpression digitRun = compile(QStringLiteral("\\d+"));
    // Pack sizes written as "10x10", "10 * 10" or "10×10"; packS matches "10's" and "10 s".
    QRegularExpression packTimes = compile(QStringLiteral("^\\d+\\s*[x*×]\\s*\\d+"));
    QRegularExpression packS = compile(QStringLiteral("^\\d+\\s*'?\\s*s$"));
    QRegularExpression categorySplit = compile(QStringLiteral("\\s*[/()]\\s*"));
    // Year first, with an optional tail after a space or "t", so "2027-03-05 10:30" and
    // "2027-03-05t10:30" keep only the date.
    QRegularExpression ymd = compile(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ t].*)?$"));
    QRegularExpression ym = compile(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})$"));
    QRegularExpression dmy =
        compile(QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{4}|\\d{2})(?:\\s.*)?$"));
    QRegularExpression my = compile(QStringLiteral("^(\\d{1,2})\\s*[-/.]\\s*(\\d{4}|\\d{2})$"));
    // A day with an optional ordinal suffix before a month word, e.g. "5th march 2027" or
    // "05-mar-27".
    QRegularExpression dMonY =
        compile(QStringLiteral("^(\\d{1,2})(?:st|nd|rd|th)?[-/ .,']*([a-z]{3,9})[-/ .,']*(\\d{4}|\\d{2})$"));
    // With the month word first, a four-digit year and a separator before it are required: "march
    // 5, 2027".
    QRegularExpression monDY =
        compile(QStringLiteral("^([a-z]{3,9})[-/ .,']*(\\d{1,2})(?:st|nd|rd|th)?[-/ .,']+(\\d{4})$"));
    QRegularExpression monY = compile(QStringLiteral("^([a-z]{3,9})[-/ .,']*(\\d{4}|\\d{2})$"));
    QRegularExpression compact8 = compile(QStringLiteral("^\\d{8}$"));
    // Five digits, optionally with a fraction, are taken as a date serial typed as text.
    QRegularExpression serialText = compile(QStringLiteral("^\\d{5}(\\.\\d+)?$"));
};

// Function-local statics are built once even when two threads reach them together.
const Patterns& patterns() {
    static const Patterns instance;
    return instance;
}

struct UnitGroup {
    const char* unit;
    QStringList words;
};

const std::array<UnitGroup, 9>& unitGroups() {
    // The first four groups are tried before the pack-size patterns and the last five after them.
    // So "10x10 syrup" gives Bottles, while "10x10 tab" gives Strips.
    static const std::array<UnitGroup, 9> groups{{
        {"Injections",
         {"inj", "injection", "injections", "vial", "vials", "amp", "amps", "ampoule", "ampoules", "ampule"}},
        {"Sachets", {"sachet", "sachets", "sach", "sac", "pouch", "satchet"}},
        {"Tubes", {"tube", "tubes", "cream", "crm", "gel", "oint", "ointment"}},
        {"Bottles",
         {"bottle", "bottles", "btl", "bott", "syp", "syrup", "susp", "suspension", "liquid", "liq", "drop",
          "drops", "solution", "sol", "lotion", "spray", "tonic", "jar"}},
        {"Strips", {"strip", "strips", "stp", "str"}},
        {"Boxes", {"box", "boxes", "bx", "carton", "ctn"}},
        {"Capsules", {"cap", "caps", "capsule", "capsules"}},
        {"Tablets", {"tab", "tabs", "tablet", "tablets", "tb"}},
        {"Pieces",
         {"pc",  "pcs",  "piece", "pieces", "nos",   "no",  "each",   "ea",      "unit",    "units",
          "kit", "pair", "roll",  "pack",   "packs", "pkt", "packet", "inhaler", "respule", "respules"}},
    }};
    return groups;
}

// The unit of the first group in [from, to) that holds any of the words.
std::optional<QString> byWord(const QStringList& words, size_t from, size_t to) {
    // Groups form the outer loop, so the earliest group wins, not the earliest word: "syrup cream"
    // gives Tubes because the Tubes group comes before Bottles.
    for (size_t g = from; g < to; ++g) {
        for (const QString& word : words) {
            if (unitGroups()[g].words.contains(word))
                return QString::fromLatin1(unitGroups()[g].unit);
        }
    }
    return std::nullopt;
}

struct CategoryAliases {
    QString category;
    QStringList aliases;
};

const QList<CategoryAliases>& categoryAliases() {
    // Built once from AppConstants::categories(). Each entry's aliases are its whole lowercase
    // name plus the pieces left after splitting on slashes and brackets, so a name like "A / B
    // (C)" also answers to "a", "b" and "c".
    static const QList<CategoryAliases> table = [] {
        QList<CategoryAliases> result;
        for (const QString& name : AppConstants::categories()) {
            const QString lower = name.toLower();
            QStringList aliases{lower};
            for (const QString& piece : lower.split(patterns().categorySplit, Qt::SkipEmptyParts))
                aliases.append(piece);
            result.append({name, aliases});
        }
        return result;
    }();
    return table;
}

QString collapseBlanks(const QString& text) {
    // Works on a copy; each run of blanks, line breaks included, becomes one space.
    return QString(text).replace(patterns().blankRun, QStringLiteral(" "));
}

QString quoted(const QString& t) {
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// Shortest decimal text that reads back as `x`, in JavaScript's layout: plain decimals from 1e-7 up
// to 1e21, exponent form outside; whole values of 1e15 and more keep ".0".
QString realText(double x) {
    if (std::isnan(x))
        return QStringLiteral("NaN");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    // Whole values below 1e15 print as integers, so 2.0 gives "2" and -3.0 gives "-3".
    if (x == std::trunc(x) && std::fabs(x) < 1e15)
        return QString::number(qint64(x));

    // to_chars with a format but no precision writes the shortest digits that read back as the
    // value. The sign is left out here and added at the end.
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(x),
                                         std::chars_format::scientific);
    Q_ASSERT(ec == std::errc());
    const std::string scientific(buffer.data(), end);
    const size_t ePos = scientific.find('e');
    // digits holds the k significant digits, and n is the count of digits before the decimal
    // point. For 12.5, to_chars gives "1.25e+01", so digits is "125", k is 3 and n is 2.
    std::string digits = scientific.substr(0, ePos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(scientific.substr(ePos + 1));
    const int k = int(digits.size());
    const int n = exponent + 1;

    std::string out;
    // Whole values arrive here only from 1e15 up: 1e15 gives digits "1" and n 16, so fifteen zeros
    // and ".0" are appended.
    if (k <= n && n <= 21) {
        out = digits + std::string(size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        // The 12.5 case: "12" + "." + "5".
        out = digits.substr(0, size_t(n)) + "." + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        out = "0.";
        out.append(size_t(-n), '0');
        out += digits;
    } else {
        // Outside those ranges the exponent is written with its sign and without leading zeros:
        // 1e-7 gives n -6 and "1e-7".
        out = digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1((x < 0 ? "-" : "") + out);
}

// The number text of a text cell brought into the form "[+-]digits[.digits]", or none.
std::optional<std::string> numberForm(const QString& raw) {
    const Patterns& p = patterns();
    QString t = ImportValues::trimmed(raw).toLower();
    if (t.isEmpty())
        return std::nullopt;
    // Currency first, then a trailing "/-", then every blank: "rs. 1 200/-" becomes "1 200/-",
    // then "1 200", then "1200".
    t.remove(p.currency);
    t.remove(p.slashDash);
    t.remove(p.blankRun);
    if (p.decimalComma.match(t).hasMatch())
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    else
        t.remove(QLatin1Char(','));
    if (!p.number.match(t).hasMatch())
        return std::nullopt;
    std::string form = t.toStdString();
    // std::from_chars rejects a leading plus, so it is dropped; a minus stays.
    if (!form.empty() && form.front() == '+')
        form.erase(0, 1);
    return form;
}

std::optional<double> readDouble(const std::string& form) {
    double value = 0;
    const auto [end, ec] = std::from_chars(form.data(), form.data() + form.size(), value);
    // The whole text must be consumed. A value beyond double's range sets an error code, and any
    // result that is not finite gives none.
    if (ec != std::errc() || end != form.data() + form.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<CellDate> make(int year, int month, std::optional<int> day) {
    // Years outside 2000 to 2100 and months outside 1 to 12 give none for every text form.
    if (year < 2000 || year > 2100 || month < 1 || month > 12)
        return std::nullopt;
    // A month-only date is placed on the 1st and built with false; expiryOf later moves it to the
    // month's last day.
    if (!day)
        return CellDate(QDate(year, month, 1), false);
    // QDate::isValid turns away days such as 31 April or 29 February 2027.
    if (*day < 1 || !QDate::isValid(year, month, *day))
        return std::nullopt;
    return CellDate(QDate(year, month, *day));
}

int toInt(const QString& digits) {
    return digits.toInt();
}

int yearOf(const QString& digits) {
    // Two-digit years are read as 2000 plus the number, so "27" is 2027 and "99" is 2099.
    return digits.size() == 2 ? 2000 + digits.toInt() : digits.toInt();
}

std::optional<int> monthOf(const QString& name) {
    static const std::array<const char*, 12> months{"january",   "february", "march",    "april",
                                                    "may",       "june",     "july",     "august",
                                                    "september", "october",  "november", "december"};
    // The name must have at least three letters and is matched as a prefix of a full month name:
    // "sep", "sept" and "september" all give 9. The three-letter prefixes all differ, so at most
    // one month fits.
    if (name.size() < 3)
        return std::nullopt;
    for (size_t i = 0; i < months.size(); ++i) {
        if (QLatin1String(months[i]).startsWith(name))
            return int(i) + 1;
    }
    return std::nullopt;
}

std::optional<CellDate> fromSerial(double x) {
    if (!std::isfinite(x) || x < 36526 || x >= 73051)
        return std::nullopt;
    // Days are counted from 30 December 1899; floor drops any time-of-day fraction.
    return CellDate(QDate(1899, 12, 30).addDays(qint64(std::floor(x))));
}

QuantityValue wholeQuantity(const QString& t, double x) {
    // Checks run negative, then fraction, then size, and each message quotes the cell text t: "-3"
    // is negative, "2.5" is not a whole number.
    if (x < 0)
        return {std::nullopt, QStringLiteral("Quantity %1 is negative").arg(quoted(t)), std::nullopt};
    if (x != std::floor(x))
        return {std::nullopt, QStringLiteral("Quantity %1 is not a whole number").arg(quoted(t)),
                std::nullopt};
    if (x > 10'000'000)
        return {std::nullopt, QStringLiteral("Quantity %1 is too large").arg(quoted(t)), std::nullopt};
    return {qint64(x), std::nullopt, std::nullopt};
}

QuantityValue notANumber(const QString& t) {
    return {std::nullopt, QStringLiteral("Quantity %1 is not a number").arg(quoted(t)), std::nullopt};
}

} // namespace

// Must stay the same set as kBlankClass; 0x09 to 0x0D covers tab, line feed, vertical tab, form
// feed and carriage return.
bool ImportValues::isBlank(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000 || u == 0xFEFF;
}

QString ImportValues::trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

QString ImportValues::text(const CellValue& value) {
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString& t) const { return trimmed(t); }
        QString operator()(qint64 n) const { return QString::number(n); }
        QString operator()(double x) const { return realText(x); }
        QString operator()(bool flag) const {
            return flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        }
        QString operator()(const CellDate& d) const {
            return d.hasDay() ? d.date().toString(QStringLiteral("dd/MM/yyyy"))
                              : d.date().toString(QStringLiteral("MM/yyyy"));
        }
    };
    return std::visit(Visitor{}, value);
}

std::optional<double> ImportValues::parseNumber(const CellValue& value) {
    // Whole and finite real cells are used as they are; flags, dates and empty cells give none.
    if (const qint64* whole = std::get_if<qint64>(&value))
        return double(*whole);
    if (const double* real = std::get_if<double>(&value))
        return std::isfinite(*real) ? std::optional<double>(*real) : std::nullopt;
    const QString* raw = std::get_if<QString>(&value);
    if (!raw)
        return std::nullopt;
    const std::optional<std::string> form = numberForm(*raw);
    return form ? readDouble(*form) : std::nullopt;
}

std::optional<qint64> ImportValues::parseMoney(const CellValue& value) {
    const std::optional<double> number = parseNumber(value);
    // The rupee range is checked before conversion, so a negative price or one above 10,000,000
    // gives none.
    if (!number || *number < 0 || *number > 10'000'000)
        return std::nullopt;
    // A real keeps the shortest decimal text that reads back as it: what the spreadsheet showed.
    return Money::paise(*number);
}

std::optional<qint64> ImportValues::parseWhole(const CellValue& value) {
    const std::optional<double> number = parseNumber(value);
    // Text such as "12.0" passes as 12, while "12.5", "-1" and 10,000,001 give none.
    if (!number || *number < 0 || *number != std::floor(*number) || *number > 10'000'000)
        return std::nullopt;
    return qint64(*number);
}

QuantityValue ImportValues::parseQuantity(const CellValue& value) {
    const QString t = text(value);
    // Blank cells, and text made only of blanks, count as missing rather than as not a number.
    if (t.isEmpty())
        return {std::nullopt, QStringLiteral("Quantity is missing"), std::nullopt};
    if (std::holds_alternative<CellDate>(value) || std::holds_alternative<bool>(value))
        return notANumber(t);
    if (const qint64* whole = std::get_if<qint64>(&value))
        return wholeQuantity(t, double(*whole));
    if (const double* real = std::get_if<double>(&value))
        return std::isfinite(*real) ? wholeQuantity(t, *real) : notANumber(t);

    const Patterns& p = patterns();
    const QString s = collapseBlanks(t.toLower());
    // Text is lowercased and its blanks collapsed, so each pattern sees at most one blank between
    // parts.
    if (const QRegularExpressionMatch m = p.quantityPlus.match(s); m.hasMatch()) {
        const std::optional<double> first = parseNumber(m.captured(1));
        const std::optional<double> second = parseNumber(m.captured(2));
        if (first && second) {
            // The parts are added before the whole-number checks. "10 + 2" gives 12 with the
            // warning "Quantity "10 + 2" counted as 12", while "10+2.5" gives a not-whole error
            // and no warning.
            QuantityValue result = wholeQuantity(t, *first + *second);
            if (result.value)
                result.warning =
                    QStringLiteral("Quantity %1 counted as %2").arg(quoted(t)).arg(*result.value);
            return result;
        }
    }
    if (const QRegularExpressionMatch m = p.quantityUnit.match(s); m.hasMatch()) {
        // Only the number counts and the word is not checked here: "1,200 tabs" gives 1200, and
        // "12,5 strips" reads as 12.5 and fails as not whole.
        if (const std::optional<double> number = parseNumber(m.captured(1)))
            return wholeQuantity(t, *number);
    }
    return notANumber(t);
}

std::optional<QString> ImportValues::unitFrom(const QString& text) {
    const Patterns& p = patterns();
    const QString t = trimmed(text).toLower();
    if (t.isEmpty())
        return std::nullopt;
    // An exact unit name, in any case, wins before any word lookup.
    for (const QString& unit : AppConstants::units()) {
        if (unit.toLower() == t)
            return unit;
    }
    const bool hasDigit = std::any_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    QStringList words;
    for (auto it = p.letterRun.globalMatch(t); it.hasNext();)
        words.append(it.next().captured());

    if (std::optional<QString> unit = byWord(words, 0, 4))
        return unit;
    if (p.packTimes.match(t).hasMatch() || p.packS.match(t).hasMatch())
        return QStringLiteral("Strips");
    if (std::optional<QString> unit = byWord(words, 4, 9)) {
        // With a digit present, tablets and capsules are counted in strips: "10 tab" gives Strips,
        // while "tab" alone gives Tablets.
        if (hasDigit && (*unit == QLatin1String("Tablets") || *unit == QLatin1String("Capsules")))
            return QStringLiteral("Strips");
        return unit;
    }
    // Measures count only as the sole word: "100 ml" gives Bottles, "ml" gives ML, and litre words
    // need a digit.
    if (words.size() == 1) {
        const QString& word = words.front();
        if (word == QLatin1String("ml") || word == QLatin1String("mls"))
            return hasDigit ? QStringLiteral("Bottles") : QStringLiteral("ML");
        static const QStringList litres{"l", "ltr", "litre", "liter"};
        static const QStringList grams{"g", "gm", "gms", "gram", "grams"};
        if (hasDigit && litres.contains(word))
            return QStringLiteral("Bottles");
        if (hasDigit && grams.contains(word)) {
            bool ok = false;
            // The first digit run is the amount: "100 gm" gives Boxes and "15 gm" gives Tubes. A
            // run too long for int fails toInt and also gives Tubes.
            const int amount = p.digitRun.match(t).captured().toInt(&ok);
            return ok && amount > 50 ? QStringLiteral("Boxes") : QStringLiteral("Tubes");
        }
    }
    return std::nullopt;
}

QString ImportValues::categoryFrom(const QString& text) {
    const QString c = collapseBlanks(trimmed(text));
    if (c.isEmpty())
        return QStringLiteral("Uncategorised");
    const QString lower = c.toLower();
    const QString lowerPlural = lower + QLatin1Char('s');
    for (const CategoryAliases& entry : categoryAliases()) {
        for (const QString& alias : entry.aliases) {
            // Plurals match either way: the text "tablet" matches an alias "tablets", and
            // "tablets" matches "tablet". The first entry in table order wins.
            if (alias == lower || alias + QLatin1Char('s') == lower || alias == lowerPlural)
                return entry.category;
        }
    }
    // Unmatched text keeps its case, with blanks collapsed, and is cut to 255 characters.
    return c.left(255);
}

std::optional<CellDate> ImportValues::parseDate(const CellValue& value, DateOrder order) {
    // Date cells pass unchanged, without the year bounds that make applies.
    if (const CellDate* date = std::get_if<CellDate>(&value))
        return *date;
    if (const qint64* whole = std::get_if<qint64>(&value))
        return fromSerial(double(*whole));
    if (const double* real = std::get_if<double>(&value))
        return fromSerial(*real);
    const QString* raw = std::get_if<QString>(&value);
    if (!raw)
        return std::nullopt;
    const QString t = trimmed(*raw).toLower();
    if (t.isEmpty())
        return std::nullopt;

    const Patterns& p = patterns();
    const bool dayFirst = order == DateOrder::dayFirst;
    // The first pattern that matches decides, even when make rejects its date: "2027-02-30"
    // matches ymd and gives none, and no later pattern is tried.
    if (const auto m = p.ymd.match(t); m.hasMatch())
        return make(toInt(m.captured(1)), toInt(m.captured(2)), toInt(m.captured(3)));
    if (const auto m = p.ym.match(t); m.hasMatch())
        return make(toInt(m.captured(1)), toInt(m.captured(2)), std::nullopt);
    if (const auto m = p.dmy.match(t); m.hasMatch()) {
        const int a = toInt(m.captured(1));
        const int b = toInt(m.captured(2));
        int day = dayFirst ? a : b;
        int month = dayFirst ? b : a;
        // With monthFirst, "25/03/2027" gives day 3 and month 25. Month 25 is impossible and day 3
        // fits as a month, so they swap to 25 March.
        if (month > 12 && day <= 12)
            std::swap(day, month);
        return make(yearOf(m.captured(3)), month, day);
    }
    // Checked after dmy, so "03/05/27" is read as a full date and "03/27" as March 2027.
    if (const auto m = p.my.match(t); m.hasMatch())
        return make(yearOf(m.captured(2)), toInt(m.captured(1)), std::nullopt);
    // An unknown month word gives none, as for "5 foo 2027".
    if (const auto m = p.dMonY.match(t); m.hasMatch()) {
        const std::optional<int> month = monthOf(m.captured(2));
        return month ? make(yearOf(m.captured(3)), *month, toInt(m.captured(1))) : std::nullopt;
    }
    if (const auto m = p.monDY.match(t); m.hasMatch()) {
        const std::optional<int> month = monthOf(m.captured(1));
        return month ? make(toInt(m.captured(3)), *month, toInt(m.captured(2))) : std::nullopt;
    }
    if (const auto m = p.monY.match(t); m.hasMatch()) {
        const std::optional<int> month = monthOf(m.captured(1));
        return month ? make(yearOf(m.captured(2)), *month, std::nullopt) : std::nullopt;
    }
    // "20270305" is read as year, month, day first. "05032027" fails that (year 503), so it
    // becomes a 5, b 3, year 2027, and dayFirst yields 5 March; the other order is the last
    // resort.
    if (p.compact8.match(t).hasMatch()) {
        if (std::optional<CellDate> date = make(toInt(t.mid(0, 4)), toInt(t.mid(4, 2)), toInt(t.mid(6, 2))))
            return date;
        const int a = toInt(t.mid(0, 2));
        const int b = toInt(t.mid(2, 2));
        const int year = toInt(t.mid(4, 4));
        if (std::optional<CellDate> date = dayFirst ? make(year, b, a) : make(year, a, b))
            return date;
        return dayFirst ? make(year, a, b) : make(year, b, a);
    }
    // The pattern leaves only digits and at most one point, so readDouble returns a value here.
    if (p.serialText.match(t).hasMatch())
        return fromSerial(*readDouble(t.toStdString()));
    return std::nullopt;
}

QDate ImportValues::expiryOf(const CellDate& cellDate) {
    const QDate date = cellDate.date();
    // A month-only 02/2028 gives 29 February 2028.
    return cellDate.hasDay() ? date : QDate(date.year(), date.month(), date.daysInMonth());
}

DateOrder ImportValues::detectDateOrder(const QList<CellValue>& values) {
    int dayFirstVotes = 0;
    int monthFirstVotes = 0;
    // Only which votes occur decides, so a long text that many cells share (a workbook's shared
    // string) is read once.
    QSet<std::pair<const QChar*, qsizetype>> longTexts;
    for (const CellValue& value : values) {
        const QString* raw = std::get_if<QString>(&value);
        if (!raw)
            continue;
        // Only texts of longText characters or more are keyed. The key is the data address and
        // length, so equal texts held in separate buffers are each still read.
        if (raw->size() >= longText) {
            const std::pair<const QChar*, qsizetype> where(raw->constData(), raw->size());
            if (longTexts.contains(where))
                continue;
            longTexts.insert(where);
        }
        const QRegularExpressionMatch m = patterns().dmy.match(trimmed(*raw).toLower());
        if (!m.hasMatch())
            continue;
        const int a = toInt(m.captured(1));
        const int b = toInt(m.captured(2));
        // "25/03/2027" votes day-first and "03/25/2027" month-first; cells with both parts up to
        // 12, or both above, cast no vote.
        if (a > 12 && b <= 12)
            ++dayFirstVotes;
        else if (b > 12 && a <= 12)
            ++monthFirstVotes;
    }
    // No votes, or votes both ways, keep dayFirst.
    return monthFirstVotes > 0 && dayFirstVotes == 0 ? DateOrder::monthFirst : DateOrder::dayFirst;
}
