/*
 * Shows a DayCalendar in a dialog and resumes with the chosen date, or with nothing when the
 * dialog is cancelled or dismissed. Three paths finish the card with a date: the OK button, Enter
 * or Space on the ringed day, and a double click on a day.
 */
#include "presentation/widgets/DatePicker.h"

#include "presentation/widgets/DayCalendar.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/Navigator.h"

#include <QPushButton>

QCoro::Task<std::optional<QDate>> pickDate(QWidget* context, QDate initial, QDate first, QDate last,
                                           QString helpText) {
    Navigator* nav = Navigator::of(context);
    if (!nav)
        co_return std::nullopt;
    // An invalid initial date opens on today; first and last bound the days the calendar offers.
    auto* calendar = new DayCalendar(first, last, initial.isValid() ? initial : QDate::currentDate());
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    auto* card = new DialogCard(helpText, calendar);
    card->addButton(QStringLiteral("Cancel"), QVariant());
    QPushButton* ok = card->addButton(QStringLiteral("OK"), QVariant());
    ok->setObjectName(QStringLiteral("datePickerOk"));
    card->setDefaultButton(ok);
    // OK's own click handling is cut, so that it finishes with the calendar's date read at click
    // time rather than the empty value it was added with.
    QObject::disconnect(ok, &QPushButton::clicked, nullptr, nullptr);
    // The card is the context object of each connection, so the handlers go when the card is
    // destroyed.
    QObject::connect(ok, &QPushButton::clicked, card,
                     [card, calendar] { card->finish(calendar->selectedDate()); });
    // Enter or Space on the ringed day, or a double click on a day, picks it.
    QObject::connect(calendar, &DayCalendar::entered, card, [card](QDate d) { card->finish(d); });
    QObject::connect(calendar, &QCalendarWidget::activated, card, [card](QDate d) { card->finish(d); });
    co_return co_await nav->open<QDate>({card, RouteKind::Dialog, 400});
}
