#pragma once

// Mains of the benchmark programs that set up an application before their benchmarks run.

#include <QGuiApplication>

#include <benchmark/benchmark.h>

// Every benchmark the command line selects.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// For benchmarks that paint without widgets (fonts and PDF documents): an offscreen GUI application
// unless the caller chose a platform.
inline int runPaintBenchmarks(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
