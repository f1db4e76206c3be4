/* The engine boundary: a small C interface of our own between a host program and the engine that
   loads the app library and draws it into a view. The Qt host on Linux links the Qt engine
   (QtEngine.cpp); the Windows host is written against the same functions.

   Typical use by a host window:

       QuilloraEngineRef engine = QuilloraEngineCreate(&project);        // loads the app library
       QuilloraViewControllerRef controller = QuilloraViewControllerCreate(w, h, engine);
       register plugins through QuilloraEngineGetRegistrarForPlugin(...)
       embed QuilloraViewGetNativeWindow(QuilloraViewControllerGetView(controller))
       QuilloraEngineSetNextFrameCallback(engine, reveal, window);
       QuilloraViewControllerForceRedraw(controller);
       ...
       QuilloraViewControllerDestroy(controller);                        // shuts the engine down

   Every function runs on the thread that runs the host's message loop. */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What the engine is started with. Paths are UTF-8 and absolute (the host resolves them against
   its executable's folder, never the working directory). */
typedef struct QuilloraEngineProject {
    const char* assets_path;
    const char* icu_data_path;
    const char* app_library_path;
    /* NULL or empty: the app library's default entry point. */
    const char* entry_point;
    size_t argument_count;
    /* UTF-8 strings, handed to the app's entry point unchanged. */
    const char* const* arguments;
} QuilloraEngineProject;

typedef struct QuilloraEngine* QuilloraEngineRef;
typedef struct QuilloraViewController* QuilloraViewControllerRef;
typedef struct QuilloraView* QuilloraViewRef;
typedef struct QuilloraPluginRegistrar* QuilloraPluginRegistrarRef;
typedef void (*QuilloraFrameCallback)(void* user_data);

/* A new engine for `project`, or NULL after one line on stderr (app library missing, not loadable
   or without its entry point). The engine is owned by the view controller made from it; an engine
   that never gets one is released with QuilloraEngineDestroy. */
QuilloraEngineRef QuilloraEngineCreate(const QuilloraEngineProject* project);
void QuilloraEngineDestroy(QuilloraEngineRef engine);

/* A view of `width` x `height` physical pixels for `engine`, which it takes over and runs (the app's
   entry point runs now). NULL on failure, after one line on stderr; the engine is released then. */
QuilloraViewControllerRef QuilloraViewControllerCreate(int width, int height, QuilloraEngineRef engine);
/* Destroys the view and shuts the engine down. */
void QuilloraViewControllerDestroy(QuilloraViewControllerRef controller);
QuilloraEngineRef QuilloraViewControllerGetEngine(QuilloraViewControllerRef controller);
QuilloraViewRef QuilloraViewControllerGetView(QuilloraViewControllerRef controller);
/* Asks for a new frame even when nothing changed, so that a first frame is produced. */
void QuilloraViewControllerForceRedraw(QuilloraViewControllerRef controller);
/* Offers one top-level window message or event to the engine first: true when the engine handled
   it, with its result in `result`. `message` is the platform's own (a QEvent* with Qt; the window
   message's fields with Win32). */
bool QuilloraViewControllerHandleTopLevelMessage(QuilloraViewControllerRef controller, void* window,
                                                 unsigned message, uintptr_t wparam, intptr_t lparam,
                                                 intptr_t* result);

/* The view's native window: a QWidget* with Qt, an HWND with Win32. */
void* QuilloraViewGetNativeWindow(QuilloraViewRef view);

/* Calls `callback` once, after the engine's next rendered frame. */
void QuilloraEngineSetNextFrameCallback(QuilloraEngineRef engine, QuilloraFrameCallback callback,
                                        void* user_data);
void QuilloraEngineReloadSystemFonts(QuilloraEngineRef engine);
/* The registrar a native plugin registers itself with; NULL for an unknown name. */
QuilloraPluginRegistrarRef QuilloraEngineGetRegistrarForPlugin(QuilloraEngineRef engine,
                                                               const char* plugin_name);
/* A native plugin's registration: its platform service becomes available to the app. */
void QuilloraPluginRegistrarProvideService(QuilloraPluginRegistrarRef registrar);

/* The DPI of a monitor (an HMONITOR with Win32, a QScreen* with Qt); 96 when unknown. */
unsigned QuilloraGetDpiForMonitor(void* monitor);
/* Lets the engine's own output streams follow standard output and error after a console was opened. */
void QuilloraResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif
