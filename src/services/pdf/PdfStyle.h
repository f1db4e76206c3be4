#pragma once

#include <QColor>
#include <QRawFont>

// The two faces a document is set in and the look of a run of text. Sizes and spacing are in
// points, the unit of the whole PDF layout layer.
struct PdfFontPair {
    QRawFont regular;
    QRawFont bold;
};

struct PdfTextStyle {
    double size = 9;
    QColor color = Qt::black;
    bool bold = false;
    double letterSpacing = 0; // added after every character

    [[nodiscard]] PdfTextStyle withSize(double s) const {
        PdfTextStyle copy = *this;
        copy.size = s;
        return copy;
    }
    [[nodiscard]] PdfTextStyle withColor(const QColor& c) const {
        PdfTextStyle copy = *this;
        copy.color = c;
        return copy;
    }
    [[nodiscard]] PdfTextStyle withBold(bool b = true) const {
        PdfTextStyle copy = *this;
        copy.bold = b;
        return copy;
    }
    [[nodiscard]] PdfTextStyle withLetterSpacing(double s) const {
        PdfTextStyle copy = *this;
        copy.letterSpacing = s;
        return copy;
    }
};

enum class PdfAlign { Left, Center, Right };
