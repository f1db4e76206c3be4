#pragma once

#include "core/Timer.h"

#include <memory>

class FilePicker;
class ScreenRegistry;

// Registers the screens that bring stock and supplier bills in: the stock import wizard, the invoice
// scan screen (argument: an InvoiceScanRequest) and the supplier bills queue. They pick files through
// `files` (none: the platform's file picker) and wait with timers from `makeTimer`; tests hand in their
// own.
void registerImportScreens(ScreenRegistry& screens, std::shared_ptr<FilePicker> files = nullptr,
                           TimerFactory makeTimer = makeQtTimer);
