/*
 * Widget-level tests of the accounts kit: the offline notice's wording, icon, column and retry
 * callback; the pill's height, wrapping and tap handling; the balance label's colours and words
 * for positive, negative and zero balances; and the info line's plain muted text. Each test builds
 * its widget alone, shows it where layout matters, then checks sizes, texts and palette colours.
 * keepShot can also save a picture of each widget.
 */
#include "presentation/screens/accounts/AccountsOfflineNotice.h"
#include "presentation/screens/accounts/AccountsPill.h"
#include "presentation/screens/accounts/BalanceLabel.h"
#include "presentation/screens/accounts/InfoLine.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/TapTarget.h"
#include "support/QtPrinters.h"
#include "support/WindowClicks.h"
#include "theme/AppTheme.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using testsupport::clickThroughWindow;

namespace {

QColor textColor(const QWidget* label) {
    // Reads the palette's WindowText role, so these checks cover only colours set through the
    // palette.
    return label->palette().color(QPalette::WindowText);
}

// A picture of the widget for review when QUILLORA_SHOTS names a folder.
void keepShot(QWidget& widget, const QString& name) {
    // Pictures are saved only when the variable is set, as "<folder>/<name>.png". The save result
    // is not checked, so a missing folder never fails a test.
    if (qEnvironmentVariableIsSet("QUILLORA_SHOTS"))
        widget.grab().save(qEnvironmentVariable("QUILLORA_SHOTS") + u'/' + name + QStringLiteral(".png"));
}

// The notice's behaviour is billing's (BillingKitTest); the accounts give its wording and shape.
TEST(AccountsKitTest, OfflineNoticeHasTheAccountsWordingAndABareIcon) {
    int retries = 0;
    // The lambda counts retries. With true the notice shows the accounts wording checked below;
    // the third string is not among the texts checked.
    AccountsOfflineNotice offline([&] { ++retries; }, true, QStringLiteral("ignored"));
    offline.resize(600, 600);
    offline.show();
    // The test waits for the window to be exposed so that layout has run and the icon and column
    // sizes are real.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&offline));
    EXPECT_EQ(offline.objectName(), QStringLiteral("accountsOfflineNotice"));
    EXPECT_EQ(offline.title()->text(), QStringLiteral("Accounts need internet"));
    EXPECT_EQ(
        offline.text()->text(),
        QStringLiteral("Parties, purchases, payments and GST reports are kept on the server, so they need a "
                       "connection. Inventory keeps working offline."));
    // A bare 40 px icon in a column at most 420 wide, no card around it.
    const auto* icon = offline.findChild<QLabel*>(QStringLiteral("noticeIcon"));
    ASSERT_NE(icon, nullptr);
    // The device-independent size keeps this check true at any pixel ratio: an 80 x 80 pixmap at
    // ratio 2 still reads as 40 x 40.
    EXPECT_EQ(icon->pixmap().deviceIndependentSize().toSize(), QSize(40, 40));
    const QWidget* column = offline.findChild<QWidget*>(QStringLiteral("noticeBox"));
    // The window is 600 wide, so this shows the column is capped rather than filling the window.
    EXPECT_LE(column->width(), 420);
    EXPECT_EQ(qobject_cast<const CardSurface*>(column), nullptr);
    // The click goes through the window instead of calling the callback directly, and it must fire
    // the callback exactly once.
    clickThroughWindow(offline.retryButton());
    EXPECT_EQ(retries, 1);
    keepShot(offline, QStringLiteral("accounts-notice"));

    // With false the notice shows the general connection-failure wording, and the third argument
    // takes its default.
    AccountsOfflineNotice failed([] {}, false);
    EXPECT_EQ(failed.title()->text(), QStringLiteral("Couldn't reach Quillora"));
    EXPECT_EQ(failed.text()->text(), QStringLiteral("Please try again in a moment."));
}

TEST(AccountsKitTest, PillIsTallerAndRounderAndWrapsALongLabel) {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    int taps = 0;
    // The arguments are the label, whether the pill is selected, and the tap callback. The inert
    // pill passes an empty callback, and the test expects its target to be disabled.
    auto* pill = new AccountsPill(QStringLiteral("Supplier"), false, [&] { ++taps; });
    const QString longLabel = QStringLiteral("Adjust against the customer's account");
    auto* wrapping = new AccountsPill(longLabel, true, [&] { ++taps; });
    auto* inert = new AccountsPill(QStringLiteral("Customer"), false, {});
    layout->addWidget(pill);
    layout->addWidget(wrapping);
    layout->addWidget(inert);
    page.resize(400, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    EXPECT_GE(pill->height(), 48);
    // The label's height at a 400-wide page is kept so it can be compared after the page is
    // narrowed.
    const int oneLine = wrapping->target()->child()->height();
    EXPECT_EQ(wrapping->target()->accessibleName(), longLabel);
    EXPECT_TRUE(wrapping->target()->isChecked());
    clickThroughWindow(pill);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(pill->isSelected()); // the caller decides
    EXPECT_FALSE(inert->target()->isEnabled());

    // Too narrow for its one line, the label wraps and the pill grows taller.
    page.resize(180, 400);
    // QTRY_VERIFY polls, because the re-layout after a resize arrives through the event loop.
    QTRY_VERIFY(wrapping->target()->child()->height() > oneLine);
    EXPECT_LE(wrapping->target()->child()->width(), 180);
    keepShot(page, QStringLiteral("accounts-pills"));
}

TEST(AccountsKitTest, BalanceLabelColoursAndWords) {
    // A positive balance means money to collect and a negative one means money to pay. The amount
    // is shown without its sign, so -150050 and 150050 paise both read ₹1,500.50, and each sign
    // gets its own colour.
    const struct {
        qint64 paise;
        QColor color;
        const char* amount;
        const char* side;
        const char* words;
    } cases[] = {
        {150050, QColor(0x9A, 0x5A, 0x0B), "₹1,500.50", "To collect from them", "₹1,500.50 to collect"},
        {-150050, QColor(0xB4, 0x26, 0x2B), "₹1,500.50", "To pay them", "₹1,500.50 to pay"},
        {0, QColor(0x50, 0x61, 0x7D), "₹0.00", "Settled", "Settled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paise);
        // The large form has a 26 px amount in ink plus coloured side words. The small form has no
        // amount label: its single coloured, right-aligned, plain-text line joins the amount and
        // the side.
        BalanceLabel large(c.paise, true);
        ASSERT_NE(large.amount(), nullptr);
        EXPECT_EQ(large.amount()->text(), QString::fromUtf8(c.amount));
        EXPECT_EQ(textColor(large.amount()), AppTheme::ink);
        EXPECT_EQ(large.amount()->font().pixelSize(), 26);
        EXPECT_EQ(large.words()->text(), QString::fromUtf8(c.side));
        EXPECT_EQ(textColor(large.words()), c.color);

        keepShot(large, QStringLiteral("balance-large-%1").arg(c.paise));
        BalanceLabel small(c.paise, false);
        EXPECT_EQ(small.amount(), nullptr);
        EXPECT_EQ(small.words()->text(), QString::fromUtf8(c.words));
        EXPECT_EQ(textColor(small.words()), c.color);
        EXPECT_TRUE(small.words()->alignment() & Qt::AlignRight);
        EXPECT_EQ(small.words()->textFormat(), Qt::PlainText);
    }
}

TEST(AccountsKitTest, InfoLineIsPlainGreyText) {
    // The text holds markup on purpose: with the PlainText format the tags stay literal instead of
    // becoming bold.
    InfoLine line(QStringLiteral("<b>29 - Karnataka</b>"));
    EXPECT_EQ(line.textFormat(), Qt::PlainText);
    EXPECT_EQ(textColor(&line), AppTheme::muted);
    EXPECT_EQ(line.font().pixelSize(), 13);
    EXPECT_EQ(line.contentsMargins().top(), 3);
}

} // namespace
