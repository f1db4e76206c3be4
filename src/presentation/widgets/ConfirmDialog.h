#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// Asks a yes-or-no question in a small modal dialog on the navigator of `context`; true only when the
// confirming button is pressed (Escape and "Cancel" give false). `destructive` draws it in red. The
// dialog opens with a button focused and marked: the confirming one, or "Cancel" when destructive.
QCoro::Task<bool> confirmDialog(QWidget* context, QString title, QString message, QString confirmLabel,
                                QString cancelLabel = QStringLiteral("Cancel"), bool destructive = false);
