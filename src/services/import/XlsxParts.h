#pragma once

#include "services/import/CellValue.h"
#include "services/import/SheetBudget.h"
#include "services/import/SheetTable.h"
#include "services/import/XlsxPackage.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

// How a cell format shows a serial number.
enum class XlsxDateKind { none, day, month };

struct XlsxRel {
    QString type;
    QString target;
    // The target lies outside the package (TargetMode "External"): never followed.
    bool external = false;
};

// What the reader keeps of a relationships part: the relationships of the ids it asked for, and the
// first inside the package of each type it asked for. A part may hold hundreds of thousands of them,
// and a workbook uses a few.
struct XlsxRelationships {
    QHash<QString, XlsxRel> byId;

    // The first relationship inside the package of a type asked for, by the ending of its type.
    struct First {
        QByteArray typeSuffix;
        QByteArray id;
        std::optional<XlsxRel> rel;
    };
    QList<First> firsts;

    // The first relationship inside the package whose type ends with `typeSuffix`, one of the types
    // asked for; none when the part has none.
    [[nodiscard]] const XlsxRel* firstOfType(QStringView typeSuffix) const;
};

// A workbook's shared strings, held as one UTF-8 text with the end of each string: a few bytes a
// string rather than a string object each, since a large file holds hundreds of thousands of them and the
// cells kept often name only some. A string is made once, when a cell first names it, and told blank or
// not then: every later cell gets the same string and the same answer, so the work of a cell never
// grows with the length of the string it names.
class XlsxSharedStrings {
public:
    [[nodiscard]] qsizetype size() const { return m_ends.size(); }
    // Adds the next string, UTF-8 with its _xHHHH_ escapes still in it; gives its characters.
    qsizetype append(std::string_view escaped);
    // The memory the list holds for the strings added: their bytes, ends and places among those made.
    [[nodiscard]] qint64 bytesHeld() const {
        return m_text.size() + m_ends.size() * qint64(sizeof(quint32) + sizeof(qint32));
    }
    void squeeze();
    // The string at `index` (0 <= index < size()).
    [[nodiscard]] const QString& at(qsizetype index) const;
    // Whether that string is empty after trimming.
    [[nodiscard]] bool isBlank(qsizetype index) const;
    // The characters of the strings made so far: the work of making and telling them, done once each.
    [[nodiscard]] qint64 charactersMade() const { return m_charactersMade; }
    // The memory the strings made so far hold, each sized to its characters.
    [[nodiscard]] qint64 bytesMade() const { return m_bytesMade; }

private:
    // Where string `index` stands among those made, made now when it was not yet.
    qsizetype made(qsizetype index) const;

    QByteArray m_text;
    QList<quint32> m_ends;
    // Room for unescaping the string being added.
    std::string m_unescaped;
    // The strings made so far, the blank ones among them, and, by index, where each stands among
    // them (-1 before it is made). Each read has its own workbook data, so these are never shared
    // between threads.
    mutable QList<QString> m_made;
    mutable QList<bool> m_madeBlank;
    mutable QList<qint32> m_madeAt;
    mutable qint64 m_charactersMade = 0;
    mutable qint64 m_bytesMade = 0;
};

// What the worksheets need of the workbook's other parts.
struct XlsxWorkbookData {
    XlsxSharedStrings sharedStrings;
    QList<XlsxDateKind> dateKinds;
    bool date1904 = false;
};

// Readers of the small parts of a workbook and the rules for cell values, paths and references
// (the worksheets are XlsxWorksheetReader's).
class XlsxParts {
public:
    XlsxParts() = delete;

    // The relationships of `ids` and the first inside the package of each of `typeSuffixes`; a later
    // relationship of an id kept replaces what the id named. Each relationship read takes a step, and
    // each kept the memory of its texts, from the budget.
    [[nodiscard]] static XlsxRelationships relationships(XlsxPart& part, const QSet<QByteArray>& ids,
                                                         const QStringList& typeSuffixes,
                                                         SheetBudget& budget);
    // The strings' characters and memory are taken from the budget: every cell that names one shares it.
    [[nodiscard]] static XlsxSharedStrings sharedStrings(XlsxPart& part, const XlsxLimits& limits,
                                                         SheetBudget& budget);
    // The number format codes are read by their bytes, and taken from the budget as they are read.
    [[nodiscard]] static QList<XlsxDateKind> styles(XlsxPart& part, SheetBudget& budget);

    // The date kind of a number format code, in passes that each look at every byte once, whatever its
    // quotes, escapes and brackets; given a budget, the bytes looked at are taken from it as they go.
    [[nodiscard]] static XlsxDateKind kindOfCode(std::string_view formatCode, SheetBudget* budget = nullptr);

    // The kinds of cell a "t" attribute names; number when there is none or it names no other kind.
    enum class CellType { number, sharedString, inlineString, formulaString, flag, error, date };
    [[nodiscard]] static CellType typeOf(std::string_view attribute);

    // A whole number written in ASCII digits with an optional sign and blanks around it; other
    // writings (blanks of other kinds around it) are read as QString reads them. None for no text.
    [[nodiscard]] static std::optional<qint64> integerOf(std::string_view text);
    [[nodiscard]] static std::optional<qint64> integerOf(const char* text);

    // A cell's value from the UTF-8 texts of its "v" and of its inline string.
    [[nodiscard]] static CellValue value(CellType type, qint64 style, std::string_view valueText,
                                         std::string_view inlineText, const XlsxWorkbookData& workbook);
    // The value a sheet keeps of a cell: none also for a text that is empty after trimming.
    [[nodiscard]] static CellValue keptValue(CellType type, qint64 style, std::string_view valueText,
                                             std::string_view inlineText, const XlsxWorkbookData& workbook);

    [[nodiscard]] static std::optional<QDate> fromSerial(bool date1904, double serial);

    // The column index of a cell reference ("A1" gives 0); none when it does not begin with a letter.
    // Columns far past the sheet's limit all read as one large index, so no reference can overflow.
    [[nodiscard]] static std::optional<qint64> columnOf(QStringView reference);
    [[nodiscard]] static std::optional<qint64> columnOf(std::string_view reference);

    // Every _xHHHH_ replaced by the character of that code, in one pass over the text.
    [[nodiscard]] static QString unescape(const QString& text);
    // The same on UTF-8, appended to `out`; a code that is half of a surrogate pair joins the half
    // written next to it, and one alone becomes U+FFFD.
    static void unescape(std::string_view text, std::string& out);
    [[nodiscard]] static QString resolve(const QString& folder, const QString& target);
    [[nodiscard]] static QString join(const QString& folder, const QString& name);

    static constexpr qint64 maxRows = SheetLimits::maxRows;
    static constexpr qint64 maxColumns = SheetLimits::maxColumns;
};
