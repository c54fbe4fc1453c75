#pragma once
// The one main of every benchmark program: the Qt application object its windows or
// database layer need, then Google Benchmark's own run.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <type_traits>

namespace vk::bench {

// `cleanUp` runs after the benchmarks, while the application object still lives.
template <class App, class CleanUp = void (*)()> int runBenchmarks(int argc, char** argv, CleanUp cleanUp = [] {})
{
    // Windows are built off screen unless a display is asked for.
    if constexpr (std::is_base_of_v<QGuiApplication, App>)
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cleanUp();
    return 0;
}

} // namespace vk::bench
