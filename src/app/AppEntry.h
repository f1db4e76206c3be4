#pragma once

#include "app/AppAbi.h"

#include <QtCore/qglobal.h>

#if defined(QUILLORA_APP_LIBRARY)
#define QUILLORA_APP_EXPORT Q_DECL_EXPORT
#else
#define QUILLORA_APP_EXPORT Q_DECL_IMPORT
#endif

// The app library's one entry point, called by the engine that loaded it (see AppAbi.h). The host
// made the application object and the window; the app fills `launch->view` with its pages and starts
// on the event loop's next turn, after the host has registered its native plugins. The app asks the
// application to exit with 1 when it cannot start (after its failure window is closed) and with 0
// when another copy took over the start.
extern "C" QUILLORA_APP_EXPORT bool quillora_app_main(const QuilloraAppLaunch* launch,
                                                      QuilloraAppInstance* instance);
