#pragma once

#include "presentation/screens/billing/BillingOfflineNotice.h"

// The full-page notice every accounts screen shows in place of its content when a server read failed:
// "Accounts need internet" when no answer came (`offline`: the outcome's status is 0), else "Couldn't
// reach Quillora" with the outcome's sentence; "Try again" runs `onRetry`.
//
//     new AccountsOfflineNotice([this] { load(); }, outcome.status == 0, outcome.message);
class AccountsOfflineNotice : public BillingOfflineNotice {
    Q_OBJECT
public:
    AccountsOfflineNotice(std::function<void()> onRetry, bool offline,
                          std::optional<QString> message = std::nullopt, QWidget* parent = nullptr);

    // A bare 40 px icon over the texts, no box.
    [[nodiscard]] static OfflineNoticeLook look();
};
