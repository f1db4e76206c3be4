#include "presentation/widgets/DatePicker.h"

#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/Navigator.h"

#include <QCalendarWidget>
#include <QPushButton>

QCoro::Task<std::optional<QDate>> pickDate(QWidget* context, QDate initial, QDate first, QDate last,
                                           QString helpText) {
    Navigator* nav = Navigator::of(context);
    if (!nav)
        co_return std::nullopt;
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(qBound(first, initial.isValid() ? initial : QDate::currentDate(), last));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    calendar->setMinimumSize(320, 280);
    auto* card = new DialogCard(helpText, calendar);
    card->addButton(QStringLiteral("Cancel"), QVariant());
    QPushButton* ok = card->addButton(QStringLiteral("OK"), QVariant());
    ok->setObjectName(QStringLiteral("datePickerOk"));
    card->setDefaultButton(ok);
    QObject::disconnect(ok, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(ok, &QPushButton::clicked, card,
                     [card, calendar] { card->finish(calendar->selectedDate()); });
    QObject::connect(calendar, &QCalendarWidget::activated, card, [card](QDate d) { card->finish(d); });
    co_return co_await nav->open<QDate>({card, RouteKind::Dialog, 400});
}
