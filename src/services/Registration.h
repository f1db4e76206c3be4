#pragma once

#include <QString>

// The values of a new account, named because the sign-up form and the server list them in
// different orders.
struct Registration {
    QString email;
    QString name;
    QString password;
    QString phone = {}; // sent only when not empty
};
