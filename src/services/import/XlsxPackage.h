#pragma once

#include "services/import/SheetBudget.h"
#include "services/import/XlsxArchive.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <string>
#include <string_view>

// Bounds on what one workbook may make the reader inflate and parse. Bytes are counted as they are
// actually inflated, never taken from the sizes an archive declares, so a zip bomb stops at the
// first cap. The parser holds one piece of XML at a time (a tag with its attributes, a comment), so
// the longest piece, the depth of open elements and the parser's own memory bound what it holds.
// A file that passes any of them is too large (SheetBudget::tooLargeSentence()), not damaged.
struct XlsxLimits {
    // A worksheet holds the largest list the cell cap lets through, its cells as the costliest writer
    // writes them (SheetLimits::listBytesFor).
    qint64 worksheetBytes = SheetLimits::listBytesFor(SheetLimits::defaultCells);
    qint64 sharedStringsBytes = qint64(64) << 20;
    qint64 otherPartBytes = qint64(16) << 20;
    qint64 totalBytes = qint64(512) << 20;
    qsizetype sharedStringCount = 2'000'000;
    qsizetype sharedStringLength = 1'000'000;
    // Bytes of one piece of XML the parser holds unfinished (a tag with its attributes, a comment),
    // and characters of one run of text; real parts stay far below.
    qint64 pieceCharacters = 4'000'000;
    // Elements open at once; real workbooks use fewer than ten.
    int nestingDepth = 64;
    // What the parser may allocate for one part: the piece it holds and the names it has seen.
    qint64 parserBytes = qint64(64) << 20;
    // Blocks the parser may hold at once for one part. Each name it has met (an element's, an
    // attribute's) holds one for as long as the part is read, in a table whose lookups slow as it
    // grows; a part of real spreadsheet programs meets a few hundred names, the rest are a few dozen.
    qint64 parserBlocks = 4'096;
    // Entries of the archive's directory. A workbook of hundreds of sheets, each with its drawing and
    // pictures, holds a few thousand; the most an archive holds without its 64-bit records is far past
    // any, and an archive of more is refused before anything is read or made for each of them.
    qsizetype entryCount = 65'535;
};

// A workbook's package: its ZIP archive (XlsxArchive), read within XlsxLimits, whose parts XlsxPart
// reads as XML.
class XlsxPackage {
public:
    // Both throw XlsxDamaged when the bytes are not a readable ZIP container. The device must allow
    // seeking and outlive the package. With a budget, every entry of the directory, every byte read
    // from the archive (what the inflater consumes included), every XML event and the bytes inflated
    // take steps from it (SheetLimits); it must outlive the package.
    XlsxPackage(const QByteArray& bytes, const XlsxLimits& limits, SheetBudget* budget = nullptr);
    XlsxPackage(QIODevice& device, const XlsxLimits& limits, SheetBudget* budget = nullptr);

    [[nodiscard]] bool hasFile(const QString& path) const { return m_archive.hasFile(path); }
    [[nodiscard]] const XlsxLimits& limits() const { return m_limits; }

private:
    friend class XlsxPart;

    void takeSteps(qint64 count) {
        if (m_budget)
            m_budget->takeSteps(count);
    }

    XlsxLimits m_limits;
    SheetBudget* m_budget;
    XlsxArchive m_archive;
    qint64 m_inflated = 0;
};

// The attributes of a start tag as the parser gives them: qualified names and values in UTF-8, valid
// for the call that hands them over only.
class XmlAttributes {
public:
    explicit XmlAttributes(const char** pairs)
        : m_pairs(pairs) {}

    class const_iterator {
    public:
        explicit const_iterator(const char** at)
            : m_at(at) {}
        [[nodiscard]] std::string_view name() const { return m_at[0]; }
        [[nodiscard]] std::string_view value() const { return m_at[1]; }
        const_iterator& operator*() { return *this; }
        const_iterator& operator++() {
            m_at += 2;
            return *this;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return (a.m_at == nullptr || *a.m_at == nullptr) == (b.m_at == nullptr || *b.m_at == nullptr);
        }

    private:
        const char** m_at;
    };

    [[nodiscard]] const_iterator begin() const { return const_iterator(m_pairs); }
    [[nodiscard]] const_iterator end() const { return const_iterator(nullptr); }
    [[nodiscard]] qsizetype size() const;
    // The value of the attribute of that qualified name; none when the tag has no such attribute.
    [[nodiscard]] const char* value(std::string_view name) const;

private:
    const char** m_pairs;
};

// What a reader of one part does with its events, in document order. Names are qualified names in
// UTF-8 and text is UTF-8 whatever the part's encoding, each valid for its call only. A text run may
// come in several pieces, and CDATA comes as text. An element written as one self-closing tag ends
// with selfClosing set.
class XmlEvents {
public:
    virtual ~XmlEvents() = default;
    virtual void startElement(std::string_view name, const XmlAttributes& attributes) = 0;
    virtual void endElement(std::string_view name, bool selfClosing) = 0;
    virtual void text(std::string_view text) = 0;
};

// Thrown by a reader of a part's events once it wants none of the rest: the read of the part ends
// there, as if it were over.
struct XmlEnough {};

// One XML part of the package read in a single pass: the entry is inflated in chunks that are fed to
// expat, a non-validating parser, with namespace processing off, no document type allowed (a part that
// declares one is damaged, so no entity can expand) and its protection against amplification on.
// The parser keeps the piece it is in (a tag with its attributes, a comment) and the names it has
// seen, so a part costs memory for its longest piece and its names, capped by XlsxLimits, never for
// its length. Every event and every byte the parser scans take steps from the package's budget, charged
// at about what the parser's work for them costs. A piece the parser could not finish with the bytes
// it had is scanned again only once three times as many more bytes wait, so a part costs at most two
// and a half scans of its bytes, however long its pieces.
class XlsxPart {
public:
    // Opens the file entry at `path`; inflating more than `cap` bytes of it is too large. Throws what
    // XlsxArchive::open throws.
    XlsxPart(XlsxPackage& package, const QString& path, qint64 cap);
    ~XlsxPart();
    XlsxPart(const XlsxPart&) = delete;
    XlsxPart& operator=(const XlsxPart&) = delete;

    // Hands every event of the part to `events`. Throws XlsxDamaged on malformed XML, a document type
    // declaration, an encoding other than UTF-8, ASCII or a single-byte character set or a failed
    // inflate; ImportFileException with SheetBudget::tooLargeSentence() on a piece or a text run too
    // long, elements nested too deep, the parser's memory or an inflate cap reached; and passes on what
    // the package's budget and `events` throw.
    void read(XmlEvents& events);

private:
    struct Parser;
    friend struct Parser;

    bool feed();
    void parseWaiting(bool last);
    // Bytes inflated, scanned again or handed to a reader as text, taken from the budget a step's
    // worth at a time.
    void takeBytes(qint64 count) {
        m_untakenBytes += count;
        if (m_untakenBytes < SheetLimits::bytesPerStep)
            return;
        m_package.takeSteps(m_untakenBytes / SheetLimits::bytesPerStep);
        m_untakenBytes %= SheetLimits::bytesPerStep;
    }

    XlsxPackage& m_package;
    std::unique_ptr<XlsxArchive::Content> m_content;
    // Bytes inflated and not yet handed to the parser.
    QByteArray m_waiting;
    qint64 m_cap;
    qint64 m_read = 0;
    // Bytes not yet taken from the budget: less than a step's worth.
    qint64 m_untakenBytes = 0;
    std::unique_ptr<Parser> m_parser;
};

// The characters of UTF-8 text: its bytes that do not continue a character.
[[nodiscard]] inline qint64 utf8Characters(std::string_view utf8) {
    qint64 count = 0;
    for (const char c : utf8)
        count += (uchar(c) & 0xC0) != 0x80;
    return count;
}

// A cell's or a shared string's text gathered from the pieces the parser hands over, which may be a
// character each (a reference each). Characters are at most bytes, so a text is counted only once its
// bytes pass the cap of its characters, and from then on as its pieces come: each byte is counted once
// at most, however many pieces it came in.
class XmlText {
public:
    // Throws ImportFileException with SheetBudget::tooLargeSentence() once the text holds more than
    // `maxCharacters` characters.
    void append(std::string_view piece, qint64 maxCharacters) {
        m_text.append(piece);
        if (qint64(m_text.size()) <= maxCharacters)
            return;
        m_characters += utf8Characters(std::string_view(m_text).substr(m_counted));
        m_counted = m_text.size();
        if (m_characters > maxCharacters)
            SheetBudget::refuseTooLarge();
    }
    // Emptied but not freed: the next text is gathered in the same room.
    void clear() {
        m_text.clear();
        m_counted = 0;
        m_characters = 0;
    }
    [[nodiscard]] std::string_view view() const { return m_text; }

private:
    std::string m_text;
    size_t m_counted = 0;
    qint64 m_characters = 0;
};

// The local name of a qualified name: after the first ":" unless that is the first character.
[[nodiscard]] std::string_view xmlLocalName(std::string_view qualifiedName);
[[nodiscard]] QStringView xmlLocalName(QStringView qualifiedName);
