#pragma once

// The main of a benchmark that paints widgets: an offscreen widget application (unless the caller
// chose a platform) with the app's fonts, optionally its light theme and the input filters the program
// runs with, then every benchmark.

#include "BenchMain.h"
#include "input/InputFilters.h"
#include "theme/AppTheme.h"

#include <QApplication>

enum class BenchTheme { Plain, Light };

inline int runWidgetBenchmarks(int argc, char** argv, BenchTheme theme = BenchTheme::Plain) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!AppTheme::loadFonts())
        return 1;
    if (theme == BenchTheme::Light) {
        installInputFilters();
        AppTheme::apply(AppTheme::light());
    }
    return runBenchmarks(argc, argv);
}
