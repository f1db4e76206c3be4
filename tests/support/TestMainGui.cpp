#include "input/InputFilters.h"
#include "support/TestEnvironment.h"

#include <QApplication>

// Font discovery keeps caches for the life of the process that the leak checker reports at exit;
// they are the system library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// Widget tests run with a full application on the offscreen platform, with the keyboard, focus, wheel
// and cursor filters the program installs before its first window.
int main(int argc, char** argv) {
    return testsupport::runAllTests<QApplication>(argc, argv, &installInputFilters);
}
