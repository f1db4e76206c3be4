/*
 * Builds and alters ZIP archives byte by byte for the import tests. It makes packages of workbook
 * parts written through QuaZip, archives whose local headers, directory records and end records
 * are laid out by hand, and raw deflate streams built from empty blocks. Writers return whole
 * archives as QByteArray. Editors take an archive by value, find an entry's directory record by
 * walking from the directory offset stored in the last end record, and then overwrite or insert
 * fields at the fixed offsets of the ZIP format. The worksheet helpers produce sheet XML and
 * workbooks whose cells are letters derived from their row and column.
 */
#include "ZipBuilder.h"

#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Adds one entry through QuaZip. When `deflated` is given, the entry is opened raw, its bytes are
// written as they stand and it still declares the CRC and size of `content`. This lets an entry
// hold a hand-made deflate stream that inflates to something other than what its header claims.
void addEntry(QuaZip& zip, const QString& path, const QByteArray& content, ZipEntries kept,
              const QByteArray* deflated) {
    QuaZipNewInfo info(path);
    info.uncompressedSize = quint64(content.size());
    // The CRC is computed over `content` even for a raw entry, because QuaZip cannot compute it
    // from bytes it does not compress itself.
    const auto crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
    QuaZipFile file(&zip);
    // The last argument selects raw mode. For an ordinary entry the CRC passed is 0 and QuaZip
    // computes it while compressing.
    if (!file.open(QIODevice::WriteOnly, info, nullptr, deflated ? crc : 0,
                   kept == ZipEntries::stored ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, deflated != nullptr))
        throw std::runtime_error("cannot add zip entry");
    file.write(deflated ? *deflated : content);
    file.close();
}

// Writes every entry into an in-memory archive. Only the entry named `deflatedPath` gets the
// hand-made stream.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& entries, ZipEntries kept,
                 const QString& deflatedPath, const QByteArray* deflated) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        throw std::runtime_error("cannot create zip");
    for (const auto& [path, content] : entries)
        addEntry(zip, path, content, kept, path == deflatedPath ? deflated : nullptr);
    // Closing writes the central directory and end record into `bytes`, so it must come before the
    // return.
    zip.close();
    return bytes;
}

// Reads `width` bytes at `at` as an unsigned little-endian number, for example bytes 34 12 with
// width 2 give 0x1234. A width of 4 or less fits the result.
quint32 littleEndian(const QByteArray& bytes, qsizetype at, int width) {
    quint32 value = 0;
    for (int k = width - 1; k >= 0; --k)
        value = value << 8 | uchar(bytes.at(at + k));
    return value;
}

// Overwrites `width` bytes in place, low byte first, without growing the array. The range `at` to
// `at + width` must already exist.
void setLittleEndian(QByteArray& bytes, qsizetype at, quint32 value, int width) {
    for (int k = 0; k < width; ++k)
        bytes[at + k] = char(value >> (8 * k) & 0xFF);
}

// Where the directory record of the entry at `path` starts, and where the directory does.
std::pair<qsizetype, qsizetype> recordOf(const QByteArray& zip, const QByteArray& path) {
    // The last end-record signature is taken, so an archive with several end records is read
    // through its final one. Offset 16 of that record holds the 32-bit start of the directory.
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    const qsizetype directory = littleEndian(zip, end + 16, 4);
    for (qsizetype at = directory; at < end;) {
        // A directory record is 46 fixed bytes followed by its name, extra field and comment,
        // whose lengths stand at offsets 28, 30 and 32.
        const qsizetype name = littleEndian(zip, at + 28, 2);
        if (zip.mid(at + 46, name) == path)
            return {at, directory};
        at += 46 + name + littleEndian(zip, at + 30, 2) + littleEndian(zip, at + 32, 2);
    }
    throw std::runtime_error("no such entry");
}

// The bits of a deflate stream, least significant first.
class DeflateBits {
public:
    // Appends the low `count` bits of `value` above the bits still pending, then moves each
    // completed byte to `bytes`. Fewer than 8 bits remain pending between calls, so a count up to
    // 32 fits the 64-bit buffer. For example, put(1, 1) then put(2, 2) leaves 0b101 pending with a
    // count of 3.
    void put(quint32 value, int count) {
        m_pending |= quint64(value) << m_count;
        m_count += count;
        for (; m_count >= 8; m_count -= 8, m_pending >>= 8)
            bytes += char(m_pending & 0xFF);
    }
    // Pads with zero bits up to the next byte boundary. A stored block needs this before its
    // length fields.
    void alignToByte() {
        if (m_count > 0)
            put(0, 8 - m_count);
    }

    // Only whole bytes are stored here; bits still pending are not yet part of `bytes`.
    QByteArray bytes;

private:
    quint64 m_pending = 0;
    int m_count = 0;
};

// Grows the array by `width` bytes, low byte first, unlike setLittleEndian, which overwrites bytes
// in place.
void appendLittleEndian(QByteArray& bytes, quint64 value, int width) {
    for (int k = 0; k < width; ++k)
        bytes += char(value >> (8 * k) & 0xFF);
}

// One entry written by hand: where its local header is and what its directory record says.
struct HandEntry {
    QByteArray name;
    // The offset of the entry's local header from the start of the archive.
    quint64 localHeader;
    // The entry is stored, so this one number serves as both the compressed and the uncompressed
    // size.
    quint64 size;
    quint32 crc;
};

// Builds a 30-byte local header for a stored entry with a zero time and date and no extra field,
// then appends the name and content. The sizes are always written in their 32-bit fields.
QByteArray localHeaderOf(const QByteArray& name, const QByteArray& content, quint32 crc) {
    QByteArray header;
    appendLittleEndian(header, 0x04034b50, 4);
    appendLittleEndian(header, 20, 2);
    appendLittleEndian(header, 0, 2);
    appendLittleEndian(header, 0, 2);
    appendLittleEndian(header, 0, 4);
    appendLittleEndian(header, crc, 4);
    appendLittleEndian(header, quint64(content.size()), 4);
    appendLittleEndian(header, quint64(content.size()), 4);
    appendLittleEndian(header, quint64(name.size()), 2);
    appendLittleEndian(header, 0, 2);
    return header + name + content;
}

// The directory and end records of `entries`, the directory starting at `directory`.
// Appends the ZIP64 end record of a directory of `count` records taking `size` bytes from `directory`,
// standing at `at` in the file, and its locator.
void appendZip64End(QByteArray& bytes, quint64 at, quint64 count, quint64 size, quint64 directory) {
    // The ZIP64 end record is 56 bytes; its size field (44) counts the bytes after that field. The
    // 20-byte locator that follows points at `at` and declares a single disk.
    appendLittleEndian(bytes, 0x06064b50, 4);
    appendLittleEndian(bytes, 44, 8);
    appendLittleEndian(bytes, 45, 2);
    appendLittleEndian(bytes, 45, 2);
    appendLittleEndian(bytes, 0, 4);
    appendLittleEndian(bytes, 0, 4);
    appendLittleEndian(bytes, count, 8);
    appendLittleEndian(bytes, count, 8);
    appendLittleEndian(bytes, size, 8);
    appendLittleEndian(bytes, directory, 8);
    appendLittleEndian(bytes, 0x07064b50, 4);
    appendLittleEndian(bytes, 0, 4);
    appendLittleEndian(bytes, at, 8);
    appendLittleEndian(bytes, 1, 4);
}

// Writes one directory record per entry and then the end records. When `wide`, each record's
// 32-bit sizes and header offset are set to 0xFFFFFFFF and the true values go in a ZIP64 extra
// field of 24 bytes. `centralExtra` is appended after that field in every record.
QByteArray directoryOf(const QList<HandEntry>& entries, quint64 directory, const QByteArray& centralExtra,
                       ZipRecords records) {
    QByteArray bytes;
    const bool wide = records == ZipRecords::wide;
    for (const HandEntry& entry : entries) {
        QByteArray extra;
        if (wide) {
            appendLittleEndian(extra, 1, 2);
            appendLittleEndian(extra, 24, 2);
            appendLittleEndian(extra, entry.size, 8);
            appendLittleEndian(extra, entry.size, 8);
            appendLittleEndian(extra, entry.localHeader, 8);
        }
        extra += centralExtra;
        appendLittleEndian(bytes, 0x02014b50, 4);
        appendLittleEndian(bytes, 20, 2);
        appendLittleEndian(bytes, wide ? 45 : 20, 2);
        appendLittleEndian(bytes, 0, 2);
        appendLittleEndian(bytes, 0, 2);
        appendLittleEndian(bytes, 0, 4);
        appendLittleEndian(bytes, entry.crc, 4);
        appendLittleEndian(bytes, wide ? 0xFFFFFFFF : entry.size, 4);
        appendLittleEndian(bytes, wide ? 0xFFFFFFFF : entry.size, 4);
        appendLittleEndian(bytes, quint64(entry.name.size()), 2);
        appendLittleEndian(bytes, quint64(extra.size()), 2);
        appendLittleEndian(bytes, 0, 2);
        appendLittleEndian(bytes, 0, 2);
        appendLittleEndian(bytes, 0, 2);
        appendLittleEndian(bytes, 0, 4);
        appendLittleEndian(bytes, wide ? 0xFFFFFFFF : entry.localHeader, 4);
        bytes += entry.name + extra;
    }
    const auto count = quint64(entries.size());
    const auto size = quint64(bytes.size());
    // A ZIP64 end record is also added when there are more records than a 16-bit count holds. For
    // example, with 70,000 records the end record says 65,535 and the ZIP64 record says 70,000. In
    // that case the narrow record still gives the true directory size and start.
    if (wide || count > 0xFFFF)
        appendZip64End(bytes, directory + size, count, size, directory);
    appendLittleEndian(bytes, 0x06054b50, 4);
    appendLittleEndian(bytes, 0, 2);
    appendLittleEndian(bytes, 0, 2);
    appendLittleEndian(bytes, std::min<quint64>(count, 0xFFFF), 2);
    appendLittleEndian(bytes, std::min<quint64>(count, 0xFFFF), 2);
    appendLittleEndian(bytes, wide ? 0xFFFFFFFF : size, 4);
    appendLittleEndian(bytes, wide ? 0xFFFFFFFF : directory, 4);
    appendLittleEndian(bytes, 0, 2);
    return bytes;
}

// Where `field` stands in a directory record and in a local header, and its width.
struct FieldPlace {
    int inRecord;
    int inLocalHeader;
    int width;
};

// Offsets in the local header are 2 bytes lower than in a directory record, because the directory
// record has an extra version field first. The size field is the uncompressed size and is reached
// through the fall-through after the switch.
FieldPlace placeOf(ZipField field) {
    switch (field) {
    case ZipField::flags:
        return {8, 6, 2};
    case ZipField::method:
        return {10, 8, 2};
    case ZipField::crc:
        return {16, 14, 4};
    case ZipField::compressedSize:
        return {20, 18, 4};
    case ZipField::size:
        break;
    }
    return {24, 22, 4};
}

// Where `field` stands, and its width: in the 64-bit end record when `wide`, else in the end record;
// the locator's disks in the locator.
FieldPlace endPlaceOf(ZipEndField field, bool wide) {
    switch (field) {
    case ZipEndField::disk:
        return wide ? FieldPlace{16, 0, 4} : FieldPlace{4, 0, 2};
    case ZipEndField::directoryDisk:
        return wide ? FieldPlace{20, 0, 4} : FieldPlace{6, 0, 2};
    case ZipEndField::entriesHere:
        return wide ? FieldPlace{24, 0, 8} : FieldPlace{8, 0, 2};
    case ZipEndField::entries:
        return wide ? FieldPlace{32, 0, 8} : FieldPlace{10, 0, 2};
    case ZipEndField::directorySize:
        return wide ? FieldPlace{40, 0, 8} : FieldPlace{12, 0, 4};
    case ZipEndField::directoryStart:
        return wide ? FieldPlace{48, 0, 8} : FieldPlace{16, 0, 4};
    case ZipEndField::locatorDisk:
        return {4, 0, 4};
    case ZipEndField::locatorDisks:
        break;
    }
    return {16, 0, 4};
}

// Works the same as setLittleEndian but takes a 64-bit value, so the 8-byte fields of the ZIP64
// records can be written.
void setWide(QByteArray& bytes, qsizetype at, quint64 value, int width) {
    for (int k = 0; k < width; ++k)
        bytes[at + k] = char(value >> (8 * k) & 0xFF);
}

quint32 crcOf(const QByteArray& content) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
}

} // namespace

QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& entries, ZipEntries kept) {
    return zipOf(entries, kept, {}, nullptr);
}

QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& entries, const QString& path,
                 const QByteArray& deflated) {
    return zipOf(entries, ZipEntries::deflated, path, &deflated);
}

// Returns a raw deflate stream that inflates to exactly `content`. It begins with dynamic blocks
// that each decode to nothing, repeated until at least `bytes` compressed bytes exist, which lets
// an entry be made large while holding little. Each empty block takes 92 bits.
QByteArray emptyDeflateBlocksThen(qint64 bytes, const QByteArray& content) {
    DeflateBits out;
    while (out.bytes.size() < bytes) {
        // Not the last, code tables of its own: 257 literal and length codes, one distance code and
        // 18 code-length codes, of which 18 (a run of zeros) has one bit and 0 and 1 two.
        out.put(0, 1);
        out.put(2, 2);
        out.put(0, 5);
        out.put(0, 5);
        out.put(14, 4);
        for (const int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1})
            out.put(symbol == 18 ? 1 : symbol == 0 || symbol == 1 ? 2 : 0, 3);
        // 256 literals of no code (runs of 138 and 118 zeros), the end of block and the one distance
        // of one bit each (the code of 1 is 11); then the block's only symbol, its end.
        out.put(0, 1);
        out.put(138 - 11, 7);
        out.put(0, 1);
        out.put(118 - 11, 7);
        out.put(3, 2);
        out.put(3, 2);
        out.put(0, 1);
    }
    // The content follows in stored blocks of at most 65,535 bytes, and only the last one is
    // marked final. For example, 70,000 bytes become blocks of 65,535 and 4,465. The do-while
    // still writes one final empty block when `content` is empty.
    qsizetype at = 0;
    do {
        const qsizetype length = std::min<qsizetype>(content.size() - at, 65'535);
        out.put(at + length == content.size() ? 1 : 0, 1);
        out.put(0, 2);
        out.alignToByte();
        out.put(quint32(length), 16);
        out.put(quint32(~length & 0xFFFF), 16);
        // Raw bytes can be appended directly because the two 16-bit fields leave no bits pending
        // after alignToByte.
        out.bytes += content.mid(at, length);
        at += length;
    } while (at < content.size());
    return out.bytes;
}

// Adds one copy of `path`'s directory record for each name in `names`. All copies point at the
// same local header, so several names share one entry's data. Each copy keeps the original
// record's name-length field. The copies are inserted just before the end record, whose entry
// counts and directory size are raised to match.
QByteArray namedAgain(QByteArray zip, const QByteArray& path, const QList<QByteArray>& names) {
    const auto [record, directory] = recordOf(zip, path);
    const qsizetype length = 46 + littleEndian(zip, record + 28, 2) + littleEndian(zip, record + 30, 2) +
                             littleEndian(zip, record + 32, 2);
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    QByteArray added;
    for (const QByteArray& name : names)
        added += zip.mid(record, length).replace(46, path.size(), name);
    // The new count is taken from the total-entries field at offset 10 and is written to both the
    // per-disk and total fields.
    const auto entries = quint32(littleEndian(zip, end + 10, 2) + names.size());
    setLittleEndian(zip, end + 8, entries, 2);
    setLittleEndian(zip, end + 10, entries, 2);
    setLittleEndian(zip, end + 12, quint32(end - directory + added.size()), 4);
    zip.insert(end, added);
    return zip;
}

// Raises only the compressed size in the directory record. The local header and the data bytes are
// left unchanged.
QByteArray withLongerData(QByteArray zip, const QByteArray& path, quint32 more) {
    const qsizetype record = recordOf(zip, path).first;
    setLittleEndian(zip, record + 20, littleEndian(zip, record + 20, 4) + more, 4);
    return zip;
}

QByteArray sheetXml(const QByteArray& sheetData) {
    return "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>";
}

// Builds parts for `sheets` worksheets named S1 to Sn, each with identical XML and linked through
// relationship rIdN. Because of the prepends, the parts come out in the order app properties,
// workbook, workbook relationships, then the sheets.
QList<std::pair<QString, QByteArray>> packageParts(int sheets, const QByteArray& sheet) {
    QByteArray workbook = R"(<workbook xmlns:r="r"><sheets>)";
    QByteArray rels = "<Relationships>";
    QList<std::pair<QString, QByteArray>> parts;
    for (int s = 1; s <= sheets; ++s) {
        const QByteArray n = QByteArray::number(s);
        workbook += R"(<sheet name="S)" + n + R"(" r:id="rId)" + n + R"("/>)";
        rels += R"(<Relationship Id="rId)" + n + R"(" Type="x/worksheet" Target="worksheets/sheet)" + n +
                R"(.xml"/>)";
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(s), sheet});
    }
    parts.prepend({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
    parts.prepend({"xl/workbook.xml", workbook + "</sheets></workbook>"});
    parts.prepend({"docProps/app.xml", "<Properties><Application>Quillora</Application></Properties>"});
    return parts;
}

// Builds a one-sheet package named "Stock". Its workbook relationships always name shared strings
// through an absolute target and styles through a "./" target. Those two parts are added only when
// their bytes are non-empty, so otherwise the relationships name parts the archive does not hold.
QByteArray workbookWithSheet(const QByteArray& sheetXml, const QByteArray& sharedStrings,
                             const QByteArray& styles, ZipEntries kept) {
    QList<std::pair<QString, QByteArray>> entries{
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
         R"(</Relationships>)"},
        {"xl/workbook.xml",
         R"(<workbook xmlns:r="r"><sheets><sheet name="Stock" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="rId1" Type="http://x/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://x/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>)"
         R"(<Relationship Id="rId3" Type="http://x/relationships/styles" Target="./styles.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    if (!sharedStrings.isEmpty())
        entries.append({"xl/sharedStrings.xml", sharedStrings});
    if (!styles.isEmpty())
        entries.append({"xl/styles.xml", styles});
    return zipOf(entries, kept);
}

namespace {

// Where `field` stands in the archive and how wide it is: in its 64-bit end records when it has them and
// `narrow` is false, else in its end record.
std::pair<qsizetype, int> endFieldAt(const QByteArray& zip, ZipEndField field, bool narrow = false) {
    const qsizetype locator = zip.lastIndexOf("PK\x06\x07");
    const bool wide = locator >= 0 && !narrow;
    const FieldPlace place = endPlaceOf(field, wide);
    if (field == ZipEndField::locatorDisk || field == ZipEndField::locatorDisks) {
        if (!wide)
            throw std::runtime_error("no ZIP64 locator");
        return {locator + place.inRecord, place.width};
    }
    const qsizetype record = wide ? zip.lastIndexOf("PK\x06\x06") : zip.lastIndexOf("PK\x05\x06");
    return {record + place.inRecord, place.width};
}

} // namespace

QByteArray withEndField(QByteArray zip, ZipEndField field, quint64 value) {
    const auto [at, width] = endFieldAt(zip, field);
    setWide(zip, at, value, width);
    return zip;
}

// Reads the field little-endian, like littleEndian does, but up to 8 bytes wide.
quint64 endField(const QByteArray& zip, ZipEndField field) {
    const auto [at, width] = endFieldAt(zip, field);
    quint64 value = 0;
    for (int k = width - 1; k >= 0; --k)
        value = value << 8 | uchar(zip.at(at + k));
    return value;
}

// Always edits the plain end record, even when ZIP64 records exist.
QByteArray withNarrowEndField(QByteArray zip, ZipEndField field, quint64 value) {
    const auto [at, width] = endFieldAt(zip, field, true);
    setWide(zip, at, value, width);
    return zip;
}

// Inserts zero bytes between the ZIP64 end record and its locator. The record does not move, so
// the locator's offset stays correct. With `inRecord` set, the record's size field grows to claim
// the new bytes; otherwise they are left as a gap.
QByteArray withBytesBeforeLocator(QByteArray zip, int bytes, bool inRecord) {
    const qsizetype locator = zip.lastIndexOf("PK\x06\x07");
    if (locator < 0)
        throw std::runtime_error("no ZIP64 locator");
    if (inRecord) {
        const qsizetype record = zip.lastIndexOf("PK\x06\x06");
        setWide(zip, record + 4, 44 + quint64(bytes), 8);
    }
    zip.insert(locator, QByteArray(bytes, '\0'));
    return zip;
}

// Inserts zeros just before the end record while keeping the directory start unchanged. With
// `inDirectory` set, the directory size at offset 12 grows so the directory appears to run up to
// the end record.
QByteArray withBytesBeforeEndRecords(QByteArray zip, int bytes, bool inDirectory) {
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    if (zip.contains("PK\x06\x07"))
        throw std::runtime_error("only for archives without 64-bit records");
    if (inDirectory)
        setLittleEndian(zip, end + 12, littleEndian(zip, end + 12, 4) + quint32(bytes), 4);
    zip.insert(end, QByteArray(bytes, '\0'));
    return zip;
}

// Overwrites the name in the local header, which is reached through the offset at byte 42 of the
// directory record. The name and length fields are overwritten in place, so the two names must be
// the same length.
QByteArray withLocalName(QByteArray zip, const QByteArray& path, const QByteArray& name) {
    if (name.size() != path.size())
        throw std::runtime_error("the names must be as long");
    const qsizetype header = littleEndian(zip, recordOf(zip, path).first + 42, 4);
    zip.replace(header + 30, name.size(), name);
    return zip;
}

// The record offset is taken before the local name changes. This still works because withLocalName
// finds the record by the directory name, which is still `path`, and moves no bytes.
QByteArray withEntryName(QByteArray zip, const QByteArray& path, const QByteArray& name) {
    const qsizetype record = recordOf(zip, path).first;
    zip = withLocalName(std::move(zip), path, name);
    zip.replace(record + 46, name.size(), name);
    return zip;
}

// Rebuilds the directory so that each field chosen in `wide` moves into a ZIP64 extra field, with
// 0xFFFFFFFF left in its 32-bit place. It then writes a ZIP64 end record, a locator and an end
// record with 0xFFFFFFFF for the directory size and start. The old end record and anything after
// it are dropped.
QByteArray withWideRecords(const QByteArray& zip, ZipWideValues wide) {
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    const qsizetype directory = littleEndian(zip, end + 16, 4);
    const quint64 entries = littleEndian(zip, end + 10, 2);
    QByteArray records;
    for (qsizetype at = directory; at < end;) {
        const qsizetype name = littleEndian(zip, at + 28, 2);
        const qsizetype extra = littleEndian(zip, at + 30, 2);
        const qsizetype comment = littleEndian(zip, at + 32, 2);
        QByteArray record = zip.mid(at, 46);
        QByteArray values;
        // Size, compressed size and the local header's place, each only when its own field gives way.
        const struct {
            bool inExtra;
            int place;
        } fields[] = {{wide.size, 24}, {wide.compressedSize, 20}, {wide.localHeader, 42}};
        for (const auto& f : fields) {
            if (!f.inExtra)
                continue;
            appendLittleEndian(values, littleEndian(zip, at + f.place, 4), 8);
            setLittleEndian(record, f.place, 0xFFFFFFFF, 4);
        }
        QByteArray zip64;
        // A ZIP64 extra field is written even when no value is selected, with a data length of 0.
        // It is placed before the record's existing extra bytes.
        appendLittleEndian(zip64, 1, 2);
        appendLittleEndian(zip64, quint64(values.size()), 2);
        zip64 += values;
        setLittleEndian(record, 30, quint32(zip64.size() + extra), 2);
        records += record + zip.mid(at + 46, name) + zip64 + zip.mid(at + 46 + name, extra + comment);
        at += 46 + name + extra + comment;
    }
    QByteArray bytes = zip.left(directory) + records;
    // The ZIP64 end record is placed right after the records, which is also the current end of
    // `bytes`.
    appendZip64End(bytes, quint64(bytes.size()), entries, quint64(records.size()), quint64(directory));
    appendLittleEndian(bytes, 0x06054b50, 4);
    appendLittleEndian(bytes, 0, 2);
    appendLittleEndian(bytes, 0, 2);
    appendLittleEndian(bytes, entries, 2);
    appendLittleEndian(bytes, entries, 2);
    appendLittleEndian(bytes, 0xFFFFFFFF, 4);
    appendLittleEndian(bytes, 0xFFFFFFFF, 4);
    appendLittleEndian(bytes, 0, 2);
    return bytes;
}

// Derives twelve lowercase letters from the row and column alone, so the same cell always gets the
// same text. The arithmetic uses unsigned wrap-around, and each letter is taken from bits 16 and
// above of the running value, modulo 26.
QByteArray twelveLetters(int row, int column) {
    QByteArray text(12, 'a');
    quint32 n = quint32(row) * 7'919u + quint32(column) * 104'729u;
    for (char& letter : text) {
        n = n * 1'103'515'245u + 12'345u;
        letter = char('a' + (n >> 16) % 26);
    }
    return text;
}

namespace {

const QByteArray kStreamedSheetStart =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
const QByteArray kStreamedSheetEnd = "</sheetData></worksheet>";

} // namespace

QByteArray streamedLetterRow(int row, int columns, bool styled) {
    // Turns a 0-based column into letters. For example, 0 gives "A", 25 gives "Z", and 26 gives
    // "AA": 27 yields 'A', then 27 minus 1 divided by 26 is 1, which yields 'A'.
    const auto columnName = [](int column) {
        QByteArray name;
        for (++column; column > 0; column = (column - 1) / 26)
            name.prepend(char('A' + (column - 1) % 26));
        return name;
    };
    const QByteArray number = QByteArray::number(row);
    QByteArray xml = R"(<row r=")" + number + R"(">)";
    // Every cell carries its own reference and an inline string. Row 1 holds the headers "Column
    // 1" onward, and every other row holds letters.
    for (int c = 0; c < columns; ++c)
        xml += R"(<c r=")" + columnName(c) + number + (styled ? R"(" s="1)" : "") +
               R"(" t="inlineStr"><is><t>)" +
               (row == 1 ? "Column " + QByteArray::number(c + 1) : twelveLetters(row, c)) + "</t></is></c>";
    return xml + "</row>";
}

// The byte count of the sheet apart from its rows, which lets a size be computed from the rows
// alone.
qsizetype streamedLetterSheetFrame() {
    return kStreamedSheetStart.size() + kStreamedSheetEnd.size();
}

QByteArray streamedLetterSheet(int rows, int columns, bool styled) {
    QByteArray sheet = kStreamedSheetStart;
    // Writes `rows + 1` rows: the header row first, then `rows` data rows numbered from 2.
    for (int r = 1; r <= rows + 1; ++r)
        sheet += streamedLetterRow(r, columns, styled);
    return sheet + kStreamedSheetEnd;
}

// When `styled`, a style sheet is added whose second cellXfs entry is the one the cells' s="1"
// selects.
QByteArray streamedLetterList(int rows, int columns, bool styled) {
    return workbookWithSheet(
        streamedLetterSheet(rows, columns, styled), {},
        styled
            ? R"(<styleSheet><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="49"/></cellXfs></styleSheet>)"
            : QByteArray());
}

// Writes every entry stored, with local headers back to back from offset 0, and places the
// directory right after the last one.
QByteArray storedZipOf(const QList<std::pair<QString, QByteArray>>& entries, const QByteArray& centralExtra,
                       ZipRecords records) {
    QByteArray bytes;
    QList<HandEntry> written;
    written.reserve(entries.size());
    for (const auto& [path, content] : entries) {
        const QByteArray name = path.toUtf8();
        const quint32 crc = crcOf(content);
        written.append({name, quint64(bytes.size()), quint64(content.size()), crc});
        bytes += localHeaderOf(name, content, crc);
    }
    return bytes + directoryOf(written, quint64(bytes.size()), centralExtra, records);
}

// Writes one local header followed by `records` directory records, all with the same name and all
// pointing at offset 0. When `records` exceeds 65,535, the ZIP64 end record is added by
// directoryOf.
QByteArray oneLocalHeaderNamedBy(qint64 records, const QByteArray& name, const QByteArray& content) {
    const quint32 crc = crcOf(content);
    const QByteArray local = localHeaderOf(name, content, crc);
    const QList<HandEntry> entries(records, HandEntry{name, 0, quint64(content.size()), crc});
    return local + directoryOf(entries, quint64(local.size()), {}, ZipRecords::narrow);
}

// Sets the extra-field length in the local header of each entry in `paths` so that its data
// appears to start where `target`'s data starts. For example, a header at 0 with a 10-byte name
// and target data at 500 gets an extra length of 460.
QByteArray localExtrasReaching(QByteArray zip, const QList<QByteArray>& paths, const QByteArray& target) {
    const auto localHeaderAt = [&](const QByteArray& path) {
        return qsizetype(littleEndian(zip, recordOf(zip, path).first + 42, 4));
    };
    const qsizetype targetHeader = localHeaderAt(target);
    const qsizetype targetData =
        targetHeader + 30 + littleEndian(zip, targetHeader + 26, 2) + littleEndian(zip, targetHeader + 28, 2);
    for (const QByteArray& path : paths) {
        const qsizetype header = localHeaderAt(path);
        const qsizetype extra = targetData - (header + 30 + littleEndian(zip, header + 26, 2));
        // The extra-field length is a 16-bit field, so a negative or too-large distance cannot be
        // written.
        if (extra < 0 || extra > 0xFFFF)
            throw std::runtime_error("the target's data is out of an extra field's reach");
        setLittleEndian(zip, header + 28, quint32(extra), 2);
    }
    return zip;
}

// Reads the field from the directory record, not from the local header.
quint32 entryField(const QByteArray& zip, const QByteArray& path, ZipField field) {
    const FieldPlace place = placeOf(field);
    return littleEndian(zip, recordOf(zip, path).first + place.inRecord, place.width);
}

// Writes the field into the local header first. Unless `localHeaderOnly` is set, the directory
// record gets the same value, so the two can be made to disagree on purpose.
QByteArray withEntryField(QByteArray zip, const QByteArray& path, ZipField field, quint32 value,
                          bool localHeaderOnly) {
    const FieldPlace place = placeOf(field);
    const qsizetype record = recordOf(zip, path).first;
    setLittleEndian(zip, qsizetype(littleEndian(zip, record + 42, 4)) + place.inLocalHeader, value,
                    place.width);
    if (!localHeaderOnly)
        setLittleEndian(zip, record + place.inRecord, value, place.width);
    return zip;
}
