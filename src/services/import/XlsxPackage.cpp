#include "services/import/XlsxPackage.h"

#include "services/import/SheetBudget.h"

#include <quazip/quazipfileinfo.h>

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr qint64 chunkBytes = 64 * 1024;

// The bytes XlsxPart::takeMarkupSteps looks at, found a block at a time.
constexpr int markupBlock = 16;

struct MarkupMasks {
    // Bit k is set where byte k of the block is "<", "=" or "&".
    quint32 opens = 0;
    quint32 equals = 0;
    quint32 references = 0;
};

MarkupMasks markupMasks(const char* block) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const auto where = [&](char c) {
        return quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
    };
    return {where('<'), where('='), where('&')};
#else
    MarkupMasks masks;
    for (int k = 0; k < markupBlock; ++k) {
        masks.opens |= quint32(block[k] == '<') << k;
        masks.equals |= quint32(block[k] == '=') << k;
        masks.references |= quint32(block[k] == '&') << k;
    }
    return masks;
#endif
}

// The bits set in a block's mask, without a library call where the processor has no instruction for it.
constexpr int bitsSet(quint32 mask) {
    mask -= (mask >> 1) & 0x5555;
    mask = (mask & 0x3333) + ((mask >> 2) & 0x3333);
    mask = (mask + (mask >> 4)) & 0x0F0F;
    return int((mask + (mask >> 8)) & 0x1F);
}

static_assert(bitsSet(0) == 0 && bitsSet(0xFFFF) == 16 && bitsSet(0x8421) == 4);

// The steps of the first `count` attributes of a tag: the n-th (from 0) takes
// n / SheetLimits::attributesComparedPerStep.
constexpr qint64 attributeSteps(qint64 count) {
    constexpr qint64 per = SheetLimits::attributesComparedPerStep;
    const qint64 full = count / per;
    return per * full * (full - 1) / 2 + count % per * full;
}

static_assert(attributeSteps(8) == 0 && attributeSteps(9) == 1 && attributeSteps(17) == 10 &&
              attributeSteps(24) == 24);

// Whether every byte below 128 of a part in `encoding` (as declared; none is UTF-8) is the ASCII
// character it stands for, as XlsxPart::takeMarkupSteps counts them: UTF-8 and the single-byte
// character sets. A workbook's parts are in UTF-8.
bool keepsAsciiBytes(QStringView encoding) {
    return encoding.isEmpty() || encoding.compare(u"UTF-8", Qt::CaseInsensitive) == 0 ||
           encoding.compare(u"US-ASCII", Qt::CaseInsensitive) == 0 ||
           encoding.startsWith(u"ISO-8859-", Qt::CaseInsensitive) ||
           encoding.startsWith(u"windows-125", Qt::CaseInsensitive);
}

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
    // No XML holds a NUL, and text in UTF-16 or UTF-32 is full of them: the markup is counted by its
    // bytes below 128, which only UTF-8 and the single-byte character sets keep as they are.
    if (bytes.contains('\0'))
        throw XlsxDamaged{};
    takeMarkupSteps(bytes);
    m_fed += std::count_if(bytes.begin(), bytes.end(), [](char c) { return (uchar(c) & 0xC0) != 0x80; });
    if (m_fed - m_fedAtPiece > m_package.m_limits.pieceCharacters)
        throw XlsxDamaged{};
    m_xml.addData(bytes.toByteArray());
}

// What the parser will do for these bytes beyond the events it reports, taken before it is handed
// them, so that a file is refused before that work rather than after it: every entity or character
// reference is resolved on its own, and every attribute of a tag is checked against each one before
// it, so a tag of thousands of attributes costs their square. An attribute is told by its "=", and
// its tag by the last "<" before it (no "<" stands inside a tag); a "=" in a text run counts for the
// tag before it, which a real text makes up for with a few steps at most.
void XlsxPart::takeMarkupSteps(QByteArrayView bytes) {
    qint64 attributes = m_tagAttributes;
    qint64 steps = 0;
    const auto takeBlock = [&](const char* block) {
        const MarkupMasks masks = markupMasks(block);
        if (masks.references != 0)
            steps += SheetLimits::stepsPerReference * bitsSet(masks.references);
        quint32 equals = masks.equals;
        quint32 opens = masks.opens;
        if (equals == 0) {
            if (opens != 0)
                attributes = 0;
            return;
        }
        if (attributes + bitsSet(equals) <= SheetLimits::attributesComparedPerStep) {
            // No tag reaches a charged attribute here: only the last one's count goes on.
            if (opens != 0) {
                const quint32 afterLastOpen = ~((quint32(2) << (31 - std::countl_zero(opens))) - 1);
                attributes = bitsSet(equals & afterLastOpen);
            } else {
                attributes += bitsSet(equals);
            }
            return;
        }
        for (;;) {
            const quint32 beforeOpen = opens != 0 ? (opens & -opens) - 1 : ~quint32(0);
            const qint64 count = bitsSet(equals & beforeOpen);
            steps += attributeSteps(attributes + count) - attributeSteps(attributes);
            attributes += count;
            if (opens == 0)
                break;
            equals &= ~beforeOpen;
            opens &= opens - 1;
            attributes = 0;
        }
    };
    qsizetype at = 0;
    for (; at + markupBlock <= bytes.size(); at += markupBlock) {
        takeBlock(bytes.data() + at);
        // Taken as it grows, so the read ends near the step that passes the cap.
        if (steps >= SheetLimits::stepsPerMarkupTake) {
            m_package.takeSteps(steps);
            steps = 0;
        }
    }
    if (at < bytes.size()) {
        char last[markupBlock] = {};
        std::copy(bytes.begin() + at, bytes.end(), last);
        takeBlock(last);
    }
    m_tagAttributes = attributes;
    m_package.takeSteps(steps);
}

QXmlStreamReader::TokenType XlsxPart::next() {
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        // Every event counts, also those no reader looks at (comments, processing instructions), and
        // every attribute the parser made.
        if (token == QXmlStreamReader::StartElement) {
            // A long name takes the parser longer than its bytes do, here and again at its end.
            m_package.takeSteps(SheetLimits::stepsPerTag +
                                SheetLimits::stepsPerAttribute * m_xml.attributes().size() +
                                2 * m_xml.qualifiedName().size() / SheetLimits::bytesPerStep);
            if (++m_depth > m_package.m_limits.nestingDepth)
                throw XlsxDamaged{};
        } else if (token == QXmlStreamReader::EndElement) {
            m_package.takeSteps(SheetLimits::stepsPerTag);
            if (--m_depth == 0)
                m_rootClosed = true;
        } else if (token == QXmlStreamReader::DTD) {
            // No part of a workbook declares a document type, and the entities one declares could
            // make a part of a few kilobytes expand to gigabytes of text.
            throw XlsxDamaged{};
        } else if (token == QXmlStreamReader::StartDocument && !keepsAsciiBytes(m_xml.documentEncoding())) {
            // Refused before the parser reads on in it: in UTF-7, say, a "=" need not be its byte.
            throw XlsxDamaged{};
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
