#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <memory>

class SheetBudget;

// Bounds on what one workbook may make the reader inflate and parse. Bytes are counted as they are
// actually inflated, never taken from the sizes an archive declares, so a zip bomb stops at the
// first cap. The parser holds one piece of XML at a time (a text run, a tag with its attributes),
// so the longest piece and the depth of open elements bound its memory.
struct XlsxLimits {
    qint64 worksheetBytes = qint64(256) << 20;
    qint64 sharedStringsBytes = qint64(64) << 20;
    qint64 otherPartBytes = qint64(16) << 20;
    qint64 totalBytes = qint64(512) << 20;
    qsizetype sharedStringCount = 2'000'000;
    qsizetype sharedStringLength = 1'000'000;
    int entityExpansion = 256;
    // Characters of XML fed to the parser without it completing a piece; real parts stay far below.
    qint64 pieceCharacters = 4'000'000;
    // Elements open at once; real workbooks use fewer than ten.
    int nestingDepth = 64;
};

// Thrown inside the reader for a package that cannot be read; becomes the damaged-file sentence.
struct XlsxDamaged {};

// A ZIP package opened on bytes in memory or on a device such as a file, which then holds no more
// of it in memory than the entry being inflated. Entries are looked up by their exact path;
// directory entries count as missing. Nothing is extracted to disk. The bytes are read as a file is
// (a seek past their end is allowed and reads nothing there), so a package gives the same answer from
// its bytes as from its file, damaged directories included.
class XlsxPackage {
public:
    // Both throw XlsxDamaged when the bytes are not a readable ZIP container. The device must allow
    // seeking and outlive the package. With a budget, every entry of the directory, every XML event
    // and the bytes inflated take steps from it (SheetLimits); it must outlive the package.
    XlsxPackage(const QByteArray& bytes, const XlsxLimits& limits, SheetBudget* budget = nullptr);
    XlsxPackage(QIODevice& device, const XlsxLimits& limits, SheetBudget* budget = nullptr);

    [[nodiscard]] bool hasFile(const QString& path) const { return m_files.contains(path); }
    [[nodiscard]] const XlsxLimits& limits() const { return m_limits; }

private:
    friend class XlsxPart;

    // Bytes in memory that behave as a file does past its end.
    class Bytes : public QBuffer {
    public:
        using QBuffer::QBuffer;
        bool seek(qint64 position) override;
    };

    void listFiles();
    void takeSteps(qint64 count);

    QByteArray m_bytes;
    Bytes m_buffer;
    QuaZip m_zip;
    QSet<QString> m_files;
    XlsxLimits m_limits;
    SheetBudget* m_budget;
    qint64 m_inflated = 0;
};

// One XML part of the package read as a stream of events in a single pass: the entry is inflated
// in chunks that are fed to a non-validating pull parser with namespace processing off. The parser keeps the
// piece it is in whole (a text run until its end, a tag with all its attributes) and the names of the open
// elements, so a part costs memory for its longest piece and its depth, both capped by XlsxLimits, never for
// its length.
class XlsxPart {
public:
    // Opens the file entry at `path`; inflating more than `cap` bytes of it fails. Throws XlsxDamaged.
    XlsxPart(XlsxPackage& package, const QString& path, qint64 cap);
    ~XlsxPart();
    XlsxPart(const XlsxPart&) = delete;
    XlsxPart& operator=(const XlsxPart&) = delete;

    // The next event; EndDocument after the last. Throws XlsxDamaged on malformed XML, a document
    // type declaration, a failed inflate, a piece too long, elements nested too deep or a cap
    // reached, and what the package's budget throws.
    QXmlStreamReader::TokenType next();

    [[nodiscard]] QXmlStreamReader& xml() { return m_xml; }

    // The current element's name after its prefix ("x:c" gives "c").
    [[nodiscard]] QStringView localName() const;

    // Where the parser stands; an end element at the same offset as its start was self-closing.
    [[nodiscard]] qint64 offset() const { return m_xml.characterOffset(); }

private:
    void feed();
    void takeMarkupSteps(QByteArrayView bytes);

    XlsxPackage& m_package;
    QuaZipFile m_file;
    QXmlStreamReader m_xml;
    QByteArray m_chunk;
    qint64 m_cap;
    qint64 m_read = 0;
    // Bytes inflated and not yet taken from the budget: less than a step's worth.
    qint64 m_untakenBytes = 0;
    // Characters fed to the parser, in all and when it last completed a piece.
    qint64 m_fed = 0;
    qint64 m_fedAtPiece = 0;
    bool m_atEnd = false;
    int m_depth = 0;
    bool m_rootClosed = false;
    // The "=" fed since the last "<": the attributes of the tag being fed so far.
    qint64 m_tagAttributes = 0;
};

// The local name of a qualified name: after the first ":" unless that is the first character.
[[nodiscard]] QStringView xmlLocalName(QStringView qualifiedName);
