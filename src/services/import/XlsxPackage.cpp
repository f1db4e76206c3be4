#include "services/import/XlsxPackage.h"

#include "services/import/SheetBudget.h"

#include <QStringDecoder>

#include <expat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

constexpr qint64 chunkBytes = 64 * 1024;

// What the parser of the part being read on this thread may still allocate: bytes, and blocks (each
// name it keeps holds one). Expat's memory functions take no argument of ours, so the caps of the
// parser at work are found here; each block carries its size in front of it.
struct ParserAllowance {
    qint64 bytes;
    qint64 blocks;
};
thread_local ParserAllowance* parserAllowance = nullptr;

constexpr size_t blockHeader = alignof(std::max_align_t);

void* takeBlock(void* block, size_t size) {
    if (!block)
        return nullptr;
    *static_cast<size_t*>(block) = size;
    return static_cast<char*>(block) + blockHeader;
}

size_t sizeOfBlock(void* ptr) {
    return *reinterpret_cast<size_t*>(static_cast<char*>(ptr) - blockHeader);
}

bool allow(qint64 more, qint64 blocks) {
    if (!parserAllowance)
        return true;
    if (more > parserAllowance->bytes || blocks > parserAllowance->blocks)
        return false;
    parserAllowance->bytes -= more;
    parserAllowance->blocks -= blocks;
    return true;
}

void giveBack(qint64 bytes, qint64 blocks) {
    if (!parserAllowance)
        return;
    parserAllowance->bytes += bytes;
    parserAllowance->blocks += blocks;
}

void* parserMalloc(size_t size) {
    if (!allow(qint64(size), 1))
        return nullptr;
    void* block = takeBlock(std::malloc(size + blockHeader), size);
    if (!block)
        giveBack(qint64(size), 1);
    return block;
}

void parserFree(void* ptr) {
    if (!ptr)
        return;
    giveBack(qint64(sizeOfBlock(ptr)), 1);
    std::free(static_cast<char*>(ptr) - blockHeader);
}

void* parserRealloc(void* ptr, size_t size) {
    if (!ptr)
        return parserMalloc(size);
    const size_t before = sizeOfBlock(ptr);
    if (size > before && !allow(qint64(size - before), 0))
        return nullptr;
    void* moved = std::realloc(static_cast<char*>(ptr) - blockHeader, size + blockHeader);
    if (!moved) {
        if (size > before)
            giveBack(qint64(size - before), 0);
        return nullptr;
    }
    if (size < before)
        giveBack(qint64(before - size), 0);
    return takeBlock(moved, size);
}

const XML_Memory_Handling_Suite parserMemory{parserMalloc, parserRealloc, parserFree};

// The single-byte character sets a part may be declared in beyond those expat knows itself (UTF-8,
// US-ASCII, ISO-8859-1), each byte mapped to the character it stands for.
int XMLCALL singleByteEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    const QLatin1StringView declared(name);
    if (!declared.startsWith(QLatin1StringView("ISO-8859-"), Qt::CaseInsensitive) &&
        !declared.startsWith(QLatin1StringView("windows-125"), Qt::CaseInsensitive))
        return XML_STATUS_ERROR;
    QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return XML_STATUS_ERROR;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        const QString decoded = decoder.decode(QByteArrayView(&c, 1));
        // Markup must stay ASCII; a byte the set leaves undefined is malformed.
        const bool usable = decoded.size() == 1 && decoded.front() != QChar::ReplacementCharacter &&
                            (byte >= 0x80 || decoded.front().unicode() == byte);
        info->map[byte] = usable ? int(decoded.front().unicode()) : -1;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

} // namespace

std::string_view xmlLocalName(std::string_view qualifiedName) {
    const size_t colon = qualifiedName.find(':');
    return colon != std::string_view::npos && colon > 0 ? qualifiedName.substr(colon + 1) : qualifiedName;
}

QStringView xmlLocalName(QStringView qualifiedName) {
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon > 0 ? qualifiedName.sliced(colon + 1) : qualifiedName;
}

qsizetype XmlAttributes::size() const {
    qsizetype count = 0;
    for (const char** at = m_pairs; at && *at; at += 2)
        ++count;
    return count;
}

const char* XmlAttributes::value(std::string_view name) const {
    for (const char** at = m_pairs; at && *at; at += 2) {
        if (name == at[0])
            return at[1];
    }
    return nullptr;
}

XlsxPackage::XlsxPackage(const QByteArray& bytes, const XlsxLimits& limits, SheetBudget* budget)
    : m_limits(limits)
    , m_budget(budget)
    , m_archive(bytes, limits.entryCount, budget) {}

XlsxPackage::XlsxPackage(QIODevice& device, const XlsxLimits& limits, SheetBudget* budget)
    : m_limits(limits)
    , m_budget(budget)
    , m_archive(device, limits.entryCount, budget) {}

// Expat and what it reports to: the part's events and the work they take. Expat is C, so nothing is
// thrown through it: a callback that fails keeps its exception and stops the parser, and read()
// throws it once the parser has returned.
struct XlsxPart::Parser {
    explicit Parser(XlsxPart& owner)
        : part(owner)
        , allowance{owner.m_package.m_limits.parserBytes, owner.m_package.m_limits.parserBlocks} {
        parserAllowance = &allowance;
        parser = XML_ParserCreate_MM(nullptr, &parserMemory, nullptr);
        parserAllowance = nullptr;
        if (!parser)
            throw XlsxDamaged{};
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &Parser::onStart, &Parser::onEnd);
        XML_SetCharacterDataHandler(parser, &Parser::onText);
        XML_SetCommentHandler(parser, &Parser::onComment);
        XML_SetProcessingInstructionHandler(parser, &Parser::onInstruction);
        // No part of a workbook declares a document type, and the entities one declares could make a
        // part of a few kilobytes expand to gigabytes of text.
        XML_SetStartDoctypeDeclHandler(parser, &Parser::onDoctype);
        XML_SetUnknownEncodingHandler(parser, &singleByteEncoding, nullptr);
        // Expat's own guard against entities that amplify, on by default, stays as it is; with no
        // document type only the five predefined entities and character references are read.
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    ~Parser() {
        parserAllowance = &allowance;
        XML_ParserFree(parser);
        parserAllowance = nullptr;
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Hands the bytes to expat; false once the parser stopped on an error or a failed callback.
    bool parse(const char* bytes, qsizetype size, bool last) {
        fed += size;
        parserAllowance = &allowance;
        const XML_Status status = XML_Parse(parser, bytes, int(size), last ? XML_TRUE : XML_FALSE);
        parserAllowance = nullptr;
        if (failure)
            std::rethrow_exception(failure);
        // The parser asked for more memory than a part's allowance.
        if (status != XML_STATUS_OK && XML_GetErrorCode(parser) == XML_ERROR_NO_MEMORY)
            SheetBudget::refuseTooLarge();
        // Once it has returned, the parser's position is the start of the piece it could not finish
        // with the bytes it had: it holds that piece, and scans it again from its start when handed more.
        const XML_Index unfinished = XML_GetCurrentByteIndex(parser);
        held = unfinished >= 0 ? std::max<qint64>(0, fed - qint64(unfinished)) : 0;
        return status == XML_STATUS_OK;
    }

    // Runs a callback's work, keeping what it throws and stopping the parser then.
    template <class Work> void guarded(Work&& work) {
        if (failure)
            return;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
            XML_StopParser(parser, XML_FALSE);
        }
    }

    // A piece of markup is done, and with it the text run before it.
    void completed() { textRun = 0; }

    static void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<Parser*>(data);
        self->guarded([&] {
            const XmlAttributes list(attributes);
            const qsizetype count = list.size();
            const std::string_view qualified(name);
            // A long name takes the parser longer than its bytes do, here and again at its end.
            self->part.m_package.takeSteps(SheetLimits::stepsPerTag + SheetLimits::stepsPerAttribute * count +
                                           2 * qint64(qualified.size()) / SheetLimits::bytesPerStep);
            if (++self->depth > self->part.m_package.m_limits.nestingDepth)
                SheetBudget::refuseTooLarge();
            self->completed();
            self->events->startElement(qualified, list);
        });
    }

    static void XMLCALL onEnd(void* data, const XML_Char* name) {
        auto* self = static_cast<Parser*>(data);
        self->guarded([&] {
            self->part.m_package.takeSteps(SheetLimits::stepsPerTag);
            --self->depth;
            self->completed();
            // An empty-element tag's end is an event of no bytes of its own.
            self->events->endElement(name, XML_GetCurrentByteCount(self->parser) == 0);
        });
    }

    static void XMLCALL onText(void* data, const XML_Char* text, int length) {
        auto* self = static_cast<Parser*>(data);
        self->guarded([&] {
            // A run may come a character at a time (a reference each): each piece is a step, and its
            // bytes, which the reader copies, are work as inflated bytes are.
            self->part.m_package.takeSteps(1);
            self->part.takeBytes(length);
            const std::string_view piece(text, size_t(length));
            // Counted as decoded: a byte of a single-byte set may be a character of two bytes here.
            self->textRun += utf8Characters(piece);
            if (self->textRun > self->part.m_package.m_limits.pieceCharacters)
                SheetBudget::refuseTooLarge();
            self->events->text(piece);
        });
    }

    static void XMLCALL onComment(void* data, const XML_Char*) {
        auto* self = static_cast<Parser*>(data);
        self->guarded([&] {
            self->part.m_package.takeSteps(SheetLimits::stepsPerOtherEvent);
            self->completed();
        });
    }

    static void XMLCALL onInstruction(void* data, const XML_Char*, const XML_Char*) {
        onComment(data, nullptr);
    }

    static void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto* self = static_cast<Parser*>(data);
        self->guarded([] { throw XlsxDamaged{}; });
    }

    XlsxPart& part;
    XML_Parser parser = nullptr;
    XmlEvents* events = nullptr;
    std::exception_ptr failure;
    ParserAllowance allowance;
    int depth = 0;
    // Bytes handed to the parser, and those of the piece it holds unfinished; decoded characters of
    // the text run it is in.
    qint64 fed = 0;
    qint64 held = 0;
    qint64 textRun = 0;
};

XlsxPart::XlsxPart(XlsxPackage& package, const QString& path, qint64 cap)
    : m_package(package)
    , m_cap(cap) {
    package.takeSteps(SheetLimits::stepsPerPart);
    // A part is read in one role: a workbook that names one part in two (its styles as its shared
    // strings, itself as a sheet) is not one a spreadsheet program writes, and the archive opens each
    // entry once.
    m_content = package.m_archive.open(path);
    m_parser = std::make_unique<Parser>(*this);
}

XlsxPart::~XlsxPart() = default;

void XlsxPart::read(XmlEvents& events) {
    m_parser->events = &events;
    try {
        while (feed()) {
        }
    } catch (const XmlEnough&) {
    }
}

void XlsxPart::parseWaiting(bool last) {
    // Expat scans the piece it holds again from its start.
    takeBytes(m_parser->held);
    const bool parsed = m_parser->parse(m_waiting.constData(), m_waiting.size(), last);
    // Emptied but not freed: the next bytes wait in the same room.
    m_waiting.resize(0);
    if (!parsed)
        throw XlsxDamaged{};
    if (m_parser->held > m_package.m_limits.pieceCharacters)
        SheetBudget::refuseTooLarge();
}

bool XlsxPart::feed() {
    const qsizetype before = m_waiting.size();
    m_waiting.resize(before + chunkBytes);
    const qint64 got = m_content->read(m_waiting.data() + before, chunkBytes);
    m_waiting.resize(before + got);
    if (got == 0) {
        parseWaiting(true);
        return false;
    }
    m_read += got;
    m_package.m_inflated += got;
    if (m_read > m_cap || m_package.m_inflated > m_package.m_limits.totalBytes)
        SheetBudget::refuseTooLarge();
    takeBytes(got);
    // No XML holds a NUL, and text in UTF-16 or UTF-32 is full of them: a workbook's parts are in UTF-8.
    if (std::memchr(m_waiting.constData() + before, 0, size_t(got)))
        throw XlsxDamaged{};
    // The parser scans a piece it could not finish (a comment, a tag and its attributes) again from its
    // start each time it is handed more, so a long piece handed over a chunk at a time would be scanned
    // once a chunk. It is handed more only once what waits is three times what it holds, so what it
    // holds at least quadruples from one scan to the next and a piece is scanned again four thirds of
    // its length at most, in all; a piece that could pass the cap is handed over at once, to be
    // finished or refused.
    const qint64 held = m_parser->held;
    if (m_waiting.size() >= 3 * held || held + m_waiting.size() > m_package.m_limits.pieceCharacters)
        parseWaiting(false);
    return true;
}
