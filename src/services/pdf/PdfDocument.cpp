/*
 * Lays block content out on fixed-size or content-tall pages and paints those pages onto a paged
 * device or into PDF bytes. PdfLayout::layout measures the content at the content width and
 * flattens it into bands, then paginate places the bands page by page, so a finished layout is
 * only read. Headers and footers are built twice: first with a page count of 0 to learn their
 * heights, then with the final count. paint replays the stored placement, and toPdf wraps it in a
 * PDF writer with XMP metadata.
 */
#include "services/pdf/PdfDocument.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <optional>

namespace {

// Tolerance in points for the fit check, so rounding in summed heights does not push a band that
// exactly fills the page onto the next one.
constexpr double pageSlack = 1e-6;

QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Qt's PDF writer has no author field; the author goes into the document's XMP metadata.
QByteArray xmpMetadata(const PdfDocumentInfo& info) {
    // The creation time is re-expressed at its own UTC offset before it is formatted as an ISO
    // date.
    const QString created = info.created.toOffsetFromUtc(info.created.offsetFromUtc()).toString(Qt::ISODate);
    // Every inserted text field is XML-escaped first; the formatted date goes in as it is.
    const QString xmp =
        QStringLiteral(
            "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
            " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
            "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
            "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
            "<xmp:CreatorTool>%3</xmp:CreatorTool>\n"
            "<xmp:CreateDate>%4</xmp:CreateDate>\n"
            "</rdf:Description>\n"
            "</rdf:RDF>\n"
            "</x:xmpmeta>\n"
            "<?xpacket end=\"w\"?>")
            .arg(xmlEscaped(info.title), xmlEscaped(info.author), xmlEscaped(info.creator), created);
    return xmp.toUtf8();
}

} // namespace

std::shared_ptr<const PdfLayout> PdfLayout::layout(PdfFontPair fonts, PdfPageTemplate pageTemplate,
                                                   PdfBlockPtr content) {
    // The constructor is private, so the shared pointer is built with new rather than make_shared.
    std::shared_ptr<PdfLayout> result(new PdfLayout());
    // The layout owns the measure because labels keep pointers into its shaped-text cache for as
    // long as painting may happen.
    result->m_measure = std::make_unique<PdfMeasure>(std::move(fonts));
    result->m_template = std::move(pageTemplate);
    result->m_content = std::move(content);
    result->m_content->layout(*result->m_measure, result->contentWidth());
    result->m_content->appendBands(result->m_bands, 0);
    result->paginate();
    return result;
}

double PdfLayout::contentWidth() const {
    const QMarginsF& margins = m_template.margins;
    return m_template.pageSize.size(QPageSize::Point).width() - margins.left() - margins.right();
}

// Returns null when the template has no such callback or the callback returns none. Otherwise the
// block is laid out at the content width so that its height is known.
PdfBlockPtr PdfLayout::frameBlock(const std::function<PdfBlockPtr(int, int)>& make, int page, int count) {
    if (!make)
        return nullptr;
    PdfBlockPtr block = make(page, count);
    if (block)
        block->layout(*m_measure, contentWidth());
    return block;
}

void PdfLayout::paginate() {
    const QMarginsF& margins = m_template.margins;
    const double width = m_template.pageSize.size(QPageSize::Point).width();
    // An unbounded page is first broken at maxHeight, then shrunk to its content in the second
    // pass below.
    const double fullHeight = m_template.unboundedHeight
                                  ? m_template.maxHeight
                                  : m_template.pageSize.size(QPageSize::Point).height();

    double available = 0;
    double y = 0;
    int heading = -1; // the heading band of the table being placed, -1 when none
    // Opens a page whose header and footer are built with a page count of 0 only to learn their
    // heights. available is the space between them, kept at 1 point or more.
    auto startPage = [&] {
        Page page;
        const int number = static_cast<int>(m_pages.size()) + 1;
        page.header = frameBlock(m_template.header, number, 0);
        page.footer = frameBlock(m_template.footer, number, 0);
        page.contentTop = margins.top() + (page.header ? page.header->height() : 0);
        const double footer = page.footer ? page.footer->height() : 0;
        available = std::max(1.0, fullHeight - page.contentTop - margins.bottom() - footer);
        page.size = QSizeF(width, fullHeight);
        m_pages.push_back(std::move(page));
        y = 0;
    };
    auto place = [&](int band) {
        m_pages.back().bands.push_back({band, y, {}});
        y += m_bands.at(band).height;
    };

    startPage();
    for (int i = 0; i < m_bands.size(); ++i) {
        const PdfBand& band = m_bands.at(i);
        // Tracks the heading of the group being placed so it can be repeated when that group's
        // rows continue on a new page. A band from another group ends the tracking.
        if (band.kind == PdfBand::Kind::Heading)
            heading = i;
        else if (heading >= 0 && band.group != m_bands.at(heading).group)
            heading = -1;
        const bool pageEmpty = m_pages.back().bands.empty();
        // Space that a page break left at the top of a page is dropped.
        if (band.kind == PdfBand::Kind::Space && pageEmpty && m_pages.size() > 1)
            continue;
        double need = band.height;
        // A heading stays with the first row under it.
        if (band.kind == PdfBand::Kind::Heading && i + 1 < m_bands.size() &&
            m_bands.at(i + 1).group == band.group)
            need += m_bands.at(i + 1).height;
        // Only a page that already holds a band can overflow, so a band too tall for any page
        // lands alone on a fresh page. Example: with 700 available and y at 650, a 60-point band
        // needs 710 and starts a new page.
        if (!pageEmpty && y + need > available + pageSlack) {
            startPage();
            // A Space band that overflows is dropped, and the new page begins with the next band.
            if (band.kind == PdfBand::Kind::Space)
                continue;
            // Rows that continue a table get its heading again at the top of the new page, before
            // the row itself.
            if (heading >= 0 && band.kind == PdfBand::Kind::Content &&
                band.group == m_bands.at(heading).group)
                place(heading);
        }
        // A band taller than a whole page is placed anyway and clipped at the page's edge.
        place(i);
    }

    // Second pass: with the count now known, headers and footers are rebuilt with it. Unbounded
    // pages shrink to their content, and each placement learns whether it starts or ends its group
    // on the page.
    const int count = pageCount();
    for (int p = 0; p < count; ++p) {
        Page& page = m_pages[static_cast<size_t>(p)];
        page.header = frameBlock(m_template.header, p + 1, count);
        page.footer = frameBlock(m_template.footer, p + 1, count);
        const double footer = page.footer ? page.footer->height() : 0;
        if (m_template.unboundedHeight) {
            double used = 0;
            // The lowest band bottom gives the used height. The page height adds the top part, the
            // footer and the bottom margin to it.
            for (const Placed& placed : page.bands)
                used = std::max(used, placed.y + m_bands.at(placed.band).height);
            page.size.setHeight(page.contentTop + used + footer + margins.bottom());
        }
        page.contentBottom = page.size.height() - margins.bottom() - footer;
        // A band is first of its group when it opens the page or follows a band of another group.
        // It is last when it ends the page or comes before a band of another group.
        for (size_t b = 0; b < page.bands.size(); ++b) {
            const quintptr group = m_bands.at(page.bands[b].band).group;
            page.bands[b].place.firstOfGroupOnPage =
                b == 0 || m_bands.at(page.bands[b - 1].band).group != group;
            page.bands[b].place.lastOfGroupOnPage =
                b + 1 == page.bands.size() || m_bands.at(page.bands[b + 1].band).group != group;
        }
    }
}

QPageLayout PdfLayout::pageLayout(int page) const {
    const Page& p = m_pages.at(static_cast<size_t>(page));
    QPageSize size = m_template.pageSize;
    if (m_template.unboundedHeight)
        size = QPageSize(p.size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, m_template.margins, QPageLayout::Point);
}

QList<PdfBand::Kind> PdfLayout::bandKinds(int page) const {
    QList<PdfBand::Kind> kinds;
    for (const Placed& placed : m_pages.at(static_cast<size_t>(page)).bands)
        kinds.append(m_bands.at(placed.band).kind);
    return kinds;
}

void PdfLayout::paint(QPagedPaintDevice& device) const {
    // The first page's layout must be set before begin, which starts that page. Later pages get
    // theirs just before newPage.
    device.setPageLayout(pageLayout(0));
    QPainter painter;
    if (!painter.begin(&device))
        throw PdfError("The document could not be painted.");
    for (int p = 0; p < pageCount(); ++p) {
        if (p > 0) {
            device.setPageLayout(pageLayout(p));
            device.newPage();
        }
        const Page& page = m_pages[static_cast<size_t>(p)];
        // The one place where points meet the device's resolution; the painter's origin sits at
        // the top-left margin corner of the page.
        const QPointF origin = device.pageLayout().paintRect(QPageLayout::Point).topLeft();
        painter.resetTransform();
        // Scales points to device units at 72 per inch, then shifts by the margin corner so
        // drawing uses whole-page coordinates. This is why each part below is placed at
        // margins.left().
        painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
        painter.translate(-origin);
        painter.setRenderHint(QPainter::Antialiasing);

        const QMarginsF& margins = m_template.margins;
        // The text of each part is drawn as it ends, in as few runs as it allows, inside the part's
        // clip.
        if (page.header) {
            const PdfGlyphBatch text(painter);
            page.header->paint(painter, QPointF(margins.left(), margins.top()));
        }
        painter.save();
        // Bands are clipped to the area between header and footer, so an oversized band stops at
        // the edge of the content area.
        painter.setClipRect(
            QRectF(margins.left(), page.contentTop, contentWidth(), page.contentBottom - page.contentTop));
        {
            // This batch sits inside save and restore, so its glyphs are flushed while the clip is
            // still set.
            const PdfGlyphBatch text(painter);
            for (const Placed& placed : page.bands) {
                const PdfBand& band = m_bands.at(placed.band);
                if (band.paint)
                    band.paint(painter, QPointF(margins.left(), page.contentTop + placed.y), placed.place);
            }
        }
        painter.restore();
        if (page.footer) {
            const PdfGlyphBatch text(painter);
            page.footer->paint(painter, QPointF(margins.left(), page.contentBottom));
        }
        // The foreground comes last, over everything, with the whole page in points as its
        // rectangle.
        if (m_template.foreground)
            m_template.foreground(painter, QRectF(QPointF(0, 0), page.size), *m_measure);
    }
    painter.end();
}

QByteArray PdfLayout::toPdf(const PdfDocumentInfo& info) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer is scoped so that its destructor finishes the PDF into the buffer before the
        // bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        // Title and creator use the writer's own fields; the XMP packet adds the author and the
        // creation date.
        writer.setDocumentXmpMetadata(xmpMetadata(info));
        paint(writer);
    }
    return bytes;
}
