/*
 * Supplies the accounts wording and a bare icon style to the billing offline notice, which draws
 * it and runs the retry.
 */
#include "presentation/screens/accounts/AccountsOfflineNotice.h"

OfflineNoticeLook AccountsOfflineNotice::look() {
    OfflineNoticeLook look;
    look.offlineTitle = QStringLiteral("Accounts need internet");
    look.offlineText =
        QStringLiteral("Parties, purchases, payments and GST reports are kept on the server, so "
                       "they need a connection. Inventory keeps working offline.");
    look.iconSize = 40;
    look.iconTile = false;
    look.boxed = false;
    look.objectName = QStringLiteral("accountsOfflineNotice");
    return look;
}

// A fresh look is built for each notice and handed to the base before anything else.
AccountsOfflineNotice::AccountsOfflineNotice(std::function<void()> onRetry, bool offline,
                                             std::optional<QString> message, QWidget* parent)
    : BillingOfflineNotice(look(), std::move(onRetry), offline, std::move(message), parent) {}
