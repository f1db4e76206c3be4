/*
 * Turns a GSTR-1 or GSTR-3B report held as JSON into CSV text, or into its indented JSON dump.
 * build checks the root and hands a CsvWriter to writeGstr1 or writeGstr3b. It turns a
 * ReportShapeError thrown anywhere below into an error file with no text. The writers walk the
 * report with find, objectIn and forEachObject, carrying a chain of Places so that a mistyped
 * value can be named. Each row is filled through a chained Cells temporary whose calls come out in
 * column order.
 */
#include "domain/GstrCsv.h"

#include "core/CsvWriter.h"
#include "core/JsonText.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {
// Named apart from the helpers of the other files of a unity batch.
namespace gstrcsv {

// Thrown by mistyped and wholeNumber from anywhere inside a writer and caught only in build, so
// one bad value abandons the whole file.
class ReportShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a value sits in the report ("b2b[2].invoices[0]"), spelled out only for the message of a
// mistyped value, so reading a large report builds no path texts.
struct Place {
    // The enclosing place, held by pointer: a Place made by member or item must not outlive the
    // Place it came from.
    const Place* parent = nullptr;
    const char* key = nullptr; // a member's name, or none for a list item
    qsizetype index = -1;

    [[nodiscard]] Place member(const char* name) const { return Place{this, name, -1}; }
    [[nodiscard]] Place item(qsizetype i) const { return Place{this, nullptr, i}; }

    // Builds the text from the root down by recursion. The root has neither key nor index and adds
    // nothing, so root, member "b2b", item 2 and member "invoices" give "b2b[2].invoices".
    [[nodiscard]] QString text() const {
        QString out = parent ? parent->text() : QString();
        if (key) {
            if (!out.isEmpty())
                out += QLatin1Char('.');
            out += QString::fromLatin1(key);
        } else if (index >= 0) {
            out += QStringLiteral("[%1]").arg(index);
        }
        return out;
    }
};

// Names the JSON kind for the error message; the numeric kinds all reach the default.
const char* kindOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::boolean:
        return "true or false";
    default:
        return "a number";
    }
}

[[noreturn]] void mistyped(const Place& at, const Json& value, const char* expected) {
    // The root Place has empty text, so a non-object report is called "the report". A nested value
    // reads like "b2b[2].invoices is a text where a list belongs".
    const QString where = at.text().isEmpty() ? QStringLiteral("the report") : at.text();
    throw ReportShapeError(QStringLiteral("%1 is %2 where %3 belongs")
                               .arg(where, QString::fromLatin1(kindOf(value)), QString::fromLatin1(expected))
                               .toStdString());
}

// The member's value, or none when it is missing or JSON null.
const Json* find(const Json& object, const char* key) {
    // Treating JSON null like a missing key lets each caller fall back to its default in both
    // cases: an empty object, no items, 0 or an empty cell.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// One shared empty object, so objectIn can return a reference for a missing member, and every
// lookup in it finds nothing.
const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

const Json& objectIn(const Json& object, const char* key, const Place& at) {
    const Json* value = find(object, key);
    if (!value)
        return emptyObject();
    // A missing or null member gives the empty object; any other value that is not an object fails
    // the file.
    if (!value->is_object())
        mistyped(at.member(key), *value, "an object");
    return *value;
}

// The object items of a list, in order; other items are passed over.
template <typename Each> void forEachObject(const Json& object, const char* key, const Place& at, Each each) {
    const Json* value = find(object, key);
    if (!value)
        return;
    const Place list = at.member(key);
    if (!value->is_array())
        mistyped(list, *value, "a list");
    // The index counts every item, skipped ones too, so an error message names the position in the
    // server's list.
    qsizetype i = 0;
    for (const Json& item : *value) {
        if (item.is_object())
            each(item, list.item(i));
        ++i;
    }
}

// A whole number of paise or basis points (0 when missing). The server's integers sometimes arrive
// as reals; a fraction is rounded to the nearest whole, halves away from zero.
qint64 wholeNumber(const Json& object, const char* key, const Place& at) {
    const Json* value = find(object, key);
    if (!value)
        return 0;
    if (!value->is_number())
        mistyped(at.member(key), *value, "a number");
    if (value->is_number_float()) {
        // std::round takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        const Json rounded = std::round(value->get<double>());
        if (const std::optional<qint64> whole = jsonTruncatedInteger(rounded))
            return *whole;
    } else if (const std::optional<qint64> whole = jsonTruncatedInteger(*value)) {
        return *whole;
    }
    // Reached when jsonTruncatedInteger gives no value, whether the number arrived as a real or as
    // an integer.
    throw ReportShapeError(QStringLiteral("%1 is out of range").arg(at.member(key).text()).toStdString());
}

// A rate: whole basis points go through integer arithmetic; a fractional one is written in the
// shortest decimal form of its real value, never with an exponent.
QString rateText(const Json& object, const char* key, const Place& at) {
    const Json* value = find(object, key);
    if (!value)
        return QStringLiteral("0");
    if (!value->is_number())
        mistyped(at.member(key), *value, "a number");
    if (value->is_number_float()) {
        const double bp = value->get<double>();
        // Whole-valued reals such as 1800.0, infinities and NaN skip this branch and go through
        // wholeNumber below; 1250.5 takes it.
        if (bp != std::trunc(bp) && std::isfinite(bp)) {
            // Fixed notation without a precision gives the shortest text that reads back as the
            // same double. The buffer leaves room for the hundreds of digits an extreme double can
            // need, and on failure the integer route below decides.
            char buffer[400];
            const auto [end, error] =
                std::to_chars(std::begin(buffer), std::end(buffer), bp / 100, std::chars_format::fixed);
            if (error == std::errc())
                return QString::fromLatin1(buffer, end - buffer);
        }
    }
    return GstrCsv::percent(wholeNumber(object, key, at));
}

// Puts report values into CSV rows.
class Cells {
public:
    // Holds the writer by reference, so the CsvWriter must outlive each Cells. Every call returns
    // *this, so the order of a chain is the column order of the row.
    explicit Cells(CsvWriter& out)
        : m_out(out) {}

    // Fixed headings and labels, written as they stand.
    Cells& fixed(std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            m_out.cell(QString::fromUtf8(text));
        return *this;
    }
    Cells& empty(int count = 1) {
        for (int i = 0; i < count; ++i)
            m_out.empty();
        return *this;
    }
    // A value as the server sent it: a text through the formula guard, a number or true/false in
    // its plain form, an empty cell when missing.
    Cells& value(const Json& object, const char* key, const Place& at) {
        // A text goes through m_out.text, the guarded path. Numbers are spelled by jsonNumberText,
        // and a value it gives no text for fails the file.
        const Json* value = find(object, key);
        if (!value)
            m_out.empty();
        else if (value->is_string())
            m_out.text(QString::fromStdString(value->get<std::string>()));
        else if (value->is_boolean())
            m_out.cell(value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false"));
        else if (const std::optional<QString> number = jsonNumberText(*value))
            m_out.cell(*number);
        else
            mistyped(at.member(key), *value, "a text or a number");
        return *this;
    }
    Cells& amounts(const Json& object, std::initializer_list<const char*> keys, const Place& at) {
        // Writes one column per key, in the given order, each in rupees; a missing amount writes
        // 0.00.
        for (const char* key : keys)
            m_out.cell(GstrCsv::rupees(wholeNumber(object, key, at)));
        return *this;
    }
    Cells& rate(const Json& object, const char* key, const Place& at) {
        m_out.cell(rateText(object, key, at));
        return *this;
    }
    // The shop's GSTIN, or "not registered" when the report has none (an empty text is none).
    Cells& gstin(const Json& report, const Place& at) {
        const Json* value = find(report, "gstin");
        // A missing or null GSTIN, or a text that trims to nothing, writes "not registered".
        // Anything else, a non-text included, goes through value, which writes it or fails.
        if (!value ||
            (value->is_string() && QString::fromStdString(value->get<std::string>()).trimmed().isEmpty()))
            m_out.cell(QStringLiteral("not registered"));
        else
            this->value(report, "gstin", at);
        return *this;
    }
    void end() { m_out.endRow(); }

private:
    CsvWriter& m_out;
};

// The empty line and the header row that open a section.
void section(CsvWriter& out, std::initializer_list<const char*> header) {
    out.endRow();
    Cells(out).fixed(header).end();
}

void head(CsvWriter& out, const Json& report, const char* title, const Place& root) {
    // Writes two rows: first the title, the month, "GSTIN" and the shop's GSTIN, then the
    // disclaimer alone.
    Cells(out).fixed({title}).value(report, "month", root).fixed({"GSTIN"}).gstin(report, root).end();
    Cells(out).value(report, "disclaimer", root).end();
}

template <typename Write> GstrFile build(const Json& report, Write write) {
    try {
        const Place root;
        // A null report is read as an empty object and yields headings only. Any other non-object
        // fails before a CsvWriter is made.
        if (!report.is_null() && !report.is_object())
            mistyped(root, report, "an object");
        CsvWriter out;
        write(out, report.is_null() ? emptyObject() : report, root);
        return {out.toString(), {}};
    } catch (const ReportShapeError& e) {
        return {std::nullopt, QString::fromStdString(e.what())};
    }
}

// The column order of the four amounts after the rate, matching the Taxable, IGST, CGST and SGST
// headings of B2B, B2CS and CDN.
constexpr std::initializer_list<const char*> kRateTaxes = {"taxable_paise", "igst_paise", "cgst_paise",
                                                           "sgst_paise"};

// Writes the sections in a fixed order, each opened by section even when its list is empty: B2B,
// B2CL, B2CS, CDN, NIL, HSN, DOCS.
void writeGstr1(CsvWriter& out, const Json& report, const Place& root) {
    head(out, report, "GSTR-1 summary", root);

    section(out, {"B2B", "GSTIN", "Receiver", "Invoice no", "Invoice date", "Invoice value",
                  "Place of supply", "Reverse charge", "Rate %", "Taxable", "IGST", "CGST", "SGST"});
    // Writes one row per rate entry, repeating the receiver's and invoice's columns. An invoice
    // with no rates, or a receiver with no invoices, writes no row.
    forEachObject(report, "b2b", root, [&](const Json& receiver, const Place& r) {
        forEachObject(receiver, "invoices", r, [&](const Json& invoice, const Place& i) {
            forEachObject(invoice, "rates", i, [&](const Json& line, const Place& l) {
                Cells(out)
                    .fixed({"B2B"})
                    .value(receiver, "gstin", r)
                    .value(receiver, "name", r)
                    .value(invoice, "invoice_no", i)
                    .value(invoice, "invoice_date", i)
                    .amounts(invoice, {"invoice_value_paise"}, i)
                    .value(invoice, "place_of_supply", i)
                    .value(invoice, "reverse_charge", i)
                    .rate(line, "gst_rate_bp", l)
                    .amounts(line, kRateTaxes, l)
                    .end();
            });
        });
    });

    section(out, {"B2CL", "Invoice no", "Invoice date", "Invoice value", "Place of supply", "Rate %",
                  "Taxable", "IGST"});
    // B2CL rows carry only the taxable value and IGST, matching their header.
    forEachObject(report, "b2cl", root, [&](const Json& invoice, const Place& i) {
        forEachObject(invoice, "rates", i, [&](const Json& line, const Place& l) {
            Cells(out)
                .fixed({"B2CL"})
                .value(invoice, "invoice_no", i)
                .value(invoice, "invoice_date", i)
                .amounts(invoice, {"invoice_value_paise"}, i)
                .value(invoice, "place_of_supply", i)
                .rate(line, "gst_rate_bp", l)
                .amounts(line, {"taxable_paise", "igst_paise"}, l)
                .end();
        });
    });

    section(out, {"B2CS", "Type", "Place of supply", "Supply", "Rate %", "Taxable", "IGST", "CGST", "SGST"});
    forEachObject(report, "b2cs", root, [&](const Json& row, const Place& at) {
        Cells(out)
            .fixed({"B2CS"})
            .value(row, "type", at)
            .value(row, "place_of_supply", at)
            .value(row, "supply_type", at)
            .rate(row, "gst_rate_bp", at)
            .amounts(row, kRateTaxes, at)
            .end();
    });

    section(out, {"CDN", "Section", "GSTIN", "Name", "Note no", "Note date", "Note type", "Note value",
                  "Place of supply", "Against invoice", "Rate %", "Taxable", "IGST", "CGST", "SGST"});
    // CDNR and CDNUR notes share one header; the second column, taken from the key in upper case,
    // tells them apart.
    for (const char* key : {"cdnr", "cdnur"}) {
        const QString sectionName = QString::fromLatin1(key).toUpper();
        forEachObject(report, key, root, [&](const Json& note, const Place& n) {
            forEachObject(note, "rates", n, [&](const Json& line, const Place& l) {
                // The first two cells go straight to the writer because sectionName is a QString,
                // which fixed does not take.
                out.cell(QStringLiteral("CDN")).cell(sectionName);
                Cells(out)
                    .value(note, "gstin", n)
                    .value(note, "name", n)
                    .value(note, "note_no", n)
                    .value(note, "note_date", n)
                    .value(note, "note_type", n)
                    .amounts(note, {"note_value_paise"}, n)
                    .value(note, "place_of_supply", n)
                    .value(note, "invoice_no", n)
                    .rate(line, "gst_rate_bp", l)
                    .amounts(line, kRateTaxes, l)
                    .end();
            });
        });
    }

    section(out, {"NIL", "Supply", "Nil rated value"});
    forEachObject(report, "nil_rated", root, [&](const Json& row, const Place& at) {
        Cells(out).fixed({"NIL"}).value(row, "supply", at).amounts(row, {"nil_rated_paise"}, at).end();
    });

    section(out, {"HSN", "Section", "HSN", "Unit", "Qty", "Rate %", "Total value", "Taxable", "IGST", "CGST",
                  "SGST"});
    // A missing hsn object gives the empty object, so both HSN lists are absent and only the
    // header is written.
    const Json& hsn = objectIn(report, "hsn", root);
    const Place hsnPlace = root.member("hsn");
    // These keys give "B2B" and "B2C" in the Section column.
    for (const char* key : {"b2b", "b2c"}) {
        const QString sectionName = QString::fromLatin1(key).toUpper();
        forEachObject(hsn, key, hsnPlace, [&](const Json& row, const Place& at) {
            out.cell(QStringLiteral("HSN")).cell(sectionName);
            Cells(out)
                .value(row, "hsn", at)
                .value(row, "unit", at)
                .value(row, "qty", at)
                .rate(row, "gst_rate_bp", at)
                .amounts(row,
                         {"total_value_paise", "taxable_paise", "igst_paise", "cgst_paise", "sgst_paise"}, at)
                .end();
        });
    }

    section(out, {"DOCS", "Nature of document", "From", "To", "Total", "Cancelled", "Net issued"});
    // Counts go through value, so they are written in their plain form, not as rupees.
    forEachObject(report, "documents", root, [&](const Json& row, const Place& at) {
        Cells(out)
            .fixed({"DOCS"})
            .value(row, "nature", at)
            .value(row, "from", at)
            .value(row, "to", at)
            .value(row, "total", at)
            .value(row, "cancelled", at)
            .value(row, "net_issued", at)
            .end();
    });
}

// Writes one block of tax rows under a single header, then section 3.2 with its own header after
// an empty line.
void writeGstr3b(CsvWriter& out, const Json& report, const Place& root) {
    head(out, report, "GSTR-3B summary", root);
    out.endRow();
    Cells(out).fixed({"Section", "Taxable", "IGST", "CGST", "SGST"}).end();

    // One tax row: the label, the taxable value or an empty cell, then the three taxes.
    auto heads = [&](const char* label, const Json& parent, const char* key, const Place& at,
                     bool taxable = true) {
        // A missing section gives the empty object, so its row shows 0.00 in every amount column.
        const Json& tax = objectIn(parent, key, at);
        const Place place = at.member(key);
        Cells cells(out);
        cells.fixed({label});
        // Without a taxable value, the empty cell keeps IGST, CGST and SGST under their headings.
        if (taxable)
            cells.amounts(tax, {"taxable_paise"}, place);
        else
            cells.empty();
        cells.amounts(tax, {"igst_paise", "cgst_paise", "sgst_paise"}, place).end();
    };
    heads("3.1(a) Outward taxable supplies", report, "outward_taxable", root);
    const Json& nil = objectIn(report, "outward_nil_rated", root);
    // The nil-rated row has only a taxable value, followed by three empty cells under the tax
    // headings.
    Cells(out)
        .fixed({"3.1(c) Nil rated"})
        .amounts(nil, {"taxable_paise"}, root.member("outward_nil_rated"))
        .empty(3)
        .end();
    const Json& itc = objectIn(report, "itc", root);
    const Place itcPlace = root.member("itc");
    // The ITC rows, and the payment rows below them, leave the Taxable column empty.
    heads("4(A)(5) ITC available", itc, "available", itcPlace, false);
    heads("4(B) ITC reversed (debit notes)", itc, "reversed", itcPlace, false);
    heads("4(C) Net ITC", itc, "net", itcPlace, false);
    const Json& payment = objectIn(report, "payment", root);
    const Place paymentPlace = root.member("payment");
    heads("Tax payable", payment, "tax_payable", paymentPlace, false);
    heads("Paid through ITC", payment, "itc_used", paymentPlace, false);
    heads("Payable in cash", payment, "cash_payable", paymentPlace, false);
    heads("ITC carried forward", payment, "itc_carried_forward", paymentPlace, false);

    out.endRow();
    Cells(out).fixed({"3.2 Inter-state to unregistered", "Place of supply", "Taxable", "IGST"}).end();
    // The label column stays empty in each row, so the values line up under the 3.2 header.
    forEachObject(report, "inter_state_unregistered", root, [&](const Json& row, const Place& at) {
        Cells(out)
            .empty()
            .value(row, "place_of_supply", at)
            .amounts(row, {"taxable_paise", "igst_paise"}, at)
            .end();
    });
}

} // namespace gstrcsv
} // namespace

GstrFile GstrCsv::gstr1(const Json& report) {
    return gstrcsv::build(report, gstrcsv::writeGstr1);
}

GstrFile GstrCsv::gstr3b(const Json& report) {
    return gstrcsv::build(report, gstrcsv::writeGstr3b);
}

GstrFile GstrCsv::json(const Json& report) {
    try {
        // Any Json::exception thrown by dump becomes an error file instead of leaving the
        // function.
        return {QString::fromStdString(report.dump(2)), {}};
    } catch (const Json::exception& e) {
        return {std::nullopt, QString::fromStdString(e.what())};
    }
}

QString GstrCsv::rupees(qint64 paise) {
    // The magnitude without overflow: the most negative qint64 has no positive counterpart.
    const quint64 m = paise < 0 ? quint64(0) - quint64(paise) : quint64(paise);
    // Writes whole rupees, then the paise padded to two digits: 123456 gives "1234.56" and 7 gives
    // "0.07".
    const QString text = QString::number(m / 100) + QLatin1Char('.') +
                         QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
    return paise < 0 ? QLatin1Char('-') + text : text;
}

QString GstrCsv::percent(qint64 basisPoints) {
    const quint64 m = basisPoints < 0 ? quint64(0) - quint64(basisPoints) : quint64(basisPoints);
    QString text = QString::number(m / 100);
    // Only a non-zero remainder adds decimals, and since both digits cannot be zero, at most one
    // trailing zero needs chopping: 1250 gives "12.50", chopped to "12.5", while 1205 stays
    // "12.05".
    if (const quint64 hundredths = m % 100; hundredths != 0) {
        text += QLatin1Char('.') + QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
        if (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    // The sign is put back last: -1250 gives "-12.5".
    return basisPoints < 0 ? QLatin1Char('-') + text : text;
}
