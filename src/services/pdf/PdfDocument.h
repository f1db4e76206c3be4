#pragma once

#include "services/pdf/PdfBlock.h"

#include <QByteArray>
#include <QDateTime>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QPagedPaintDevice;

// Raised when the paint device refuses to start painting.
class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How pages look: size and margins in points, a header for page n, a footer that knows "n of m",
// and a foreground painted over each page. An unbounded page is as tall as its content plus the
// margins, up to maxHeight (the PDF page limit), beyond which the content goes on to another page.
struct PdfPageTemplate {
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QMarginsF margins;
    bool unboundedHeight = false;
    double maxHeight = 14400;
    // Page numbers count from 1; pageCount is 0 while pages are being measured, so the height of a
    // header or footer must not depend on it.
    std::function<PdfBlockPtr(int page, int pageCount)> header;
    std::function<PdfBlockPtr(int page, int pageCount)> footer;
    std::function<void(QPainter& painter, const QRectF& page, PdfMeasure& measure)> foreground;
};

struct PdfDocumentInfo {
    QString title;
    QString author;
    QString creator;
    QDateTime created;
};

// Content laid out on pages. Made by layout(), which measures everything and breaks the content
// into pages, so the page count is known before the first page is painted; then painted onto any
// paged device (a PDF writer or a printer) as often as needed, always giving the same pages.
class PdfLayout {
public:
    [[nodiscard]] static std::shared_ptr<const PdfLayout>
    layout(PdfFontPair fonts, PdfPageTemplate pageTemplate, PdfBlockPtr content);

    [[nodiscard]] int pageCount() const { return static_cast<int>(m_pages.size()); }
    // The format of a page (0-based) in points: its size and margins.
    [[nodiscard]] QPageLayout pageLayout(int page) const;
    // The kinds of the bands placed on a page (0-based), top to bottom, for checking page breaks.
    [[nodiscard]] QList<PdfBand::Kind> bandKinds(int page) const;
    // How many texts were measured in all (each text once).
    [[nodiscard]] qint64 measuredTexts() const { return m_measure->shapedCount(); }

    // Paints every page; throws PdfError when the device cannot be painted on.
    void paint(QPagedPaintDevice& device) const;
    // The pages as the bytes of a PDF file with the given document information.
    [[nodiscard]] QByteArray toPdf(const PdfDocumentInfo& info) const;

private:
    struct Placed {
        int band;
        double y;
        PdfBandPlace place;
    };
    struct Page {
        QSizeF size;
        PdfBlockPtr header;
        PdfBlockPtr footer;
        double contentTop = 0;
        double contentBottom = 0;
        std::vector<Placed> bands;
    };

    PdfLayout() = default;
    void paginate();
    [[nodiscard]] double contentWidth() const;
    PdfBlockPtr frameBlock(const std::function<PdfBlockPtr(int, int)>& make, int page, int count);

    std::unique_ptr<PdfMeasure> m_measure;
    PdfPageTemplate m_template;
    PdfBlockPtr m_content;
    QList<PdfBand> m_bands;
    std::vector<Page> m_pages;
};
