#pragma once

#include <QCalendarWidget>

class QAbstractItemView;

// The program's calendar of days, in the date picker and the range picker. Over Qt's calendar:
// - the ring (the keyboard's current cell) stands on the selected day, always: Qt moves a calendar's
//   days one column when a new locale changes the first day of the week but leaves its current cell
//   where it was, and its month buttons move the ring to a day they do not select, so Enter kept a
//   day other than the one ringed;
// - the days that cannot be chosen (outside first..last) are greyed as the days of the months around
//   the shown one are, in the theme of the moment; Qt draws them like the others;
// - Enter, Return or Space on the ringed day reports it (`entered`), as a click reports a day.
class DayCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    DayCalendar(QDate first, QDate last, QDate selected, QWidget* parent = nullptr);

    // The day of the cell the ring stands on, as the calendar draws it.
    [[nodiscard]] QDate ringedDay() const;
    // Shades the days from..to, both included (`to` invalid: `from` alone; `from` invalid: none).
    void setSpan(QDate from, QDate to);
    // The colour of the days that cannot be chosen.
    [[nodiscard]] QColor greyedColour() const;

Q_SIGNALS:
    void entered(QDate day);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectRingedDay();
    void ringSelectedDay();
    void markDays();

    QAbstractItemView* m_days;
    QDate m_spanFrom;
    QDate m_spanTo;
};
