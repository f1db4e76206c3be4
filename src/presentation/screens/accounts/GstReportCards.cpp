/*
 * Renders GST return JSON into titled cards. The i, m and l readers turn a missing, wrong-typed or
 * null value into 0, an empty object or an empty list, so the views can chain them through nested
 * keys. gstr1View draws the GSTR-1 sections with a "None" line for most empty lists, and
 * gstr3bView draws the GSTR-3B outward, input-credit and payment blocks; both append cards to the
 * caller's column in a fixed order.
 */
#include "presentation/screens/accounts/GstReportCards.h"

#include "core/Inr.h"
#include "domain/GstStates.h"
#include "presentation/screens/billing/AmountRow.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QFrame>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A titled card whose rows the caller adds to the layout it returns.
QVBoxLayout* gstCard(QVBoxLayout* column, const QString& title) {
    // The section label goes into the column above the card, and the card is named "gstCard " plus
    // its title so a section can be found by title.
    column->addWidget(new BillingSectionLabel(title));
    auto* box = new QWidget;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    auto* card = new BillingCard(box);
    card->setObjectName(QStringLiteral("gstCard ") + title);
    column->addWidget(card);
    return rows;
}

void amountRow(QVBoxLayout* rows, const QString& label, const QString& value, bool strong = false) {
    rows->addWidget(new AmountRow(label, value, strong, strong));
}

void noneLine(QVBoxLayout* rows) {
    auto* none = new PlainLabel(QStringLiteral("None"), AppTheme::body(AppTheme::muted, 13, 500));
    none->setObjectName(QStringLiteral("gstNone"));
    rows->addWidget(none);
}

void boldLine(QVBoxLayout* rows, const QString& text) {
    rows->addWidget(new PlainLabel(text, AppTheme::body(AppTheme::ink, 14, 700)));
}

void divider(QVBoxLayout* rows) {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: palette(mid); border: none;"));
    rows->addWidget(line);
}

QString money(const Json& object, const char* key) {
    return Inr::format(GstReportCards::i(object, key));
}

// A missing or null key gives empty text; a non-string such as the number 42 comes back as its
// JSON text "42".
QString textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

} // namespace

qint64 GstReportCards::i(const Json& object, const char* key) {
    if (!object.is_object())
        return 0;
    const auto it = object.find(key);
    if (it == object.end())
        return 0;
    if (it->is_number_integer())
        return it->get<qint64>();
    if (it->is_number_float()) {
        const double value = std::trunc(it->get<double>());
        return std::isfinite(value) ? static_cast<qint64>(value) : 0;
    }
    return 0;
}

// Returns a copy of the nested object, or an empty object so further m or i calls on it still
// work.
Json GstReportCards::m(const Json& object, const char* key) {
    if (object.is_object()) {
        const auto it = object.find(key);
        if (it != object.end() && it->is_object())
            return *it;
    }
    return Json::object();
}

// Non-object items in the array are dropped, so each returned row can be read with i and textOf.
QList<Json> GstReportCards::l(const Json& object, const char* key) {
    QList<Json> out;
    if (!object.is_object())
        return out;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        return out;
    for (const Json& item : *it) {
        if (item.is_object())
            out << item;
    }
    return out;
}

// Adds each of the four tax keys over all rows, a missing key counting 0: rows with taxable 100
// and 250 give taxable 350.
Json GstReportCards::sumRates(const QList<Json>& rows) {
    Json sum = Json::object();
    for (const char* key : {"taxable_paise", "igst_paise", "cgst_paise", "sgst_paise"}) {
        qint64 total = 0;
        for (const Json& row : rows)
            total += i(row, key);
        sum[key] = total;
    }
    return sum;
}

// A value the state table knows is shown as its label; anything else, including a number dumped as
// JSON text, is shown as it came.
QString GstReportCards::place(const Json& value) {
    QString text;
    if (value.is_string())
        text = QString::fromStdString(value.get<std::string>());
    else if (!value.is_null())
        text = QString::fromStdString(value.dump());
    return GstStates::contains(text) ? GstStates::label(text) : text;
}

void GstReportCards::taxRows(QVBoxLayout* rows, const Json& tax, bool taxable) {
    // The taxable line comes first only when asked for; the three tax lines always follow in IGST,
    // CGST, SGST order.
    if (taxable)
        amountRow(rows, QStringLiteral("Taxable value"), money(tax, "taxable_paise"));
    amountRow(rows, QStringLiteral("IGST"), money(tax, "igst_paise"));
    amountRow(rows, QStringLiteral("CGST"), money(tax, "cgst_paise"));
    amountRow(rows, QStringLiteral("SGST"), money(tax, "sgst_paise"));
}

void GstReportCards::gstr1View(QVBoxLayout* column, const Json& report) {
    const Json summary = m(report, "summary");
    QVBoxLayout* net = gstCard(column, QStringLiteral("Net for the month"));
    amountRow(net, QStringLiteral("Bills"), QString::number(i(m(summary, "bills"), "count")));
    amountRow(net, QStringLiteral("Credit notes"), QString::number(i(m(summary, "credit_notes"), "count")));
    taxRows(net, m(summary, "net"));

    QVBoxLayout* b2b = gstCard(column, QStringLiteral("B2B - to GST-registered customers"));
    const QList<Json> receivers = l(report, "b2b");
    for (const Json& receiver : receivers) {
        QString name = textOf(receiver, "name");
        // A name that is missing or JSON null falls back to the GSTIN; an empty-string name is
        // kept as it is.
        if (!receiver.contains("name") || receiver["name"].is_null())
            name = textOf(receiver, "gstin");
        // Each registered receiver reads like "name · 3 inv." with its taxable value on the right.
        amountRow(b2b,
                  name + QStringLiteral(" · ") + QString::number(i(receiver, "invoice_count")) +
                      QStringLiteral(" inv."),
                  money(receiver, "taxable_paise"));
    }
    if (receivers.isEmpty())
        noneLine(b2b);

    QVBoxLayout* large = gstCard(column, QStringLiteral("B2C large - inter-state above ₹1 lakh"));
    const QList<Json> b2cl = l(report, "b2cl");
    for (const Json& invoice : b2cl)
        amountRow(large,
                  textOf(invoice, "invoice_no") + QStringLiteral(" · ") +
                      place(invoice.value("place_of_supply", Json())),
                  money(invoice, "invoice_value_paise"));
    if (b2cl.isEmpty())
        noneLine(large);

    QVBoxLayout* small = gstCard(column, QStringLiteral("B2C small"));
    const QList<Json> b2cs = l(report, "b2cs");
    for (const Json& row : b2cs)
        amountRow(small,
                  place(row.value("place_of_supply", Json())) + QStringLiteral(" · ") +
                      Inr::percent(i(row, "gst_rate_bp")),
                  money(row, "taxable_paise"));
    if (b2cs.isEmpty())
        noneLine(small);

    QVBoxLayout* notes = gstCard(column, QStringLiteral("Credit notes (registered / B2C large)"));
    // Registered and unregistered credit notes share one card, registered ones first.
    const QList<Json> noteRows = l(report, "cdnr") + l(report, "cdnur");
    for (const Json& note : noteRows) {
        QString against = textOf(note, "invoice_no");
        // A note with no invoice number reads "against -".
        if (against.isEmpty())
            against = QStringLiteral("-");
        amountRow(notes, textOf(note, "note_no") + QStringLiteral(" against ") + against,
                  money(note, "note_value_paise"));
    }
    if (noteRows.isEmpty())
        noneLine(notes);

    QVBoxLayout* hsn = gstCard(column, QStringLiteral("HSN summary"));
    const Json hsnLists = m(report, "hsn");
    // The HSN card shows the combined row count of the b2b and b2c lists and the tax summed over
    // both, not one line per HSN code.
    const QList<Json> hsnRows = l(hsnLists, "b2b") + l(hsnLists, "b2c");
    amountRow(hsn, QStringLiteral("HSN rows"), QString::number(hsnRows.size()));
    taxRows(hsn, sumRates(hsnRows));

    QVBoxLayout* documents = gstCard(column, QStringLiteral("Documents issued"));
    // This card gets no "None" line, so an empty list leaves it empty under its title.
    for (const Json& row : l(report, "documents")) {
        QString label = textOf(row, "nature");
        // The number range is added only when "from" is present and not null; "to" is then read as
        // text even if missing.
        if (row.contains("from") && !row["from"].is_null())
            label += QStringLiteral(" (") + textOf(row, "from") + QStringLiteral(" - ") + textOf(row, "to") +
                     QStringLiteral(")");
        // The value reads as net issued plus cancelled, for example "12 + 1 cancelled".
        amountRow(documents, label,
                  QString::number(i(row, "net_issued")) + QStringLiteral(" + ") +
                      QString::number(i(row, "cancelled")) + QStringLiteral(" cancelled"));
    }
}

void GstReportCards::gstr3bView(QVBoxLayout* column, const Json& report) {
    // Outward supplies include the taxable line; the input-credit and cash blocks below pass false
    // and show tax lines only.
    taxRows(gstCard(column, QStringLiteral("3.1 Outward taxable supplies")), m(report, "outward_taxable"));
    amountRow(gstCard(column, QStringLiteral("Nil rated")), QStringLiteral("Value"),
              money(m(report, "outward_nil_rated"), "taxable_paise"));

    const Json itc = m(report, "itc");
    QVBoxLayout* credit = gstCard(column, QStringLiteral("4 Input tax credit (purchases)"));
    boldLine(credit, QStringLiteral("Available"));
    taxRows(credit, m(itc, "available"), false);
    divider(credit);
    boldLine(credit, QStringLiteral("Reversed (debit notes)"));
    taxRows(credit, m(itc, "reversed"), false);
    divider(credit);
    boldLine(credit, QStringLiteral("Net ITC"));
    taxRows(credit, m(itc, "net"), false);

    const Json payment = m(report, "payment");
    const Json cash = m(payment, "cash_payable");
    QVBoxLayout* pay = gstCard(column, QStringLiteral("Tax to pay in cash (after ITC)"));
    taxRows(pay, cash, false);
    divider(pay);
    // The total is the strong row, and the credit carried forward follows it as a plain row.
    amountRow(pay, QStringLiteral("Total"), money(cash, "total_paise"), true);
    amountRow(pay, QStringLiteral("ITC carried forward"),
              money(m(payment, "itc_carried_forward"), "total_paise"));
}
