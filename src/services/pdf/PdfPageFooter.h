#pragma once

#include "services/pdf/PdfBlock.h"
#include "services/pdf/PdfStyle.h"

#include <QString>

// The footer that most documents carry on every page: a text at the left and "Page n of m" at the
// right, both in one style, with space above them. A page template takes it as its footer:
//
//     page.footer = PdfPageFooter(QStringLiteral("Computer-generated statement."), grey8);
class PdfPageFooter {
public:
    PdfPageFooter(QString text, PdfTextStyle style, double spaceAbove = 8);

    [[nodiscard]] PdfBlockPtr operator()(int page, int pageCount) const;

    // "Page 2 of 5".
    [[nodiscard]] static QString pageOf(int page, int pageCount);

private:
    QString m_text;
    PdfTextStyle m_style;
    double m_spaceAbove;
};
