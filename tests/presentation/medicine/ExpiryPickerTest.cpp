/*
 * Tests the expiry month parser, the character filter for line edits, and the expiry dialog.
 * parseExpiryMonth turns a typed month and year into midnight on that month's last day, or
 * nullopt. ExpiryDialogTest starts pickExpiry as a coroutine through openPicker, which stores the
 * answer in a shared Answer and sets done, then drives the dialog by object name and waits on that
 * Answer. The dialog stays open with a note on bad input or an expiry not after the manufacture
 * date, and can hand over to a day calendar.
 */
#include "presentation/widgets/ExpiryPicker.h"

#include "FormWindow.h"
#include "presentation/widgets/InputFilter.h"
#include "support/QtPrinters.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using formtest::Answer;
using formtest::clickThroughWindow;
using formtest::FormWindow;

namespace {

QDateTime midnight(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

using Picked = Answer<std::optional<QDateTime>>;

// Records pickExpiry's answer; out is shared so it outlives the call that started the task.
QCoro::Task<> openPicker(QWidget* context, std::optional<QDateTime> mfg, std::optional<QDateTime> expiry,
                         std::shared_ptr<Picked> out) {
    out->value = co_await pickExpiry(context, mfg, expiry);
    out->done = true;
}

class ExpiryDialogTest : public ::testing::Test {
protected:
    std::shared_ptr<Picked> open(std::optional<QDateTime> mfg, std::optional<QDateTime> expiry) {
        auto out = std::make_shared<Picked>();
        (void)openPicker(win.root, std::move(mfg), std::move(expiry), out);
        QApplication::processEvents();
        return out;
    }
    // Null once the dialog has closed.
    [[nodiscard]] QLineEdit* field() const { return win.find<QLineEdit>(QStringLiteral("expiryMonthField")); }
    [[nodiscard]] QString note() const {
        auto* label = win.find<QLabel>(QStringLiteral("expiryMonthNote"));
        return label ? label->text() : QString();
    }
    // Clears first so the typed text replaces the preselected month.
    void typeMonth(const QString& text) {
        field()->clear();
        QTest::keyClicks(field(), text);
    }
    void press(const char* button) { clickThroughWindow(win.find<QPushButton>(QString::fromLatin1(button))); }

    FormWindow win;
};

} // namespace

// Slash, dash, dot, spaced or no separator all parse. A two-digit year reads as 20xx, and 02/24
// gives the leap day 29. Months 0 and 13, the years 1999 and 2100, a three-digit year, a doubled
// separator, words and empty text give nullopt.
TEST(ExpiryMonthTest, ParsesMonthAndYearAsTheLastDayOfTheMonth) {
    const struct {
        const char* text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"08/28", midnight(2028, 8, 31)},
        {"8/28", midnight(2028, 8, 31)},
        {"08-28", midnight(2028, 8, 31)},
        {"08.2028", midnight(2028, 8, 31)},
        {"8 / 2028", midnight(2028, 8, 31)},
        {"0828", midnight(2028, 8, 31)},
        {" 12/2028 ", midnight(2028, 12, 31)},
        {"02/24", midnight(2024, 2, 29)},
        {"02/2100", std::nullopt},
        {"13/28", std::nullopt},
        {"00/28", std::nullopt},
        {"08/1999", std::nullopt},
        {"08/2100", std::nullopt},
        {"08/285", std::nullopt},
        {"08//28", std::nullopt},
        {"", std::nullopt},
        {"aug 28", std::nullopt},
        // Digits of other scripts are not read as a month (Devanagari ०८/२८).
        {"\xe0\xa5\xa6\xe0\xa5\xae/\xe0\xa5\xa8\xe0\xa5\xae", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseExpiryMonth(QString::fromUtf8(c.text)), c.expected);
    }
    // endOfMonth itself handles 2100 and gives 28 Feb, a non-leap year, though the parser refuses
    // that year.
    EXPECT_EQ(endOfMonth(2028, 12), midnight(2028, 12, 31));
    EXPECT_EQ(endOfMonth(2100, 2), midnight(2100, 2, 28));
}

TEST(InputFilterTest, DropsDisallowedCharactersOneByOneAndKeepsTheCursor) {
    QLineEdit edit;
    // Digits only, nine at most.
    InputFilter::install(&edit, InputFilter::digits(), 9);
    QTest::keyClicks(&edit, QStringLiteral("1a2-3"));
    EXPECT_EQ(edit.text(), "123");
    EXPECT_EQ(edit.cursorPosition(), 3);

    // A paste keeps its digits, drops its separators, and is cut to the length after that.
    edit.setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("4,5 6"));
    edit.paste();
    EXPECT_EQ(edit.text(), "145623");
    EXPECT_EQ(edit.cursorPosition(), 4);
    // setText is filtered too: thirteen digits are cut to nine.
    edit.setText(QStringLiteral("1,234,567,890,123"));
    EXPECT_EQ(edit.text(), "123456789");

    QLineEdit gstin;
    // A custom filter allows ASCII letters and digits, 15 at most, and its fixer upper-cases them;
    // the space is dropped.
    InputFilter::install(
        &gstin, [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }, 15,
        [](QString& text, int&) { text = text.toUpper(); });
    QTest::keyClicks(&gstin, QStringLiteral("29ab c"));
    EXPECT_EQ(gstin.text(), "29ABC");
}

TEST(InputFilterTest, MonthFieldPutsTheSlashAfterTheMonth) {
    QLineEdit edit;
    // The slash is inserted once two month digits are followed by another, so typing 0828 passes
    // through 08/2.
    InputFilter::install(&edit, InputFilter::digitsAnd(QStringLiteral("/")), 7, slashAfterMonth);
    QStringList shown;
    QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString& t) { shown << t; });
    QTest::keyClicks(&edit, QStringLiteral("0828"));
    EXPECT_EQ(shown, (QStringList{"0", "08", "08/2", "08/28"}));

    // Deleting the slash puts it back at once.
    edit.setCursorPosition(3);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "08/28");

    edit.clear();
    // The slash always follows the first two digits, whatever they are: 828 becomes 82/8.
    QTest::keyClicks(&edit, QStringLiteral("828"));
    EXPECT_EQ(edit.text(), "82/8");

    edit.clear();
    // A pasted dash becomes the slash. Typing 12/20289 is cut at seven characters.
    QApplication::clipboard()->setText(QStringLiteral("08-2028"));
    edit.paste();
    EXPECT_EQ(edit.text(), "08/2028");
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("12/20289"));
    EXPECT_EQ(edit.text(), "12/2028");
}

TEST_F(ExpiryDialogTest, OpensOnTheCurrentMonthSelectedAndAnswersItsLastDay) {
    // The field starts on the given expiry's month, selected so typing replaces it; OK answers
    // that month's last day.
    const auto out = open(std::nullopt, midnight(2027, 3, 10));
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->text(), "03/27");
    EXPECT_EQ(field()->selectedText(), "03/27");
    EXPECT_TRUE(field()->hasFocus());
    press("expiryOk");
    ASSERT_TRUE(out->wait());
    EXPECT_EQ(out->value, midnight(2027, 3, 31));
}

TEST_F(ExpiryDialogTest, BadInputAndTheManufactureDateKeepItOpenWithAnError) {
    // Manufacture on 31 Aug 2028 makes 08/28 too early, since its last day is not after it, so
    // 09/28 answers 30 Sep. With manufacture on 15 Aug, 08/28 gives 31 Aug and is accepted.
    const auto out = open(midnight(2028, 8, 31), std::nullopt);
    EXPECT_EQ(field()->text(), "");
    EXPECT_EQ(note(), "As printed on the strip, e.g. 08/28");

    typeMonth(QStringLiteral("13/28"));
    press("expiryOk");
    EXPECT_EQ(note(), "Type the month and year, e.g. 08/28");
    typeMonth(QStringLiteral("08/28"));
    EXPECT_EQ(note(), "As printed on the strip, e.g. 08/28"); // a change clears the error
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(note(), "Expiry must be after the manufacture date");
    EXPECT_FALSE(out->done);

    typeMonth(QStringLiteral("09/28"));
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(out->wait());
    EXPECT_EQ(out->value, midnight(2028, 9, 30));

    const auto earlier = open(midnight(2028, 8, 15), std::nullopt);
    typeMonth(QStringLiteral("08/28"));
    press("expiryOk");
    ASSERT_TRUE(earlier->wait());
    EXPECT_EQ(earlier->value, midnight(2028, 8, 31));
}

TEST_F(ExpiryDialogTest, CancelAndEscapeAnswerNone) {
    const auto cancelled = open(std::nullopt, midnight(2027, 3, 10));
    press("expiryCancel");
    ASSERT_TRUE(cancelled->wait());
    EXPECT_EQ(cancelled->value, std::nullopt);

    const auto escaped = open(std::nullopt, midnight(2027, 3, 10));
    QTest::keyClick(field(), Qt::Key_Escape);
    ASSERT_TRUE(escaped->wait());
    EXPECT_EQ(escaped->value, std::nullopt);
}

TEST_F(ExpiryDialogTest, PickADayStartsAfterTheManufactureDay) {
    // Manufacture on 1 Jun sets the calendar's minimum to 2 Jun, which is also selected in place
    // of the earlier stored expiry of 20 May; the maximum is 1 Jan 2100.
    const auto out = open(midnight(2026, 6, 1), midnight(2026, 5, 20));
    press("expiryPickDay");
    auto* calendar = win.find<QCalendarWidget>(QStringLiteral("datePickerCalendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), QDate(2026, 6, 2));
    EXPECT_EQ(calendar->maximumDate(), QDate(2100, 1, 1));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 6, 2));

    // Cancelling the day picker leaves the month dialog open.
    clickThroughWindow(calendar->parentWidget()->findChildren<QPushButton*>().first());
    EXPECT_FALSE(out->done);
    ASSERT_NE(field(), nullptr);

    press("expiryPickDay");
    calendar = win.find<QCalendarWidget>(QStringLiteral("datePickerCalendar"));
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(QDate(2026, 7, 14));
    press("datePickerOk");
    ASSERT_TRUE(out->wait());
    EXPECT_EQ(out->value, midnight(2026, 7, 14));

    // With no dates, the minimum is 1 Jan 2000 and the selection is a year from the real current
    // date, not a fixed one.
    const auto unbounded = open(std::nullopt, std::nullopt);
    press("expiryPickDay");
    calendar = win.find<QCalendarWidget>(QStringLiteral("datePickerCalendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate().addYears(1));
}
