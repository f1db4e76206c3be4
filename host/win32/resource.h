#pragma once

// The program icon: the executable's icon and the window class's.
#define IDI_APP_ICON 101
