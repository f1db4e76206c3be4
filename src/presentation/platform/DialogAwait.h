#pragma once

#include <QCoro/QCoroTask>

class QDialog;

// Opens `dialog` window-modally with open() (never exec()) and completes with its result code once it
// is finished; a dialog destroyed before that (its window closed) counts as rejected. Its title shows as
// it was set, also when it names a file or a party with "[*]" in the name. Once it closed, the window of
// its parent is the active one again, with the focus where it was: on the control that opened it.
QCoro::Task<int> openAndAwait(QDialog* dialog);
