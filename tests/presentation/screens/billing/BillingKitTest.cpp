/*
 * Tests for the billing widgets, each run on its own: rupee text with a sign from paise,
 * upper-casing that keeps the cursor, the section label, amount row styles, the offline notice's
 * texts and retry, the pill choice, and the card's padding. Tests that need geometry, clicks or
 * pixels show the widget and wait until it is exposed first. Clicks go through the window, so they
 * travel the same path as real input.
 */
#include "presentation/screens/billing/AmountRow.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/BillingOfflineNotice.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/screens/billing/SignedInr.h"
#include "presentation/screens/billing/UpperCaseInput.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/TapTarget.h"
#include "support/QtPrinters.h"
#include "support/WindowClicks.h"
#include "theme/AppTheme.h"

#include <QAccessible>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using testsupport::clickThroughWindow;

namespace {

TEST(BillingKitTest, SignedInrAlwaysCarriesASign) {
    // Each case pairs paise with the text expected: zero still gets "+", and 12345678 paise is
    // 123456.78 rupees, grouped in twos above the thousands as "1,23,456.78".
    const std::pair<qint64, const char*> cases[] = {
        {40, "+₹0.40"},          {-30, "-₹0.30"}, {0, "+₹0.00"}, {-50, "-₹0.50"}, {12345678, "+₹1,23,456.78"},
        {-100000, "-₹1,000.00"},
    };
    for (const auto& [paise, text] : cases)
        EXPECT_EQ(signedInr(paise), QString::fromUtf8(text)) << paise;
}

TEST(BillingKitTest, UpperCaseInputKeepsTheCursor) {
    QString text = QStringLiteral("27aapfu0939f1zv");
    int cursor = 5;
    // upperCaseInput edits both arguments by reference, so the check after it is that the cursor
    // is still 5 once the text is in capitals.
    upperCaseInput(text, cursor);
    EXPECT_EQ(text, QStringLiteral("27AAPFU0939F1ZV"));
    EXPECT_EQ(cursor, 5);
}

TEST(BillingKitTest, SectionLabelIsCapitalsAndPlainText) {
    // The trailing "<b>" must come out as literal capitals, which shows the label treats markup as
    // plain text.
    BillingSectionLabel label(QStringLiteral("Medicines on this bill <b>"));
    EXPECT_EQ(label.text(), QStringLiteral("MEDICINES ON THIS BILL <B>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    // Either the bold flag or a weight of at least Bold counts, because a font can be bold either
    // way.
    EXPECT_EQ(label.font().bold() || label.font().weight() >= QFont::Bold, true);
    EXPECT_EQ(label.contentsMargins(), QMargins(2, 18, 2, 8));
}

TEST(BillingKitTest, AmountRowStyles) {
    struct Case {
        bool strong;
        bool big;
        qreal size;
        QColor labelColor;
        int labelWeight;
    };
    // A plain row is muted at weight 600, a strong row is ink at 800, and big raises the size from
    // 13.5 to 20.
    const Case cases[] = {
        {false, false, 13.5, AppTheme::muted, 600},
        {true, true, 20, AppTheme::ink, 800},
        {true, false, 13.5, AppTheme::ink, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "strong " << c.strong << " big " << c.big);
        AmountRow row(QStringLiteral("Total"), QStringLiteral("₹120.00"), c.strong, c.big);
        const PlainLabel* label = row.labelView();
        const PlainLabel* value = row.valueView();
        // A font's size is set either in pixels or in points, so this compares whichever one is
        // set; the label and the value must share it.
        EXPECT_EQ(
            label->font().pixelSize() > 0 ? qreal(label->font().pixelSize()) : label->font().pointSizeF(),
            value->font().pixelSize() > 0 ? qreal(value->font().pixelSize()) : value->font().pointSizeF());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.labelColor);
        EXPECT_EQ(value->palette().color(QPalette::WindowText), AppTheme::ink);
        EXPECT_EQ(label->font().weight(), value->font().weight());
        // Builds a theme body font with the case's size and weight and checks that the label's
        // pixel size matches it.
        EXPECT_EQ(AppTheme::body(AppTheme::ink, c.size, c.labelWeight).font.pixelSize(),
                  label->font().pixelSize());
        EXPECT_EQ(value->text(), QStringLiteral("₹120.00"));
    }
}

TEST(BillingKitTest, OfflineNoticeTexts) {
    struct Case {
        bool offline;
        std::optional<QString> message;
        const char* title;
        const char* text;
    };
    // When offline, the notice uses fixed wording and ignores the message it is given; when
    // online, it uses a default text unless a message replaces it.
    const Case cases[] = {
        {true, QStringLiteral("ignored"), "Billing needs internet",
         "Bills are numbered and checked on the server, so they can only be made online. Inventory keeps "
         "working "
         "offline."},
        {false, std::nullopt, "Couldn't reach Quillora", "Please try again in a moment."},
        {false, QStringLiteral("Your session has expired. Please log in again."), "Couldn't reach Quillora",
         "Your session has expired. Please log in again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        int retries = 0;
        // The lambda counts retries by reference, so a single click must raise the count to
        // exactly 1.
        BillingOfflineNotice notice([&] { ++retries; }, c.offline, c.message);
        notice.resize(600, 600);
        notice.show();
        // The button can only take a click through the window once the notice is shown and
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
        EXPECT_EQ(notice.title()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(notice.text()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(notice.retryButton()->text(), QStringLiteral("Try again"));
        clickThroughWindow(notice.retryButton());
        EXPECT_EQ(retries, 1);
    }
}

TEST(BillingKitTest, PillChoiceIsOneButtonThatLeavesTheChoiceToTheCaller) {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    int taps = 0;
    auto* plain = new PillChoice(QStringLiteral("Today"), false, [&] { ++taps; });
    // The second argument is the starting selection; the later isChecked check confirms that
    // withIcon starts checked.
    auto* withIcon = new PillChoice(
        QStringLiteral("UPI"), true, [&] { ++taps; }, Glyph::Percent);
    layout->addWidget(plain);
    layout->addWidget(withIcon);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    EXPECT_FALSE(plain->hasIcon());
    EXPECT_TRUE(withIcon->hasIcon());
    EXPECT_GE(plain->height(), 40);
    EXPECT_EQ(plain->target()->accessibleName(), QStringLiteral("Today"));
    EXPECT_TRUE(plain->target()->toolTip().isEmpty());
    EXPECT_TRUE(withIcon->target()->isChecked());

    // A tap anywhere on the pill, its edge included, runs the action; the look stays until told.
    clickThroughWindow(plain, Qt::LeftButton, QPoint(4, plain->height() / 2));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(plain->isSelected());
    EXPECT_FALSE(plain->target()->isChecked());
    plain->setSelected(true);
    EXPECT_TRUE(plain->target()->isChecked());
    // QTRY_COMPARE polls because selection() reaches 1.0 gradually rather than at once.
    QTRY_COMPARE(plain->selection(), 1.0);

    // An unselected pill keeps its border on a white page: its edge differs from the white inside.
    withIcon->setSelected(false);
    QTRY_COMPARE(withIcon->selection(), 0.0);
    const QImage image = withIcon->grab().toImage();
    const QRect face = withIcon->target()->child()->geometry();
    // Samples the face at its top edge and again 12 px above its centre, both on the same column,
    // so the border colour is compared against the fill.
    const QColor edge = image.pixelColor(face.center().x(), face.top());
    const QColor inside = image.pixelColor(face.center().x(), face.center().y() - 12);
    EXPECT_NE(edge, inside);
}

TEST(BillingKitTest, BillingCardHoldsItsChildInsideThePadding) {
    auto* child = new QWidget;
    child->setMinimumSize(100, 40);
    BillingCard card(child);
    card.resize(300, 100);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    // With no margins given, the card insets its child by 16 px on the left and top.
    EXPECT_EQ(child->geometry().topLeft(), QPoint(16, 16));
    BillingCard flush(new QWidget, QMargins());
    // Passing empty margins removes the padding from the card's layout.
    EXPECT_EQ(flush.layout()->contentsMargins(), QMargins());
}

} // namespace
