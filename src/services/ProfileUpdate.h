#pragma once

#include <QString>

// A change of the user's name and e-mail, named so the two texts cannot be swapped.
struct ProfileUpdate {
    QString name;
    QString email;
};
