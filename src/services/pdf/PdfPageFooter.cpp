/*
 * Builds a footer block for one page on each call: a column with the stored space above, then one
 * row. In the row, the left text is flexible and takes whatever width the page counter leaves.
 * Both texts use the stored style.
 */
#include "services/pdf/PdfPageFooter.h"

#include "services/pdf/PdfColumn.h"
#include "services/pdf/PdfRow.h"
#include "services/pdf/PdfText.h"

PdfPageFooter::PdfPageFooter(QString text, PdfTextStyle style, double spaceAbove)
    : m_text(std::move(text))
    , m_style(std::move(style))
    , m_spaceAbove(spaceAbove) {}

PdfBlockPtr PdfPageFooter::operator()(int page, int pageCount) const {
    auto row = std::make_unique<PdfRow>();
    row->flex(std::make_unique<PdfText>(m_text, m_style));
    // The counter is content-sized, so it keeps its natural width and only the left text wraps.
    row->content(std::make_unique<PdfText>(pageOf(page, pageCount), m_style, PdfAlign::Right));
    auto column = std::make_unique<PdfColumn>();
    column->space(m_spaceAbove).add(std::move(row));
    return column;
}

QString PdfPageFooter::pageOf(int page, int pageCount) {
    return QStringLiteral("Page %1 of %2").arg(page).arg(pageCount);
}
