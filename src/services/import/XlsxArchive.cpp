#include "services/import/XlsxArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>
#include <vector>

namespace {

constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr quint32 recordSignature = 0x02014b50;
constexpr quint32 endSignature = 0x06054b50;
constexpr quint32 end64Signature = 0x06064b50;
constexpr quint32 end64LocatorSignature = 0x07064b50;

constexpr qint64 localHeaderBytes = 30;
constexpr qint64 recordBytes = 46;
constexpr qint64 endBytes = 22;
constexpr qint64 end64Bytes = 56;
constexpr qint64 end64LocatorBytes = 20;
constexpr qint64 longestComment = 0xFFFF;
// A field of the 32-bit records whose value stands in the record's 64-bit extra field.
constexpr quint64 inExtraField = 0xFFFFFFFF;
constexpr quint16 zip64Field = 0x0001;
// Longer than any part name a spreadsheet program writes.
constexpr qsizetype longestName = 255;
// A name of more bytes is longer than that whatever its encoding: a UTF-16 unit is 3 bytes of UTF-8 at most.
constexpr qsizetype longestNameBytes = 3 * longestName;

constexpr quint16 flagEncrypted = 0x0001;
constexpr quint16 flagSizesAfterData = 0x0008;
constexpr quint16 flagUtf8Name = 0x0800;
constexpr quint16 methodStored = 0;
constexpr quint16 methodDeflated = 8;

// The directory is read a mebibyte at a time; local headers in runs of up to 64 KiB, each run from one
// header to the last that starts within it, so headers far apart cost their own bytes only; an entry's
// data 16 KiB at a time, so a stop is answered within a few blocks of the archive read.
constexpr qint64 directoryBlock = qint64(1) << 20;
constexpr qint64 headerRun = 64 * 1024;
constexpr qint64 dataBlock = 16 * 1024;

quint64 littleEndian(const char* bytes, int width) {
    quint64 value = 0;
    for (int k = width - 1; k >= 0; --k)
        value = value << 8 | uchar(bytes[k]);
    return value;
}

// Bytes 80 to FF of code page 437, the ZIP format's own, in which a name stands unless its entry says it
// is UTF-8 (bytes below 80 are ASCII). Each byte is a character of its own, so two names never read as one.
constexpr char16_t codePage437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// A unit of a name as names compare (XlsxArchive::comparedName).
char16_t comparedUnit(char16_t unit) {
    if (unit == u'\\')
        return u'/';
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit;
}

// An entry's name as names compare; null for a name no part has: a directory's, or one longer than any
// part name. Throws XlsxDamaged for a name that readers read apart: one holding a NUL, where some of
// them end it and others do not, or one that says it is UTF-8 and is not, which some refuse and others
// read with a stand-in for each fault, so that two names could read as one.
QString comparedNameOf(QByteArrayView bytes, bool utf8) {
    if (bytes.isEmpty())
        return {};
    if (std::memchr(bytes.data(), 0, size_t(bytes.size())) || (utf8 && !bytes.isValidUtf8()))
        throw XlsxDamaged{};
    if (bytes.size() > longestNameBytes)
        return {};
    QString name;
    if (utf8) {
        name = XlsxArchive::comparedName(QString::fromUtf8(bytes));
    } else {
        name.resize(bytes.size());
        char16_t* out = reinterpret_cast<char16_t*>(name.data());
        for (const char c : bytes)
            *out++ = uchar(c) < 0x80 ? comparedUnit(uchar(c)) : codePage437[uchar(c) - 0x80];
    }
    if (name.size() > longestName || name.endsWith(u'/'))
        return {};
    return name;
}

// What the directory says of one entry, while the archive is listed.
struct Record {
    // As names compare; null for a name no part has.
    QString name;
    // Where its name's bytes stand among those of every record's name.
    qsizetype nameAt = 0;
    quint64 localHeader = 0;
    quint64 compressedSize = 0;
    quint64 size = 0;
    quint32 crc = 0;
    quint16 method = 0;
    quint16 flags = 0;
    quint16 nameLength = 0;
};

// A stretch of the archive read as one block, from which records are taken while they lie in it.
struct Block {
    quint64 start = 0;
    QByteArrayView bytes;
    QByteArray room;
};

// The bytes [offset, offset + length) of the archive, as far as it has them, from `block` when they lie
// in it, else from a block of `blockSize` bytes at least read anew from `offset`. Earlier views of the
// block may end with the call.
template <class Read>
QByteArrayView inBlock(Block& block, quint64 offset, qint64 length, qint64 blockSize, quint64 archiveSize,
                       Read read) {
    if (offset >= archiveSize)
        return {};
    length = qint64(std::min<quint64>(quint64(length), archiveSize - offset));
    if (offset < block.start || offset + quint64(length) > block.start + quint64(block.bytes.size())) {
        block.start = offset;
        block.bytes = read(offset, std::max(length, blockSize), block.room);
    }
    return block.bytes.sliced(
        qsizetype(offset - block.start),
        std::min<qsizetype>(length, block.bytes.size() - qsizetype(offset - block.start)));
}

} // namespace

QString XlsxArchive::comparedName(QString path) {
    for (QChar& c : path)
        c = comparedUnit(c.unicode());
    return path;
}

XlsxArchive::XlsxArchive(const QByteArray& bytes, qsizetype maxEntries, SheetBudget* budget)
    : m_bytes(bytes)
    , m_size(quint64(bytes.size()))
    , m_budget(budget) {
    list(maxEntries);
}

XlsxArchive::XlsxArchive(QIODevice& device, qsizetype maxEntries, SheetBudget* budget)
    : m_device(&device)
    , m_budget(budget) {
    if ((!device.isOpen() && !device.open(QIODevice::ReadOnly)) || device.isSequential())
        throw XlsxDamaged{};
    m_size = quint64(std::max<qint64>(device.size(), 0));
    list(maxEntries);
}

XlsxArchive::~XlsxArchive() = default;

void XlsxArchive::takeBytes(qint64 count) {
    m_untakenBytes += count;
    const qint64 steps = m_untakenBytes / SheetLimits::bytesPerStep;
    m_untakenBytes %= SheetLimits::bytesPerStep;
    if (m_budget && steps > 0)
        m_budget->takeSteps(steps);
}

QByteArrayView XlsxArchive::bytesAt(quint64 offset, qint64 length, QByteArray& room) {
    if (offset >= m_size || length <= 0)
        return {};
    length = qint64(std::min<quint64>(quint64(length), m_size - offset));
    QByteArrayView bytes;
    if (!m_device) {
        bytes = QByteArrayView(m_bytes).sliced(qsizetype(offset), qsizetype(length));
    } else {
        if (!m_device->seek(qint64(offset)))
            throw XlsxDamaged{};
        room.resize(qsizetype(length));
        qint64 got = 0;
        while (got < length) {
            const qint64 more = m_device->read(room.data() + got, length - got);
            if (more < 0)
                throw XlsxDamaged{};
            if (more == 0)
                break;
            got += more;
        }
        bytes = QByteArrayView(room).first(qsizetype(got));
    }
    takeBytes(bytes.size());
    return bytes;
}

void XlsxArchive::list(qsizetype maxEntries) {
    const auto read = [this](quint64 offset, qint64 length, QByteArray& room) {
        return bytesAt(offset, length, room);
    };

    // The end record is the last of its signature; only its comment, of 64 KiB at most, may follow it.
    QByteArray room;
    const auto tailLength = qint64(std::min<quint64>(m_size, endBytes + longestComment));
    const quint64 tailStart = m_size - quint64(tailLength);
    const QByteArrayView tail = bytesAt(tailStart, tailLength, room);
    qsizetype found = tail.size() - endBytes;
    while (found >= 0 && littleEndian(tail.data() + found, 4) != endSignature)
        --found;
    if (found < 0)
        throw XlsxDamaged{};
    const char* end = tail.data() + found;
    const quint64 endAt = tailStart + quint64(found);
    // The end record's disk and the directory's, the entries on this disk and in all, the directory's
    // size and its start: where each stands in the end record and in the 64-bit one, how wide it is in
    // each, and whether it says which directory the archive has.
    struct EndField {
        int at;
        int width;
        int wideAt;
        int wideWidth;
        bool namesDirectory;
    };
    constexpr EndField endFields[] = {{4, 2, 16, 4, false}, {6, 2, 20, 4, false}, {8, 2, 24, 8, true},
                                      {10, 2, 32, 8, true}, {12, 4, 40, 8, true}, {16, 4, 48, 8, true}};
    quint64 values[std::size(endFields)];
    for (size_t k = 0; k < std::size(endFields); ++k)
        values[k] = littleEndian(end + endFields[k].at, endFields[k].width);
    auto& [disk, directoryDisk, entriesHere, entries, directorySize, directoryStart] = values;
    // What stands after the directory: the end record, or the 64-bit one when its locator precedes it.
    quint64 directoryEnd = endAt;
    if (endAt >= quint64(end64LocatorBytes)) {
        const quint64 locatorAt = endAt - end64LocatorBytes;
        QByteArray locatorRoom;
        const QByteArrayView locator = bytesAt(locatorAt, end64LocatorBytes, locatorRoom);
        if (locator.size() == end64LocatorBytes && littleEndian(locator.data(), 4) == end64LocatorSignature) {
            // An archive of one disk; some writers count its disks as none.
            if (littleEndian(locator.data() + 4, 4) != 0 || littleEndian(locator.data() + 16, 4) > 1)
                throw XlsxDamaged{};
            // The record stands right before its locator, its size (after its first 12 bytes) up to it:
            // some readers look for it there, whatever the locator says.
            const quint64 end64At = littleEndian(locator.data() + 8, 8);
            if (end64At > locatorAt || locatorAt - end64At < quint64(end64Bytes))
                throw XlsxDamaged{};
            QByteArray end64Room;
            const QByteArrayView end64 = bytesAt(end64At, end64Bytes, end64Room);
            if (end64.size() < end64Bytes || littleEndian(end64.data(), 4) != end64Signature ||
                littleEndian(end64.data() + 4, 8) != locatorAt - end64At - 12)
                throw XlsxDamaged{};
            for (size_t k = 0; k < std::size(endFields); ++k) {
                const EndField& field = endFields[k];
                const quint64 wide = littleEndian(end64.data() + field.wideAt, field.wideWidth);
                // An end record that gives a count, size or start of its own, other than the 64-bit
                // one's, names another directory to the readers that trust it; all ones say the 64-bit
                // record holds the value.
                const bool given = values[k] != (quint64(1) << 8 * field.width) - 1;
                if (field.namesDirectory && given && values[k] != wide)
                    throw XlsxDamaged{};
                values[k] = wide;
            }
            directoryEnd = end64At;
        }
    }
    // Before anything is made for each entry, so an archive of millions costs its end records only. A
    // record takes 46 bytes at least, so a directory cannot hold more entries than that allows.
    if (disk != 0 || directoryDisk != 0 || entriesHere != entries || entries == 0 ||
        entries > directorySize / recordBytes || directoryStart > directoryEnd ||
        directoryEnd - directoryStart != directorySize)
        throw XlsxDamaged{};
    if (entries > quint64(maxEntries))
        SheetBudget::refuseTooLarge();

    // The records one after another, from the directory's start, to end where the directory does. Their
    // names' bytes are kept, no more than the directory holds, to be matched with the local headers'.
    std::vector<Record> records(entries);
    QByteArray names;
    Block block;
    quint64 at = directoryStart;
    for (Record& record : records) {
        if (m_budget)
            m_budget->takeSteps(stepsPerEntry);
        const QByteArrayView fixed = inBlock(block, at, recordBytes, directoryBlock, m_size, read);
        if (fixed.size() < recordBytes || littleEndian(fixed.data(), 4) != recordSignature)
            throw XlsxDamaged{};
        record.flags = quint16(littleEndian(fixed.data() + 8, 2));
        record.method = quint16(littleEndian(fixed.data() + 10, 2));
        record.crc = quint32(littleEndian(fixed.data() + 16, 4));
        record.compressedSize = littleEndian(fixed.data() + 20, 4);
        record.size = littleEndian(fixed.data() + 24, 4);
        record.nameLength = quint16(littleEndian(fixed.data() + 28, 2));
        const auto extraLength = qint64(littleEndian(fixed.data() + 30, 2));
        const auto commentLength = qint64(littleEndian(fixed.data() + 32, 2));
        record.localHeader = littleEndian(fixed.data() + 42, 4);

        const QByteArrayView named =
            inBlock(block, at, recordBytes + record.nameLength, directoryBlock, m_size, read);
        if (named.size() < recordBytes + record.nameLength)
            throw XlsxDamaged{};
        const QByteArrayView name = named.sliced(recordBytes);
        record.name = comparedNameOf(name, (record.flags & flagUtf8Name) != 0);
        record.nameAt = names.size();
        names += name;

        const bool wide = record.size == inExtraField || record.compressedSize == inExtraField ||
                          record.localHeader == inExtraField;
        if (wide) {
            // The 64-bit values stand in the extra field's ZIP64 field, in this order, each only when
            // its 32-bit field says so.
            const QByteArrayView extra = inBlock(block, at + recordBytes + record.nameLength, extraLength,
                                                 directoryBlock, m_size, read);
            qsizetype field = 0;
            while (field + 4 <= extra.size() && littleEndian(extra.data() + field, 2) != zip64Field)
                field += 4 + qsizetype(littleEndian(extra.data() + field + 2, 2));
            if (field + 4 > extra.size())
                throw XlsxDamaged{};
            const qsizetype fieldEnd =
                std::min(extra.size(), field + 4 + qsizetype(littleEndian(extra.data() + field + 2, 2)));
            qsizetype value = field + 4;
            for (quint64* wideValue : {&record.size, &record.compressedSize, &record.localHeader}) {
                if (*wideValue != inExtraField)
                    continue;
                if (value + 8 > fieldEnd)
                    throw XlsxDamaged{};
                *wideValue = littleEndian(extra.data() + value, 8);
                value += 8;
            }
        }
        // Every entry's local header and data stand before the directory, so no sum below overflows.
        if (record.localHeader > directoryStart || directoryStart - record.localHeader < localHeaderBytes ||
            record.compressedSize > directoryStart)
            throw XlsxDamaged{};
        at += quint64(recordBytes + record.nameLength + extraLength + commentLength);
    }
    if (at != directoryStart + directorySize)
        throw XlsxDamaged{};

    // The local headers with their names in the archive's order, read in runs. Each entry's data starts
    // after its own local header's name and extra field, and spans up to the next entry's local header
    // at most; the directory ends the data of the last.
    std::vector<qsizetype> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return records[size_t(a)].localHeader < records[size_t(b)].localHeader;
    });
    std::vector<Entry> entriesFound(records.size());
    quint64 spanEnd = 0;
    for (size_t first = 0; first < order.size();) {
        const auto headerEnd = [&](size_t k) {
            const Record& record = records[size_t(order[k])];
            return record.localHeader + localHeaderBytes + record.nameLength;
        };
        const quint64 runStart = records[size_t(order[first])].localHeader;
        size_t last = first;
        quint64 runEnd = headerEnd(first);
        while (last + 1 < order.size() && headerEnd(last + 1) <= runStart + headerRun)
            runEnd = std::max(runEnd, headerEnd(++last));
        const QByteArrayView run = bytesAt(runStart, qint64(runEnd - runStart), room);
        for (size_t k = first; k <= last; ++k) {
            const Record& record = records[size_t(order[k])];
            const quint64 localHeader = record.localHeader;
            if (localHeader < spanEnd || headerEnd(k) - runStart > quint64(run.size()))
                throw XlsxDamaged{};
            const char* local = run.data() + (localHeader - runStart);
            // A reader that goes by the local headers would find another entry there.
            if (littleEndian(local, 4) != localHeaderSignature ||
                littleEndian(local + 26, 2) != record.nameLength ||
                QByteArrayView(local + localHeaderBytes, record.nameLength) !=
                    QByteArrayView(names).sliced(record.nameAt, record.nameLength))
                throw XlsxDamaged{};
            const auto localFlags = quint16(littleEndian(local + 6, 2));
            const quint64 localCompressedSize = littleEndian(local + 18, 4);
            const quint64 localSize = littleEndian(local + 22, 4);
            Entry& entry = entriesFound[size_t(order[k])];
            entry.data =
                localHeader + localHeaderBytes + littleEndian(local + 26, 2) + littleEndian(local + 28, 2);
            entry.compressedSize = record.compressedSize;
            entry.size = record.size;
            entry.crc = record.crc;
            entry.method = record.method;
            entry.flags = record.flags;
            entry.agrees =
                littleEndian(local + 8, 2) == record.method &&
                ((localFlags & flagSizesAfterData) != 0 ||
                 (littleEndian(local + 14, 4) == record.crc &&
                  (localCompressedSize == inExtraField || localCompressedSize == record.compressedSize) &&
                  (localSize == inExtraField || localSize == record.size)));
            spanEnd = entry.data + entry.compressedSize;
            if (spanEnd > directoryStart)
                throw XlsxDamaged{};
        }
        first = last + 1;
    }

    // Readers differ on which of two entries of one compared name is the file.
    for (size_t k = 0; k < records.size(); ++k) {
        const QString& name = records[k].name;
        if (name.isNull())
            continue;
        if (m_files.contains(name))
            throw XlsxDamaged{};
        m_files.insert(name, entriesFound[k]);
    }
}

// The data of a stored entry, as it stands in the archive.
class XlsxArchive::Stored final : public XlsxArchive::Content {
public:
    Stored(XlsxArchive& archive, const Entry& entry)
        : m_archive(archive)
        , m_entry(entry)
        , m_next(entry.data)
        , m_left(entry.compressedSize) {}

    qint64 read(char* data, qint64 maxSize) override {
        if (m_left == 0) {
            if (m_crc != m_entry.crc)
                throw XlsxDamaged{};
            return 0;
        }
        const QByteArrayView bytes =
            m_archive.bytesAt(m_next, qint64(std::min<quint64>(quint64(maxSize), m_left)), m_room);
        if (bytes.isEmpty())
            throw XlsxDamaged{};
        std::memcpy(data, bytes.data(), size_t(bytes.size()));
        m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
        m_next += quint64(bytes.size());
        m_left -= quint64(bytes.size());
        return bytes.size();
    }

private:
    XlsxArchive& m_archive;
    Entry m_entry;
    quint64 m_next;
    quint64 m_left;
    quint32 m_crc = 0;
    QByteArray m_room;
};

// The data of a deflated entry, inflated as it is read.
class XlsxArchive::Inflated final : public XlsxArchive::Content {
public:
    Inflated(XlsxArchive& archive, const Entry& entry)
        : m_archive(archive)
        , m_entry(entry)
        , m_next(entry.data)
        , m_left(entry.compressedSize) {
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
            throw XlsxDamaged{};
    }
    ~Inflated() override { inflateEnd(&m_stream); }
    Inflated(const Inflated&) = delete;
    Inflated& operator=(const Inflated&) = delete;

    qint64 read(char* data, qint64 maxSize) override {
        for (;;) {
            if (m_ended) {
                if (m_given != m_entry.size || m_crc != m_entry.crc)
                    throw XlsxDamaged{};
                return 0;
            }
            if (m_stream.avail_in == 0 && m_left > 0) {
                const QByteArrayView bytes =
                    m_archive.bytesAt(m_next, qint64(std::min<quint64>(dataBlock, m_left)), m_room);
                if (bytes.isEmpty())
                    throw XlsxDamaged{};
                m_next += quint64(bytes.size());
                m_left -= quint64(bytes.size());
                m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
                m_stream.avail_in = uInt(bytes.size());
            }
            m_stream.next_out = reinterpret_cast<Bytef*>(data);
            m_stream.avail_out = uInt(std::min<qint64>(maxSize, 1 << 30));
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            // Asked for more with all of the data given, it has none: the stream is cut short.
            if (status == Z_STREAM_END)
                m_ended = true;
            else if (status != Z_OK && !(status == Z_BUF_ERROR && (m_stream.avail_in > 0 || m_left > 0)))
                throw XlsxDamaged{};
            const auto given = qint64(reinterpret_cast<char*>(m_stream.next_out) - data);
            m_given += quint64(given);
            if (m_given > m_entry.size)
                throw XlsxDamaged{};
            m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef*>(data), uInt(given)));
            if (given > 0)
                return given;
        }
    }

private:
    XlsxArchive& m_archive;
    Entry m_entry;
    quint64 m_next;
    quint64 m_left;
    z_stream m_stream{};
    quint64 m_given = 0;
    quint32 m_crc = 0;
    bool m_ended = false;
    QByteArray m_room;
};

std::unique_ptr<XlsxArchive::Content> XlsxArchive::open(const QString& path) {
    const auto found = m_files.find(comparedName(path));
    if (found == m_files.end() || found->opened)
        throw XlsxDamaged{};
    found->opened = true;
    const Entry& entry = *found;
    if (!entry.agrees)
        throw XlsxDamaged{};
    if ((entry.flags & flagEncrypted) != 0 ||
        (entry.method != methodStored && entry.method != methodDeflated))
        throw XlsxUnsupportedPacking{};
    if (entry.method == methodDeflated)
        return std::make_unique<Inflated>(*this, entry);
    if (entry.compressedSize != entry.size)
        throw XlsxDamaged{};
    return std::make_unique<Stored>(*this, entry);
}
