#pragma once

#include <QCoroTask>

class QObject;

// Starts a task that nobody awaits, on behalf of `owner`:
//
//     connect(button, &QPushButton::clicked, this, [this] { spawn(this, save()); });
//
// QCoro drops the exception of a task whose result nobody awaits; here an escaping exception is
// logged in one line naming the owner's class. The helper itself reads the owner only while it is
// alive, so an owner may be destroyed while its task still runs; the task's own code checks its
// guards (QPointer) after each co_await as usual. A null owner is allowed.
void spawn(QObject* owner, QCoro::Task<> task);
