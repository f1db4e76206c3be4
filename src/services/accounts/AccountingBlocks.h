#pragma once

#include "services/pdf/PdfDocument.h"
#include "services/pdf/PdfStyle.h"
#include "services/pdf/PdfTable.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

struct Ledger;
struct ReturnNote;

// What the ledger statement and the notes share: the A4 page with its footer, the shop block, table
// cells and the table look, dates and the text styles. The colours and cells are those of the
// invoice, so every document of the program looks alike.
class AccountingBlocks {
public:
    AccountingBlocks() = delete;

    // A column of a document table: its heading, relative width and alignment. A fitted column is as
    // wide as its widest cell, so its figures, dates and numbers never break; the others (free text)
    // share the rest and wrap between words.
    struct Column {
        QString title;
        double flex;
        PdfAlign align;
        bool fit = true;
    };

    // A4, 28-point margins, the footer text at the left and "Page n of m" at the right of every page.
    [[nodiscard]] static PdfPageTemplate page(const QString& footer);

    // The shop's name (legal name, else name), address, phone, GSTIN and state, each when present.
    [[nodiscard]] static PdfBlockPtr seller(const QMap<QString, QString>& seller);
    // The shop's value for `key` when it holds more than blanks.
    [[nodiscard]] static std::optional<QString> sellerValue(const QMap<QString, QString>& seller,
                                                            const QString& key);
    [[nodiscard]] static QString shopName(const QMap<QString, QString>& seller);

    // The shared table: the bold headings on a light fill repeated on every page, rules above and
    // below and between rows, cells centred in their rows.
    [[nodiscard]] static std::unique_ptr<PdfTable> table(const QList<Column>& columns);
    // One 8-point cell.
    [[nodiscard]] static PdfBlockPtr cell(const QString& text, bool bold = false, bool right = false);

    // A line of base text.
    [[nodiscard]] static PdfBlockPtr line(const QString& text, const PdfTextStyle& style);
    // "05 Mar 2026": the local day of an instant.
    [[nodiscard]] static QString day(const QDateTime& instant);

    [[nodiscard]] static PdfTextStyle base(double size = 9, bool bold = false);
    [[nodiscard]] static PdfTextStyle grey(double size);

    // The two documents' content.
    [[nodiscard]] static PdfBlockPtr ledgerContent(const Ledger& ledger);
    [[nodiscard]] static PdfBlockPtr noteContent(const ReturnNote& note);
};
