#include "services/import/CsvReader.h"

#include "services/import/ImportValues.h"

#include <array>

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// Index just past the line break at `i` (CR LF counts as one).
qsizetype skipLineBreak(const QString& text, qsizetype i) {
    if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
        return i + 2;
    return i + 1;
}

// The inside of a quoted field, each of its `doubled` pairs of double quotes read as one.
QString unquoted(QStringView inside, qsizetype doubled) {
    if (doubled == 0)
        return inside.toString();
    QString field(inside.size() - doubled, Qt::Uninitialized);
    QChar* out = field.data();
    for (qsizetype k = 0; k < inside.size(); ++k) {
        *out++ = inside[k];
        // Inside the field every double quote is the first of a pair, or stands alone.
        if (inside[k] == u'"' && k + 1 < inside.size() && inside[k + 1] == u'"')
            ++k;
    }
    return field;
}

struct SepLine {
    QChar delimiter;
    qsizetype dataStart = 0;
};

// A first line "sep=X" names the delimiter when X (blanks around it trimmed unless X is one
// character) is one character other than a double quote; otherwise the line is data.
std::optional<SepLine> sepLine(const QString& text) {
    if (!text.startsWith(QLatin1String("sep=")))
        return std::nullopt;
    qsizetype end = 4;
    while (end < text.size() && !isLineBreak(text.at(end)))
        ++end;
    if (end == text.size())
        return std::nullopt;
    QString rest = text.mid(4, end - 4);
    if (rest.size() != 1)
        rest = ImportValues::trimmed(rest);
    if (rest.size() != 1 || rest.front() == u'"')
        return std::nullopt;
    return SepLine{rest.front(), skipLineBreak(text, end)};
}

} // namespace

QChar CsvReader::detectDelimiter(const QString& text) {
    constexpr std::array<char16_t, 4> candidates{u',', u';', u'\t', u'|'};
    std::array<int, 4> score{};
    std::array<int, 4> inLine{};
    std::array<int, 4> previous{};
    std::array<bool, 4> occurs{};
    int line = 0;
    bool lineEmpty = true;

    const auto endLine = [&] {
        for (size_t c = 0; c < candidates.size(); ++c) {
            if (!lineEmpty && inLine[c] > 0) {
                score[c] += inLine[c] + (inLine[c] == previous[c] ? 2 : 0);
                previous[c] = inLine[c];
            }
            inLine[c] = 0;
        }
        lineEmpty = true;
        ++line;
    };

    // One scan: counts on the first ten lines, then only whether a candidate occurs at all.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isLineBreak(c)) {
            if (line < 10)
                endLine();
            else
                ++line;
            i = skipLineBreak(text, i) - 1;
            if (line >= 10 && std::all_of(occurs.begin(), occurs.end(), [](bool o) { return o; }))
                break;
            continue;
        }
        lineEmpty = false;
        for (size_t k = 0; k < candidates.size(); ++k) {
            if (c == candidates[k]) {
                occurs[k] = true;
                if (line < 10)
                    ++inLine[k];
            }
        }
    }
    if (line < 10)
        endLine();

    int best = -1;
    QChar delimiter = u',';
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (occurs[k] && score[k] > best) {
            best = score[k];
            delimiter = candidates[k];
        }
    }
    return delimiter;
}

void CsvReader::parse(const QString& text, Sink& sink) {
    qsizetype i = 0;
    QChar delimiter;
    if (const std::optional<SepLine> sep = sepLine(text)) {
        delimiter = sep->delimiter;
        i = sep->dataStart;
    } else {
        delimiter = detectDelimiter(text);
    }

    QString field;
    qsizetype column = 0;
    const qsizetype n = text.size();
    // Set when an unclosed quote was found: the rest of this line is read without quoting.
    bool unquotedLine = false;
    // Set once a quoted field found no closing quote up to the end of the text. No later field can
    // close past its own leading run of quotes then, so later quotes are checked in constant time
    // instead of scanning to the end again (which made a quote on every line quadratic).
    bool noCloseLeft = false;

    while (i < n) {
        // At the start of a field.
        const bool wanted = sink.wants(column);
        if (text.at(i) == u'"' && !unquotedLine && noCloseLeft) {
            qsizetype run = 0;
            while (i + run < n && text.at(i + run) == u'"')
                ++run;
            const qsizetype after = i + run;
            if (run % 2 == 0 && (after == n || text.at(after) == delimiter || isLineBreak(text.at(after)))) {
                if (wanted)
                    field = QString((run - 2) / 2, u'"');
                i = after;
            } else {
                unquotedLine = true;
                continue;
            }
        } else if (text.at(i) == u'"' && !unquotedLine) {
            // Found first, then made at its size: a field grown a character at a time would keep the
            // room it grew into.
            qsizetype j = i + 1;
            qsizetype doubled = 0;
            bool closed = false;
            while (j < n) {
                if (text.at(j) == u'"') {
                    if (j + 1 < n && text.at(j + 1) == u'"') {
                        ++doubled;
                        j += 2;
                        continue;
                    }
                    if (j + 1 == n || text.at(j + 1) == delimiter || isLineBreak(text.at(j + 1))) {
                        closed = true;
                        break;
                    }
                }
                ++j;
            }
            if (!closed) {
                unquotedLine = true;
                noCloseLeft = true;
                continue;
            }
            if (wanted)
                field = unquoted(QStringView(text).sliced(i + 1, j - i - 1), doubled);
            i = j + 1;
        } else {
            qsizetype j = i;
            while (j < n && text.at(j) != delimiter && !isLineBreak(text.at(j)))
                ++j;
            if (wanted)
                field = QStringView(text).sliced(i, j - i).toString();
            i = j;
        }
        if (wanted)
            sink.field(column, std::exchange(field, QString()));
        ++column;
        if (i < n && text.at(i) == delimiter) {
            ++i;
            if (i < n)
                continue;
            // A delimiter at the very end of the text leaves one more empty field.
            if (sink.wants(column))
                sink.field(column, QString());
        }
        if (!sink.endRow())
            return;
        column = 0;
        unquotedLine = false;
        if (i < n)
            i = skipLineBreak(text, i);
        // An empty line: one empty cell. A line break at the very end adds no row.
        while (i < n && isLineBreak(text.at(i))) {
            if (sink.wants(0))
                sink.field(0, QString());
            if (!sink.endRow())
                return;
            i = skipLineBreak(text, i);
        }
    }
}

QList<QStringList> CsvReader::parse(const QString& text) {
    class Everything : public Sink {
    public:
        bool wants(qsizetype) override { return true; }
        void field(qsizetype, QString text) override { m_row.append(std::move(text)); }
        bool endRow() override {
            m_rows.append(std::exchange(m_row, QStringList()));
            return true;
        }
        QList<QStringList> m_rows;

    private:
        QStringList m_row;
    } everything;
    parse(text, everything);
    return std::move(everything.m_rows);
}
