/* The registration names of the five native plugins, in the order a host registers them: file-open
   and file-save dialogs, the secure credential store, printing, the share sheet, opening a link.
   Plain C macros: the hosts' engine code (Qt and Win32) reads them too. */
#pragma once

#define kFileSelectorPluginName "FileSelectorPlugin"
#define kSecureStoragePluginName "SecureStoragePlugin"
#define kPrintingPluginName "PrintingPlugin"
#define kSharePluginName "SharePlugin"
#define kUrlLauncherPluginName "UrlLauncherPlugin"
