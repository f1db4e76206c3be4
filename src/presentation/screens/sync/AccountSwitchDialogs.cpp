/*
 * Builds and runs the two sync questions as coroutines on the page's Navigator, and supplies the
 * texts they show. Each question is a DialogCard whose buttons return a string key, or a bool for
 * the confirmation. The awaited answer is empty when the dialog closes without a choice. Every
 * co_await can outlive the page or the engine, so the account-switch flow holds both in QPointers
 * and checks them again after each wait. It also loops, so declining the removal asks the first
 * question again with the engine's current count.
 */
#include "presentation/screens/sync/AccountSwitchDialogs.h"

#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/FocusChoice.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SyncTexts.h"
#include "services/AuthService.h"
#include "sync/SyncEngine.h"
#include "theme/AppTheme.h"

#include <QPointer>
#include <QPushButton>

namespace {

// Answer keys returned by the dialog buttons; the callers compare each result against these same
// constants.
const QString kSignInAgain = QStringLiteral("signInAgain");
const QString kRemove = QStringLiteral("remove");
const QString kMerge = QStringLiteral("merge");
const QString kDiscard = QStringLiteral("discard");

// The card takes the wrapped message label as its body; the caller adds the buttons.
DialogCard* questionCard(const QString& objectName, const QString& title, const QString& message) {
    auto* body = new PlainLabel(message);
    body->setObjectName(QStringLiteral("dialogMessage"));
    body->setFont(AppTheme::bodyFont(14, 500));
    body->setWordWrap(true);
    auto* card = new DialogCard(title, body);
    card->setObjectName(objectName);
    return card;
}

// The filled main button of a question.
void makeMain(QPushButton* button, const QColor& colour) {
    // darker(112) divides the colour's brightness by 1.12 to give the hover fill.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                         "border-radius: 12px; padding: 9px 18px; font-size: 14px; "
                                         "font-weight: 700; } QPushButton:hover { background: %2; }")
                              .arg(colour.name(), colour.darker(112).name()));
}

} // namespace

QString previousAccountName(const QString& previousEmail) {
    return previousEmail.isEmpty() ? QStringLiteral("the account used before") : previousEmail;
}

QString accountSwitchMessage(const QString& previousEmail, qint64 unsyncedCount) {
    const QString name = previousAccountName(previousEmail);
    // %2 appears twice and both places take the account name. The two-argument arg fills in both
    // markers in one pass, so a % inside the changes text is not replaced again. With an empty
    // email, both places read "the account used before".
    return QStringLiteral("This device has %1 from %2 that haven't been uploaded.\n\nSign in to %2 to upload "
                          "them first. They are kept on this device until you decide.")
        .arg(SyncTexts::changes(unsyncedCount), name);
}

QString accountSwitchSignInLabel(const QString& previousEmail) {
    return previousEmail.isEmpty() ? QStringLiteral("Sign in again")
                                   : QStringLiteral("Sign in to ") + previousEmail;
}

QCoro::Task<> askAboutPreviousAccountChanges(QWidget* context, SyncEngine& engine, AuthService* auth) {
    const QPointer<QWidget> page(context);
    const QPointer<SyncEngine> guard(&engine);
    // Each round reads the pending switch again, so a second pass after "Keep them" shows the
    // current count; the loop ends once no switch is pending.
    while (page && guard) {
        const std::optional<AccountSwitch> pending = guard->pendingAccountSwitch();
        // Looked up each round and held in a QPointer, because the navigator can be destroyed
        // while a dialog is open.
        const QPointer<Navigator> nav(Navigator::of(page));
        if (!pending || !nav)
            co_return;
        const QString changes = SyncTexts::changes(pending->unsyncedCount);
        DialogCard* first =
            questionCard(QStringLiteral("accountSwitchDialog"), QStringLiteral("Changes not uploaded yet"),
                         accountSwitchMessage(pending->previousEmail, pending->unsyncedCount));
        first->addButton(QStringLiteral("Remove them"), kRemove, DialogCard::Danger)
            ->setObjectName(QStringLiteral("removeThemButton"));
        QPushButton* signIn =
            first->addButton(accountSwitchSignInLabel(pending->previousEmail), kSignInAgain);
        signIn->setObjectName(QStringLiteral("signInAgainButton"));
        makeMain(signIn, AppTheme::brand);
        // Making sign-in the default keeps the removal button off the Enter key.
        first->setDefaultButton(signIn);
        const std::optional<QString> answer = co_await nav->open<QString>({first, RouteKind::Dialog, 480});
        // An empty answer means the dialog closed without a choice; the flow stops and nothing is
        // removed.
        if (!page || !guard || !nav || !answer)
            co_return;

        if (*answer == kSignInAgain) {
            // Without an AuthService nothing is done, but the flow still ends.
            if (auth)
                co_await auth->signInAgainAs(pending->previousEmail);
            co_return;
        }

        DialogCard* second = questionCard(
            QStringLiteral("removeChangesDialog"), QStringLiteral("Remove %1?").arg(changes),
            QStringLiteral("They were never uploaded, so they will be lost for good. This device "
                           "will then show only the signed-in account's medicines."));
        // The bool matches open<bool> below: "Keep them" answers false and "Remove" answers true.
        QPushButton* keep = second->addButton(QStringLiteral("Keep them"), false);
        keep->setObjectName(QStringLiteral("keepThemButton"));
        QPushButton* remove = second->addButton(QStringLiteral("Remove"), true);
        remove->setObjectName(QStringLiteral("removeButton"));
        makeMain(remove, AppTheme::danger);
        // Red, yet not drawn as a red text button: marked so the program never chooses it.
        FocusChoice::avoid(remove);
        second->setDefaultButton(keep);
        const std::optional<bool> confirmed = co_await nav->open<bool>({second, RouteKind::Dialog, 440});
        if (!page || !guard)
            co_return;
        // Both "Keep them" and closing the dialog give false here, and both loop back to the first
        // question.
        if (!confirmed.value_or(false))
            continue;
        try {
            co_await guard->discardPreviousAccountChanges();
        } catch (const std::exception& e) {
            qWarning("[Sync] removing the previous account's changes failed: %s", e.what());
            // The page may be gone after the failed await, so it is checked before looking for
            // message bars.
            if (page) {
                if (MessageBars* bars = MessageBars::of(page))
                    bars->show(QStringLiteral("Could not remove the changes. Please try again."));
            }
        }
        // The flow ends after a single removal attempt either way; a failure does not loop back.
        co_return;
    }
}

QCoro::Task<std::optional<LocalDataChoice>> askLocalDataChoice(QWidget* context) {
    Navigator* nav = Navigator::of(context);
    // Without a navigator no question can be asked, and the caller gets the same result as for no
    // answer.
    if (!nav)
        co_return std::nullopt;
    DialogCard* card = questionCard(
        QStringLiteral("localDataDialog"), QStringLiteral("Medicines already on this device"),
        QStringLiteral(
            "Your shop already has medicines saved online. What should happen to the medicines saved "
            "only on this device?\n\nAdd them: they are added to your shop (you may get duplicates to "
            "delete).\nRemove them: this device shows only the shop's medicines."));
    card->addButton(QStringLiteral("Remove them"), kDiscard, DialogCard::Danger)
        ->setObjectName(QStringLiteral("discardLocalButton"));
    QPushButton* add = card->addButton(QStringLiteral("Add them"), kMerge);
    add->setObjectName(QStringLiteral("mergeLocalButton"));
    makeMain(add, AppTheme::brand);
    card->setDefaultButton(add);
    const std::optional<QString> answer = co_await nav->open<QString>({card, RouteKind::Dialog, 480});
    // An empty answer compares unequal to both keys and falls through to nullopt.
    if (answer == kMerge)
        co_return LocalDataChoice::merge;
    if (answer == kDiscard)
        co_return LocalDataChoice::discard;
    co_return std::nullopt;
}
