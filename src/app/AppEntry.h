#pragma once

#include <QtCore/qglobal.h>

#if defined(QUILLORA_APP_LIBRARY)
#define QUILLORA_APP_EXPORT Q_DECL_EXPORT
#else
#define QUILLORA_APP_EXPORT Q_DECL_IMPORT
#endif

// The one entry point the host program calls after loading the app library. `argv` holds the
// command-line arguments after the program name, as UTF-8 strings; the app does not interpret them.
// Returns the process exit code.
extern "C" QUILLORA_APP_EXPORT int quillora_app_main(int argc, const char* const* argv);

// The exported symbol's name, for the host's QLibrary::resolve.
inline constexpr const char* kAppEntrySymbol = "quillora_app_main";
