#pragma once

#include "presentation/widgets/DayCalendar.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QMetaType>
#include <QWidget>

#include <optional>

class PlainLabel;
class QPushButton;

// A span of whole days, both ends included.
struct DateRange {
    QDate from;
    QDate to;

    friend bool operator==(const DateRange&, const DateRange&) = default;
};
Q_DECLARE_METATYPE(DateRange)

// The program's one date-range picker (bills, reports, accounts): a calendar on which the first click
// sets the start and the second the end (a click before the start starts again), the chosen span
// shaded, and "Cancel" and "Save". Enter or Space on the ringed day chooses it as a click does. Days
// outside first..last cannot be chosen and are greyed.
class DateRangeDialog : public QWidget {
    Q_OBJECT
public:
    // `helpText` is the dialog's title ("Select range" when empty).
    DateRangeDialog(QDate first, QDate last, DateRange initial, QWidget* parent = nullptr,
                    const QString& helpText = {});

    // Shows the dialog on the navigator of `context`; the range saved, or none when dismissed.
    static QCoro::Task<std::optional<DateRange>> pick(QWidget* context, QDate first, QDate last,
                                                      DateRange initial, QString helpText = {});

    [[nodiscard]] DateRange range() const;
    [[nodiscard]] DayCalendar* calendar() const { return m_calendar; }
    // A click on a day, or Enter or Space on it, as the calendar reports it.
    void choose(QDate day);
    // Whether the day lies in first..last.
    [[nodiscard]] bool isChoosable(QDate day) const;

private:
    void refresh();

    DayCalendar* m_calendar;
    PlainLabel* m_summary;
    QPushButton* m_save;
    QDate m_first;
    QDate m_last;
    QDate m_from;
    QDate m_to;
};
