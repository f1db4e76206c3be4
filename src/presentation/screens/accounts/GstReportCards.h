#pragma once

#include "core/Json.h"

#include <QList>
#include <QString>

class QVBoxLayout;
class QWidget;

// The cards of the GST returns screen, built from the server's report object as it was decoded. The
// figures are the server's; the only sum made here is that of the HSN rows. Missing values read as 0,
// missing objects and lists as empty; list items that are not objects are passed over.
class GstReportCards {
public:
    GstReportCards() = delete;

    // A whole number: 0 when missing or not a number; a real number cut toward zero.
    [[nodiscard]] static qint64 i(const Json& object, const char* key);
    // The object under `key`, or an empty one.
    [[nodiscard]] static Json m(const Json& object, const char* key);
    // The objects of the list under `key`, in order.
    [[nodiscard]] static QList<Json> l(const Json& object, const char* key);
    // taxable_paise, igst_paise, cgst_paise and sgst_paise, each summed over `rows`.
    [[nodiscard]] static Json sumRates(const QList<Json>& rows);
    // A place of supply as sent (a number as its text), as "27 - Maharashtra" when it is a state's code.
    [[nodiscard]] static QString place(const Json& value);

    // "Taxable value" (when `taxable`), "IGST", "CGST" and "SGST" rows of a tax object.
    static void taxRows(QVBoxLayout* rows, const Json& tax, bool taxable = true);
    // The cards of each return, top to bottom, added to `column`.
    static void gstr1View(QVBoxLayout* column, const Json& report);
    static void gstr3bView(QVBoxLayout* column, const Json& report);
};
