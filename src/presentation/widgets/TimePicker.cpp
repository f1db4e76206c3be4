/*
 * Shows a modal dialog card holding a large time edit through the context's navigator, and awaits
 * its result. Without a navigator it returns nothing at once, and no widgets are created.
 */
#include "presentation/widgets/TimePicker.h"

#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/Navigator.h"
#include "theme/AppTheme.h"

#include <QPushButton>
#include <QTimeEdit>

QCoro::Task<std::optional<QTime>> pickTime(QWidget* context, QTime initial, QString title) {
    Navigator* nav = Navigator::of(context);
    if (!nav)
        co_return std::nullopt;
    // An invalid initial time starts the edit at 9:00.
    auto* edit = new QTimeEdit(initial.isValid() ? initial : QTime(9, 0));
    edit->setObjectName(QStringLiteral("timePickerEdit"));
    edit->setDisplayFormat(QStringLiteral("hh:mm AP"));
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFont(AppTheme::display(QColor(), 34).font);
    edit->setMinimumHeight(76);
    edit->setAccessibleName(title);
    auto* card = new DialogCard(title, edit);
    card->addButton(QStringLiteral("Cancel"), QVariant());
    QPushButton* ok = card->addButton(QStringLiteral("OK"), QVariant());
    ok->setObjectName(QStringLiteral("timePickerOk"));
    // Any handlers already on OK's clicked signal are dropped, so OK finishes the card with the
    // edited time rather than the empty QVariant it was added with. Cancel keeps its handler.
    QObject::disconnect(ok, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(ok, &QPushButton::clicked, card, [card, edit] { card->finish(edit->time()); });
    co_return co_await nav->open<QTime>({card, RouteKind::Dialog, 360});
}
