#pragma once

#include "services/pdf/PdfMeasure.h"

#include <QList>
#include <QPointF>

#include <functional>
#include <memory>

class QPainter;

// Where a band landed: whether it is the first or the last band of its group on its page, so a
// table can close its rules at a page break.
struct PdfBandPlace {
    bool firstOfGroupOnPage = true;
    bool lastOfGroupOnPage = true;
};

// A horizontal slice of the content between which pages may break. A table gives one band per row
// and marks its heading row so that it repeats on every page it runs onto; space at the top of a
// page is dropped.
struct PdfBand {
    enum class Kind { Content, Space, Heading };
    Kind kind = Kind::Content;
    double height = 0;
    quintptr group = 0; // the bands of one table share a group; 0 for none
    std::function<void(QPainter&, QPointF topLeft, const PdfBandPlace&)> paint;
};

// A block of the layout. Layout runs in two passes before anything is painted: layout() measures
// the block at a width and returns its height, then the document breaks the bands into pages.
// All lengths are points.
class PdfBlock {
public:
    virtual ~PdfBlock() = default;

    // The width the block takes when nothing constrains it (the widest line without wrapping).
    [[nodiscard]] virtual double naturalWidth(PdfMeasure& measure) = 0;
    // The narrowest width at which it wraps only between words: its widest word for text.
    [[nodiscard]] virtual double minimumWidth(PdfMeasure& measure) { return naturalWidth(measure); }
    // Lays the block out at the given width and returns its height.
    virtual double layout(PdfMeasure& measure, double width) = 0;
    // Paints the laid-out block with its top-left corner at the given point.
    virtual void paint(QPainter& painter, QPointF topLeft) const = 0;
    // The bands of the laid-out block, shifted right by dx. One band unless the block can break.
    virtual void appendBands(QList<PdfBand>& bands, double dx) const;

    [[nodiscard]] double width() const { return m_width; }
    [[nodiscard]] double height() const { return m_height; }

protected:
    double m_width = 0;
    double m_height = 0;
};

using PdfBlockPtr = std::unique_ptr<PdfBlock>;
