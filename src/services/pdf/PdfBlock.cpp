/*
 * By default a block yields one content band of its own height, outside any table group, that
 * paints the block shifted right by dx. The band holds `this`, so the block must outlive its
 * bands.
 */
#include "services/pdf/PdfBlock.h"

void PdfBlock::appendBands(QList<PdfBand>& bands, double dx) const {
    bands.append({PdfBand::Kind::Content, m_height, 0,
                  [this, dx](QPainter& painter, QPointF topLeft, const PdfBandPlace&) {
                      paint(painter, topLeft + QPointF(dx, 0));
                  }});
}
