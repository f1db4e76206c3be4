#pragma once

#include "domain/InvoiceDraftLine.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// A supplier invoice under review: its header as read and its editable lines. A bill typed in by
// hand starts as a default-constructed draft.
struct InvoiceDraft {
    QString supplierName;
    QString supplierGstin;
    QString invoiceNo;
    std::optional<QDate> invoiceDate;
    QString notes;
    QList<InvoiceDraftLine> lines;

    // The same header with other lines.
    [[nodiscard]] InvoiceDraft copyWith(QList<InvoiceDraftLine> newLines) const {
        InvoiceDraft draft = *this;
        draft.lines = std::move(newLines);
        return draft;
    }
};
