#include "support/DialogAnswers.h"

#include "support/Waiting.h"

#include <QCoreApplication>
#include <QTest>

namespace testsupport {

bool waitForAnswer(const std::function<bool()>& closed) {
    if (!QTest::qWaitFor(closed, kEventWaitMs))
        return false;
    // The resumption was posted when the route closed: this turn delivers it.
    QCoreApplication::processEvents();
    return true;
}

} // namespace testsupport
