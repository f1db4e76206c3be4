#include "services/import/XlsxPackage.h"

#include "services/import/SheetBudget.h"

#include <quazip/quazipfileinfo.h>

#include <algorithm>

namespace {

constexpr qint64 chunkBytes = 64 * 1024;

} // namespace

QStringView xmlLocalName(QStringView qualifiedName) {
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon > 0 ? qualifiedName.sliced(colon + 1) : qualifiedName;
}

bool XlsxPackage::Bytes::seek(qint64 position) {
    // A file allows it, and reads nothing there; QBuffer refuses.
    if (position > size())
        return QIODevice::seek(position);
    return QBuffer::seek(position);
}

XlsxPackage::XlsxPackage(const QByteArray& bytes, const XlsxLimits& limits, SheetBudget* budget)
    : m_bytes(bytes)
    , m_buffer(&m_bytes)
    , m_zip(&m_buffer)
    , m_limits(limits)
    , m_budget(budget) {
    listFiles();
}

XlsxPackage::XlsxPackage(QIODevice& device, const XlsxLimits& limits, SheetBudget* budget)
    : m_zip(&device)
    , m_limits(limits)
    , m_budget(budget) {
    listFiles();
}

void XlsxPackage::takeSteps(qint64 count) {
    if (m_budget)
        m_budget->takeSteps(count);
}

void XlsxPackage::listFiles() {
    if (!m_zip.open(QuaZip::mdUnzip))
        throw XlsxDamaged{};
    for (bool more = m_zip.goToFirstFile(); more; more = m_zip.goToNextFile()) {
        takeSteps(1);
        const QString name = m_zip.getCurrentFileName();
        if (!name.isEmpty() && !name.endsWith(u'/'))
            m_files.insert(name);
    }
    if (m_zip.getZipError() != UNZ_OK)
        throw XlsxDamaged{};
}

XlsxPart::XlsxPart(XlsxPackage& package, const QString& path, qint64 cap)
    : m_package(package)
    , m_file(&package.m_zip)
    , m_cap(cap) {
    package.takeSteps(SheetLimits::stepsPerPart);
    if (!package.hasFile(path) || !package.m_zip.setCurrentFile(path, QuaZip::csSensitive) ||
        !m_file.open(QIODevice::ReadOnly))
        throw XlsxDamaged{};
    m_xml.setNamespaceProcessing(false);
    m_xml.setEntityExpansionLimit(package.m_limits.entityExpansion);
    m_chunk.resize(chunkBytes);
}

XlsxPart::~XlsxPart() {
    if (m_file.isOpen())
        m_file.close();
}

void XlsxPart::feed() {
    const qint64 got = m_file.read(m_chunk.data(), chunkBytes);
    if (got < 0)
        throw XlsxDamaged{};
    if (got == 0) {
        m_atEnd = true;
        m_file.close();
        // A stored checksum that does not match what was inflated.
        if (m_file.getZipError() != UNZ_OK)
            throw XlsxDamaged{};
        return;
    }
    m_read += got;
    m_package.m_inflated += got;
    if (m_read > m_cap || m_package.m_inflated > m_package.m_limits.totalBytes)
        throw XlsxDamaged{};
    m_untakenBytes += got;
    m_package.takeSteps(m_untakenBytes / SheetLimits::bytesPerStep);
    m_untakenBytes %= SheetLimits::bytesPerStep;
    // The parser takes the bytes as they are: it decodes them itself, and handing it decoded text
    // would only have it encode that text back to UTF-8 first. Characters are counted by the bytes
    // that start one.
    const QByteArrayView bytes(m_chunk.constData(), got);
    m_fed += std::count_if(bytes.begin(), bytes.end(), [](char c) { return (uchar(c) & 0xC0) != 0x80; });
    if (m_fed - m_fedAtPiece > m_package.m_limits.pieceCharacters)
        throw XlsxDamaged{};
    m_xml.addData(bytes.toByteArray());
}

QXmlStreamReader::TokenType XlsxPart::next() {
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        // Every event counts, also those no reader looks at (comments, processing instructions), and
        // every attribute the parser made.
        if (token == QXmlStreamReader::StartElement) {
            m_package.takeSteps(SheetLimits::stepsPerTag +
                                SheetLimits::stepsPerAttribute * m_xml.attributes().size());
            if (++m_depth > m_package.m_limits.nestingDepth)
                throw XlsxDamaged{};
        } else if (token == QXmlStreamReader::EndElement) {
            m_package.takeSteps(SheetLimits::stepsPerTag);
            if (--m_depth == 0)
                m_rootClosed = true;
        } else {
            m_package.takeSteps(token == QXmlStreamReader::Characters ? 1 : SheetLimits::stepsPerOtherEvent);
        }
        if (token != QXmlStreamReader::Invalid) {
            m_fedAtPiece = m_fed;
            return token;
        }
        if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw XlsxDamaged{};
        if (m_atEnd) {
            // All data is in and the document element is closed: nothing follows.
            if (m_rootClosed)
                return QXmlStreamReader::EndDocument;
            throw XlsxDamaged{};
        }
        feed();
    }
}

QStringView XlsxPart::localName() const {
    return xmlLocalName(m_xml.qualifiedName());
}
