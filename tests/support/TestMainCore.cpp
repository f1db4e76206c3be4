#include "support/TestEnvironment.h"

#include <QCoreApplication>

// Tests of the non-UI library run with a core application, so timers, queued calls and
// coroutines have an event loop to run on.
int main(int argc, char** argv) {
    return testsupport::runAllTests<QCoreApplication>(argc, argv);
}
