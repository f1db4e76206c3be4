#pragma once

#include "sync/LocalDataChoice.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class AuthService;
class QWidget;
class SyncEngine;

// The two sync questions the engine cannot answer alone, asked in dialogs that a click outside does not
// close. The main shell asks them one at a time.

// What to do with a previous account's changes that never reached the server: sign in to that account
// again (to upload them), or remove them after a second, explicit confirmation ("Keep them" goes back to
// the first question). Ends when the question is settled, no switch is pending any more, or the page of
// `context` is gone. A failed removal is told in a message bar.
QCoro::Task<> askAboutPreviousAccountChanges(QWidget* context, SyncEngine& engine, AuthService* auth);

// Whether the medicines saved only on this device join the shop's stock (merge) or go (discard); none
// when the dialog is closed without an answer.
QCoro::Task<std::optional<LocalDataChoice>> askLocalDataChoice(QWidget* context);

// The texts of the account-switch questions.
[[nodiscard]] QString previousAccountName(const QString& previousEmail);
[[nodiscard]] QString accountSwitchMessage(const QString& previousEmail, qint64 unsyncedCount);
[[nodiscard]] QString accountSwitchSignInLabel(const QString& previousEmail);
