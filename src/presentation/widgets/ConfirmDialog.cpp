/*
 * Builds a DialogCard holding the message and two buttons, then waits for the value the navigator
 * closes it with. That value is read as a bool, and a dialog closed without one counts as no.
 */
#include "presentation/widgets/ConfirmDialog.h"

#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QPushButton>

QCoro::Task<bool> confirmDialog(QWidget* context, QString title, QString message, QString confirmLabel,
                                QString cancelLabel, bool destructive) {
    Navigator* nav = Navigator::of(context);
    // With no navigator nothing is shown and the answer is no; the check comes before any widget
    // is created, so none is left ownerless.
    if (!nav)
        co_return false;
    auto* body = new PlainLabel(message, {});
    body->setFont(AppTheme::bodyFont(14, 500));
    body->setWordWrap(true);
    auto* card = new DialogCard(title, body);
    card->setObjectName(QStringLiteral("confirmDialog"));
    // Cancel closes the card with false and the confirming button with true; these are the values
    // that open<bool> resumes with.
    QPushButton* cancel = card->addButton(cancelLabel, false);
    QPushButton* confirm =
        card->addButton(confirmLabel, true, destructive ? DialogCard::Danger : DialogCard::Text);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    // Enter answers as the question expects: a destructive one keeps things as they are unless its
    // red button is chosen on purpose.
    card->setDefaultButton(destructive ? cancel : confirm);
    const std::optional<bool> confirmed = co_await nav->open<bool>({card, RouteKind::Dialog, 440});
    // Escape or a click outside gives no value, which reads as false.
    co_return confirmed.value_or(false);
}
