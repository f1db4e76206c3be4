#pragma once

// Installs the application-wide filters of the keyboard, the focus, the wheel and the cursor (the
// folder input/), once; later calls do nothing. The program does it before its first window, and so do
// the widget tests' mains.
void installInputFilters();
