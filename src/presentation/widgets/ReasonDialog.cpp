/*
 * Builds a card from the question's sentence and a reason field, opens it as a dialog through the
 * Navigator found for the context widget, and waits for its answer. The answer is read as a bool:
 * only true yields the typed text, and anything else yields none.
 */
#include "presentation/widgets/ReasonDialog.h"

#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

QCoro::Task<std::optional<QString>> ReasonDialog::ask(QWidget* context, ReasonQuestion question) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* sentence = new PlainLabel(question.sentence, AppTheme::body(AppTheme::ink, 14));
    sentence->setWordWrap(true);
    column->addWidget(sentence);
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("cancelReason"));
    field->setPlaceholderText(QStringLiteral("Reason (optional)"));
    field->setAccessibleName(QStringLiteral("Reason (optional)"));
    field->setMaxLength(kReasonLimit);
    column->addWidget(field);
    // The field goes with the dialog; what was typed outlives it.
    auto typed = std::make_shared<QString>();
    // The field is the connection's context, so the copying stops when the field is deleted.
    QObject::connect(field, &QLineEdit::textChanged, field, [typed](const QString& text) { *typed = text; });
    auto* card = new DialogCard(question.title, body);
    card->setObjectName(QStringLiteral("cancelDialog"));
    QPushButton* keep = card->addButton(question.keepLabel, false);
    keep->setObjectName(question.keepName);
    card->addButton(question.confirmLabel, true, DialogCard::Danger)
        ->setObjectName(QStringLiteral("confirmCancel"));
    // Return keeps; the reason is one Tab away.
    card->setDefaultButton(keep);
    Navigator* nav = Navigator::of(context);
    // Without a navigator the card was never handed over, so it is deleted here and the question
    // answers none.
    if (!nav) {
        delete card;
        co_return std::nullopt;
    }
    // 440 is the dialog box's greatest width.
    const std::optional<bool> answer = co_await nav->open<bool>({card, RouteKind::Dialog, 440});
    // A dismissal closes with no bool, and value_or(false) treats it like keep.
    if (!answer.value_or(false))
        co_return std::nullopt;
    co_return *typed;
}
