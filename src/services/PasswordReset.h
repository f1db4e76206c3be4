#pragma once

#include <QString>

// The three values of a password reset, named so that the e-mail, the code from the e-mail and
// the new password cannot be passed in the wrong order.
struct PasswordReset {
    QString email;
    QString code;
    QString newPassword;
};
