/*
 * Installs the application-wide input filters at start-up, one after another: click cursor, wheel
 * guard, Tab stops, focus scrolling, Enter presses and active-window sync.
 */
#include "input/InputFilters.h"

#include "input/ActiveWindowSync.h"
#include "input/ClickCursor.h"
#include "input/EnterPress.h"
#include "input/FocusInSight.h"
#include "input/TabStops.h"
#include "input/WheelGuard.h"

void installInputFilters() {
    ClickCursor::install();
    WheelGuard::install();
    TabStops::install();
    FocusInSight::install();
    EnterPress::install();
    ActiveWindowSync::install();
}
