#include "presentation/widgets/ConfirmDialog.h"

#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QPushButton>

QCoro::Task<bool> confirmDialog(QWidget* context, QString title, QString message, QString confirmLabel,
                                QString cancelLabel, bool destructive) {
    Navigator* nav = Navigator::of(context);
    if (!nav)
        co_return false;
    auto* body = new PlainLabel(message, {});
    body->setFont(AppTheme::bodyFont(14, 500));
    body->setWordWrap(true);
    auto* card = new DialogCard(title, body);
    card->setObjectName(QStringLiteral("confirmDialog"));
    card->addButton(cancelLabel, false);
    card->addButton(confirmLabel, true, destructive ? DialogCard::Danger : DialogCard::Text)
        ->setObjectName(QStringLiteral("confirmButton"));
    const std::optional<bool> confirmed = co_await nav->open<bool>({card, RouteKind::Dialog, 440});
    co_return confirmed.value_or(false);
}
