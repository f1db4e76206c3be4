/* The interface between the engine and the app library: the library's one entry point and what the
   engine hands it. Plain C, so any engine can load the library by path and call it. */
#pragma once

#include <stdbool.h>
#include <stddef.h>

#include "presentation/platform/PluginNames.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the engine hands the app at start. */
typedef struct QuilloraAppLaunch {
    size_t argument_count;
    /* UTF-8; the app does not interpret them. */
    const char* const* arguments;
    const char* assets_path;
    /* The view the app draws into: a QWidget* with the Qt engine. The app fills it and never makes
       a top-level window of its own for its pages. */
    void* view;
} QuilloraAppLaunch;

/* What the app hands back: its instance and the operations the engine calls on it. */
typedef struct QuilloraAppInstance {
    void* app;
    /* A native plugin's service became available; false for a name the app does not know. */
    bool (*provide_service)(void* app, const char* plugin_name);
    /* Ends the app: its pages and services go; the view stays the engine's. */
    void (*shut_down)(void* app);
} QuilloraAppInstance;

typedef bool (*QuilloraAppMain)(const QuilloraAppLaunch* launch, QuilloraAppInstance* instance);

/* The exported name of the entry point: false when the app cannot start (one line on stderr). */
#define kQuilloraAppMainSymbol "quillora_app_main"

#ifdef __cplusplus
}
#endif
