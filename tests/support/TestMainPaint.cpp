#include "support/TestEnvironment.h"

#include <QGuiApplication>

// Font discovery keeps caches for the life of the process that the leak checker reports at exit;
// they are the system library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// Tests of the non-UI library that paint (PDF documents) run with a GUI application without
// widgets on the offscreen platform.
int main(int argc, char** argv) {
    return testsupport::runAllTests<QGuiApplication>(argc, argv);
}
