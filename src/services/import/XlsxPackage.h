#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <memory>

// Bounds on what one workbook may make the reader inflate and keep. They are counted on the bytes
// actually inflated, never on the sizes an archive declares, so a zip bomb stops at the first cap.
struct XlsxLimits {
    qint64 worksheetBytes = qint64(256) << 20;
    qint64 sharedStringsBytes = qint64(64) << 20;
    qint64 otherPartBytes = qint64(16) << 20;
    qint64 totalBytes = qint64(512) << 20;
    qsizetype sharedStringCount = 2'000'000;
    qsizetype sharedStringLength = 1'000'000;
    int entityExpansion = 256;
};

// Thrown inside the reader for a package that cannot be read; becomes the damaged-file sentence.
struct XlsxDamaged {};

// A ZIP package opened on bytes in memory. Entries are looked up by their exact path; directory
// entries count as missing. Nothing is extracted to disk.
class XlsxPackage {
public:
    // Throws XlsxDamaged when the bytes are not a readable ZIP container.
    XlsxPackage(const QByteArray& bytes, const XlsxLimits& limits);

    [[nodiscard]] bool hasFile(const QString& path) const { return m_files.contains(path); }
    [[nodiscard]] const XlsxLimits& limits() const { return m_limits; }

private:
    friend class XlsxPart;

    QByteArray m_bytes;
    QBuffer m_buffer;
    QuaZip m_zip;
    QSet<QString> m_files;
    XlsxLimits m_limits;
    qint64 m_inflated = 0;
};

// One XML part of the package read as a stream of events in a single pass: the entry is inflated
// in chunks that are decoded as UTF-8 and fed to a non-validating pull parser with namespace
// processing off, so no part is ever held whole in memory.
class XlsxPart {
public:
    // Opens the file entry at `path`; inflating more than `cap` bytes of it fails. Throws XlsxDamaged.
    XlsxPart(XlsxPackage& package, const QString& path, qint64 cap);
    ~XlsxPart();
    XlsxPart(const XlsxPart&) = delete;
    XlsxPart& operator=(const XlsxPart&) = delete;

    // The next event; EndDocument after the last. Throws XlsxDamaged on malformed XML, a failed
    // inflate or a cap reached.
    QXmlStreamReader::TokenType next();

    [[nodiscard]] QXmlStreamReader& xml() { return m_xml; }

    // The current element's name after its prefix ("x:c" gives "c").
    [[nodiscard]] QStringView localName() const;

    // Where the parser stands; an end element at the same offset as its start was self-closing.
    [[nodiscard]] qint64 offset() const { return m_xml.characterOffset(); }

private:
    void feed();

    XlsxPackage& m_package;
    QuaZipFile m_file;
    QXmlStreamReader m_xml;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QByteArray m_chunk;
    qint64 m_cap;
    qint64 m_read = 0;
    bool m_atEnd = false;
    int m_depth = 0;
    bool m_rootClosed = false;
};

// The local name of a qualified name: after the first ":" unless that is the first character.
[[nodiscard]] QStringView xmlLocalName(QStringView qualifiedName);
