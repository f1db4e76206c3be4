/* The five native plugins and their registration functions, in the order a host registers them:
   file-open and file-save dialogs, the secure credential store, printing, the share sheet, opening
   an external link. Each takes the registrar handed out for its registration name. */
#pragma once

#include "QuilloraEngine.h"

#ifdef __cplusplus
extern "C" {
#endif

void FileSelectorPluginRegisterWithRegistrar(QuilloraPluginRegistrarRef registrar);
void SecureStoragePluginRegisterWithRegistrar(QuilloraPluginRegistrarRef registrar);
void PrintingPluginRegisterWithRegistrar(QuilloraPluginRegistrarRef registrar);
void SharePluginRegisterWithRegistrar(QuilloraPluginRegistrarRef registrar);
void UrlLauncherPluginRegisterWithRegistrar(QuilloraPluginRegistrarRef registrar);

/* For each plugin in order: the registrar for its name, then its registration function. No result
   is checked. */
void QuilloraRegisterNativePlugins(QuilloraEngineRef engine);

#ifdef __cplusplus
}
#endif
