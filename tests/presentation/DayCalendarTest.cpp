// The calendar of the date pickers: the ring stands on the selected day whatever locale, key, month or
// theme it has been through; the days that cannot be chosen are greyed in either theme; Enter and Space
// report the ringed day.
#include "presentation/widgets/DayCalendar.h"
#include "theme/AppTheme.h"

#include "support/DefaultLocale.h"
#include "support/WindowClicks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QDate kPickersToday(2026, 12, 17);
const QLocale kIndiaWeeks(QLocale::English, QLocale::India);           // weeks from Sunday
const QLocale kBritainWeeks(QLocale::English, QLocale::UnitedKingdom); // weeks from Monday

// A calendar made while the default locale is the app's (weeks from Sunday) and put in a window of a
// computer whose own locale starts its weeks on Monday, as the host's window was.
class DayCalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.setLocale(kBritainWeeks);
        m_calendar = new DayCalendar(QDate(2020, 1, 1), kPickersToday, kPickersToday);
        (new QVBoxLayout(&m_window))->addWidget(m_calendar);
        m_window.resize(420, 360);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        QApplication::setActiveWindow(&m_window);
        days()->setFocus(Qt::TabFocusReason);
    }
    void TearDown() override { AppTheme::apply(AppTheme::light()); }

    [[nodiscard]] QAbstractItemView* days() const {
        return m_calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    }
    void key(Qt::Key k) { QTest::keyClick(m_window.windowHandle(), k); }

    // The cell the keys stand on shows the selected day, and it is the one cell highlighted.
    void expectRingOnSelectedDay(QDate day) const {
        EXPECT_EQ(m_calendar->selectedDate(), day);
        EXPECT_EQ(m_calendar->ringedDay(), day);
        const QModelIndex ringed = days()->currentIndex();
        EXPECT_EQ(ringed.data(Qt::DisplayRole).toInt(), day.day());
        const QModelIndexList highlighted = days()->selectionModel()->selectedIndexes();
        ASSERT_EQ(highlighted.size(), 1);
        EXPECT_EQ(highlighted.front(), ringed);
    }

    const testsupport::DefaultLocale m_india{kIndiaWeeks};
    QWidget m_window;
    DayCalendar* m_calendar = nullptr;
};

} // namespace

TEST_F(DayCalendarTest, TheRingStandsOnTheSelectedDayThroughLocaleKeysMonthsAndThemes) {
    ASSERT_EQ(m_calendar->locale(), kBritainWeeks);
    EXPECT_EQ(m_calendar->firstDayOfWeek(), Qt::Monday);
    {
        SCOPED_TRACE("opened");
        expectRingOnSelectedDay(kPickersToday);
    }
    {
        SCOPED_TRACE("Left, then Up");
        key(Qt::Key_Left);
        expectRingOnSelectedDay(kPickersToday.addDays(-1));
        key(Qt::Key_Up);
        expectRingOnSelectedDay(kPickersToday.addDays(-8));
    }
    {
        SCOPED_TRACE("the month before, by its button");
        testsupport::clickThroughWindow(
            m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")));
        EXPECT_EQ(m_calendar->monthShown(), 11);
        expectRingOnSelectedDay(QDate(2026, 11, 9));
        days()->setFocus(Qt::TabFocusReason);
        key(Qt::Key_PageDown);
        expectRingOnSelectedDay(QDate(2026, 12, 9));
    }
    {
        SCOPED_TRACE("the window's locale back to the app's");
        m_window.setLocale(kIndiaWeeks);
        EXPECT_EQ(m_calendar->firstDayOfWeek(), Qt::Sunday);
        expectRingOnSelectedDay(QDate(2026, 12, 9));
    }
    {
        SCOPED_TRACE("the dark theme");
        AppTheme::apply(AppTheme::dark());
        QApplication::processEvents();
        expectRingOnSelectedDay(QDate(2026, 12, 9));
        key(Qt::Key_Right);
        expectRingOnSelectedDay(QDate(2026, 12, 10));
    }
}

TEST_F(DayCalendarTest, EnterOrSpaceReportsTheRingedDayOnceEvenWhenHeld) {
    QSignalSpy entered(m_calendar, &DayCalendar::entered);
    const struct {
        Qt::Key key;
        QDate day;
    } cases[] = {{Qt::Key_Return, kPickersToday.addDays(-1)},
                 {Qt::Key_Enter, kPickersToday.addDays(-2)},
                 {Qt::Key_Space, kPickersToday.addDays(-3)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        entered.clear();
        key(Qt::Key_Left);
        key(c.key);
        ASSERT_EQ(entered.size(), 1);
        EXPECT_EQ(entered.front().front().toDate(), c.day);
        QTest::keyPress(m_window.windowHandle(), c.key);
        QKeyEvent repeat(QEvent::KeyPress, c.key, Qt::NoModifier, {}, true);
        QApplication::sendEvent(days(), &repeat);
        QTest::keyRelease(m_window.windowHandle(), c.key);
        EXPECT_EQ(entered.size(), 2) << "the repeat of a held key reports nothing";
        EXPECT_EQ(m_calendar->selectedDate(), c.day) << "Space does not move the day";
    }
}

// Qt draws the days past the last that can be chosen like the others: they are greyed as Qt greys the
// days of the months around the shown one, in the theme of the moment, also when the theme changes
// while the calendar shows.
TEST_F(DayCalendarTest, TheDaysThatCannotBeChosenAreGreyedInEitherTheme) {
    const auto colourOf = [this](QDate day) {
        return m_calendar->dateTextFormat(day).foreground().color();
    };
    // The first cell of a page is a day of the month before.
    const auto aroundGrey = [this] {
        return days()->model()->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    QColor lightGrey;
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        QApplication::processEvents();
        const QColor grey = aroundGrey();
        EXPECT_EQ(m_calendar->greyedColour(), grey);
        if (!dark)
            lightGrey = grey;
        else
            EXPECT_NE(grey, lightGrey);
        for (const QDate day : {kPickersToday.addDays(1), QDate(2026, 12, 31), QDate(2027, 1, 3)})
            EXPECT_EQ(colourOf(day), grey) << day.toString().toStdString();
        for (const QDate day : {kPickersToday, kPickersToday.addDays(-10)})
            EXPECT_FALSE(m_calendar->dateTextFormat(day).hasProperty(QTextFormat::ForegroundBrush));
    }
    // The first day that can be chosen: the days before it are greyed on its page.
    m_calendar->setSelectedDate(QDate(2020, 1, 1));
    EXPECT_EQ(colourOf(QDate(2019, 12, 31)), aroundGrey());
    EXPECT_FALSE(m_calendar->dateTextFormat(QDate(2020, 1, 2)).hasProperty(QTextFormat::ForegroundBrush));
}
