#pragma once

#include "services/pdf/PdfMeasure.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// A word stamped across a page: centred on the whole page (margins ignored), turned
// counter-clockwise by the given angle and drawn at the given opacity over the content.
class PdfStamp {
public:
    PdfStamp(QString text, PdfTextStyle style, double angleRadians, double opacity);

    void operator()(QPainter& painter, const QRectF& page, PdfMeasure& measure) const;

private:
    QString m_text;
    PdfTextStyle m_style;
    double m_angle;
    double m_opacity;
    mutable std::optional<PdfShapedText> m_shaped; // measured on the first page
};
