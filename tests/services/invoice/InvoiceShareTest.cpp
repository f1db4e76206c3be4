/*
 * Tests the sharing texts built from a bill. It covers how a customer phone becomes a WhatsApp
 * number, and the plain summary with its heading, customer, time, item, total and cancellation
 * lines. It also checks the fifteen-item cap and the wa.me link that carries the summary as its
 * single text query value. Bills come from the JSON fixtures, edited for each case.
 */
#include "services/invoice/InvoiceShare.h"
#include "InvoiceFixtures.h"

#include "support/QtPrinters.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace invoicefixtures;

namespace {

// Ten digits get 91 put in front, after one leading 0 is dropped. So "0231-265 4321" becomes
// 2312654321, then 912312654321. Digits after a leading + or 00 are kept as given. Spaces and
// hyphens are ignored. Blank, missing, five-digit and sixteen-digit phones give no number.
TEST(InvoiceShareTest, WhatsAppNumbers) {
    const struct {
        std::optional<QString> phone;
        std::optional<QString> number;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral(" 98450 12345 "), QStringLiteral("919845012345")},
        {QStringLiteral("09845012345"), QStringLiteral("919845012345")},
        {QStringLiteral("+44 7911 123456"), QStringLiteral("447911123456")},
        {QStringLiteral("0044 7911 123456"), QStringLiteral("447911123456")},
        {QStringLiteral("+9845012345"), std::nullopt}, // no code is added after a "+"
        {QStringLiteral("12345"), std::nullopt},
        {QStringLiteral("1234567890123456"), std::nullopt},
        {QStringLiteral("19845012345"), QStringLiteral("19845012345")},
        {QStringLiteral("0231-265 4321"), QStringLiteral("912312654321")},
        {QStringLiteral(""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(InvoiceShare::whatsAppNumber(c.phone), c.number);
    }
}

TEST(InvoiceShareTest, SummaryOfAPartPaidCreditBill) {
    const QString text = InvoiceShare::summary(bill(QStringLiteral("credit_part_paid")));
    const QStringList lines = text.split(u'\n');
    // Eight lines cover the shop name, invoice, customer, time, the blank line and the first
    // items, so the indexing below stays in range.
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("*Sri Sai Medical & General Stores LLP*"));
    EXPECT_EQ(lines[1], QStringLiteral("Invoice 24-25/0011"));
    EXPECT_EQ(lines[2], QStringLiteral("Customer: Meena Rao (99000 11223)"));
    EXPECT_EQ(lines[3], QStringLiteral("06 Mar 2026, 09:15 AM"));
    // A blank line separates the heading lines from the item lines.
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(lines[5], QStringLiteral("Paracetamol 650 mg Tablet x 25 = ₹48.00"));
    EXPECT_TRUE(text.contains(QStringLiteral("\n\n*Total: ₹378.00* (Part paid)\nPaid: ₹200.00\nBalance due: "
                                             "₹178.00\nThank you!")))
        << text.toStdString();
    // The summary ends at "Thank you!", with no newline after it.
    EXPECT_FALSE(text.endsWith(u'\n'));
}

TEST(InvoiceShareTest, SummaryWithoutNameTimeOrLiveStatus) {
    Json json = invoicefixtures::json(QStringLiteral("credit_part_paid"));
    json.erase("customer_name");
    json.erase("created_at");
    const QString plain = InvoiceShare::summary(bill(json));
    // A phone alone makes no customer line; a plain bill date shows no made-up midnight.
    EXPECT_FALSE(plain.contains(QStringLiteral("Customer:")));
    // Without a name the customer line is gone, so the third line is now the date. Without
    // created_at it shows the bill date alone.
    EXPECT_EQ(plain.split(u'\n')[2], QStringLiteral("05 Mar 2026"));

    const QString cancelled = InvoiceShare::summary(
        bill(invoicefixtures::cancelled(QStringLiteral("credit_part_paid"), std::nullopt)));
    // The cancelled bill shows its payment label after the total, then the cancellation sentence
    // in place of the Paid and Balance due lines.
    EXPECT_TRUE(cancelled.contains(QStringLiteral("* (Credit)\nThis bill was cancelled.\nThank you!")))
        << cancelled.toStdString();
    EXPECT_FALSE(cancelled.contains(QStringLiteral("Balance due")));
}

TEST(InvoiceShareTest, SummaryListsFifteenItemsAtMost) {
    for (const int count : {15, 16}) {
        SCOPED_TRACE(count);
        Json json = invoicefixtures::json(QStringLiteral("no_gstin"));
        Json items = Json::array();
        for (int i = 0; i < count; ++i) {
            // Each item is a copy of the fixture's first item with a numbered name, so its line
            // can be found by "Item N x".
            Json item = json["items"][0];
            item["name"] = "Item " + std::to_string(i + 1);
            items.push_back(item);
        }
        json["items"] = items;
        const QString text = InvoiceShare::summary(bill(json));
        EXPECT_EQ(text.contains(QStringLiteral("Item 15 x")), true);
        EXPECT_EQ(text.contains(QStringLiteral("Item 16 x")), false);
        // The sixteenth item folds into a "+ 1 more" line; at fifteen items no such line appears.
        EXPECT_EQ(text.contains(QStringLiteral("\n+ 1 more\n")), count == 16);
    }
}

TEST(InvoiceShareTest, LinkCarriesTheSummaryAsOneQueryValue) {
    Json json = invoicefixtures::json(QStringLiteral("gst_intra"));
    // The name carries +, &, # and %, which must all be percent-encoded so the link keeps one text
    // value and gets no fragment.
    json["customer_name"] = "A+B & Sons #1 100%";
    json["customer_phone"] = "98450 12345";
    const Bill b = bill(json);
    const std::optional<QUrl> link = InvoiceShare::whatsAppUri(b);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->scheme(), QStringLiteral("https"));
    EXPECT_EQ(link->host(), QStringLiteral("wa.me"));
    EXPECT_EQ(link->path(), QStringLiteral("/919845012345"));
    EXPECT_FALSE(link->hasFragment());
    const QString encoded = link->toString(QUrl::FullyEncoded);
    EXPECT_FALSE(encoded.contains(u'#'));
    EXPECT_FALSE(encoded.contains(u'&'));
    // The text after "?text=" must decode back to the whole summary, showing that nothing was
    // split off into another query value.
    const QString value = encoded.mid(encoded.indexOf(QStringLiteral("?text=")) + 6);
    EXPECT_EQ(QUrl::fromPercentEncoding(value.toLatin1()), InvoiceShare::summary(b));

    // A five-digit phone gives no WhatsApp number, so no link is made.
    json["customer_phone"] = "12345";
    EXPECT_FALSE(InvoiceShare::whatsAppUri(bill(json)).has_value());
}

} // namespace
