#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// What every benchmark program starts with: a Qt application on the
// offscreen platform (unless QT_QPA_PLATFORM names another), then Google
// Benchmark's options; ends Google Benchmark before the application goes.
class BenchApp {
public:
    BenchApp(int& argc, char** argv)
        : m_platform(UseOffscreen())
        , m_app(argc, argv)
    {
        benchmark::Initialize(&argc, argv);
        m_ready = !benchmark::ReportUnrecognizedArguments(argc, argv);
    }
    ~BenchApp() { benchmark::Shutdown(); }

    // False when the command line held an option no benchmark knows (already reported).
    bool Ready() const { return m_ready; }

private:
    static bool UseOffscreen()
    {
        return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    bool m_platform;
    QApplication m_app;
    bool m_ready = false;
};
