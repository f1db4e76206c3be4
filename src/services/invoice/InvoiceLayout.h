#pragma once

#include <QString>

// The choice between the A4 tax invoice and the 80 mm thermal receipt; chosen anew for every print,
// save and share.
enum class InvoiceLayout { a4, receipt80 };

// "InvoiceLayout.a4" or "InvoiceLayout.receipt80", for diagnostics.
[[nodiscard]] inline QString toString(InvoiceLayout layout) {
    return layout == InvoiceLayout::a4 ? QStringLiteral("InvoiceLayout.a4")
                                       : QStringLiteral("InvoiceLayout.receipt80");
}
