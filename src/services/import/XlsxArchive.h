#pragma once

#include "services/import/SheetBudget.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QIODevice>
#include <QString>

#include <memory>

// Thrown inside the reader for a package that cannot be read; becomes the damaged-file sentence.
struct XlsxDamaged {};

// Thrown inside the reader for an entry it needs that is packed in a way it cannot unpack: encrypted,
// or compressed by a method other than deflate (Deflate64, bzip2, LZMA and the like). The file is not
// damaged: saved again by a spreadsheet program, it is packed in a way the reader can read.
struct XlsxUnsupportedPacking {};

// A ZIP archive opened on bytes in memory or on a device such as a file, which then holds no more of it
// in memory than a block of its directory or the entry being inflated. The directory and the local
// headers are read in large blocks, each byte once at most, whatever the shape of their records, so
// listing an archive costs about what reading its directory's bytes does. A name is UTF-8 when its
// entry says so, else in the ZIP format's own code page (437). Entries are looked up by their names as
// the readers of workbooks compare them (comparedName); directory entries, and entries whose names are
// longer than any part name (256 characters or more), count as missing. Nothing is extracted to disk.
// The bytes are read as a file is (a read past their end reads nothing), so an archive gives the same
// answer from its bytes as from its file.
//
// Every byte of the archive lies in one entry's data at most: a directory whose entries share data (two
// names for one local header, spans that cross, measured from each local header as it stands) is
// damaged, as is a directory that does not stand where it says, one whose records do not end where it
// says it ends, one without entries and one of more entries than its bytes could hold. So is an archive
// that readers could take two ways: two entries whose names compare equal, a name that holds a NUL
// (where some readers end it) or says it is UTF-8 and is not, a local header that names its entry
// otherwise than the directory does, an end record that gives another directory than its 64-bit end
// record, and a 64-bit end record that does not stand right before its locator. Each entry is inflated
// once at most, so no byte of the archive is inflated twice.
class XlsxArchive {
public:
    // Both throw XlsxDamaged when the bytes are not a readable ZIP container, and ImportFileException
    // with SheetBudget::tooLargeSentence() when it has more than `maxEntries` entries. The device must
    // allow seeking and outlive the archive. With a budget, every byte read from the archive
    // (`SheetLimits::bytesPerStep` a step) and every directory entry take steps from it, and what it
    // throws passes through; it must outlive the archive.
    XlsxArchive(const QByteArray& bytes, qsizetype maxEntries, SheetBudget* budget = nullptr);
    XlsxArchive(QIODevice& device, qsizetype maxEntries, SheetBudget* budget = nullptr);
    ~XlsxArchive();
    XlsxArchive(const XlsxArchive&) = delete;
    XlsxArchive& operator=(const XlsxArchive&) = delete;

    // Steps each directory entry takes beside its bytes: its record read, its name made and kept in the
    // table of names, its local header found and its data's span placed among the others.
    static constexpr qint64 stepsPerEntry = 8;

    // A path as readers compare names: a backslash is a slash, as a Windows reader takes it, and ASCII
    // letters are of one case, as part names compare. Paths of one compared name name one entry.
    [[nodiscard]] static QString comparedName(QString path);

    [[nodiscard]] bool hasFile(const QString& path) const { return m_files.contains(comparedName(path)); }

    // One file entry's content as it inflates, from the archive's bytes as they are read.
    class Content {
    public:
        virtual ~Content() = default;
        // Up to `maxSize` (more than 0) further bytes of the content into `data`; 0 once all of it was
        // given, its size and checksum those the directory states. Throws XlsxDamaged when the data does
        // not inflate to that, and passes on what the budget throws.
        virtual qint64 read(char* data, qint64 maxSize) = 0;
    };

    // The content of the file entry at `path`. Throws XlsxDamaged when the archive holds no such file,
    // it was opened before or its local header disagrees with its directory record, and
    // XlsxUnsupportedPacking when it is encrypted or compressed by a method other than deflate.
    [[nodiscard]] std::unique_ptr<Content> open(const QString& path);

private:
    struct Entry {
        // Where its compressed data starts, and how long it is.
        quint64 data = 0;
        quint64 compressedSize = 0;
        quint64 size = 0;
        quint32 crc = 0;
        quint16 method = 0;
        quint16 flags = 0;
        // Its local header says what its directory record says.
        bool agrees = false;
        bool opened = false;
    };
    class Stored;
    class Inflated;

    void list(qsizetype maxEntries);
    // The bytes [offset, offset + length) as far as the archive has them: in memory, or read into `room`.
    // Each byte taken is charged.
    [[nodiscard]] QByteArrayView bytesAt(quint64 offset, qint64 length, QByteArray& room);
    void takeBytes(qint64 count);

    QByteArray m_bytes;
    QIODevice* m_device = nullptr;
    quint64 m_size = 0;
    SheetBudget* m_budget;
    qint64 m_untakenBytes = 0;
    // By compared name.
    QHash<QString, Entry> m_files;
};
