#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "drag_latency.h"
#include "process_figures.h"
#include "screen_figures.h"

namespace {

// Keeps each benchmark's time per frame so the two ways of drawing can be compared at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // A later run of the same name replaces the earlier one; the aggregates of repeated runs
        // come under names of their own, such as NAME_median.
        for (const Run& r : runs) m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string& name) const {
        auto it = m_times.find(name);
        // 0 stands for "not measured", for instance when a filter left the benchmark out; main
        // tests for > 0 before printing.
        return it == m_times.end() ? 0 : it->second;
    }

  private:
    std::map<std::string, double> m_times;
};

}  // namespace

// Beside Google Benchmark's own flags: --screens-only (only the whole program on its screens),
// --start-only (only its start beside a bare SDL2 program's), --screen-seconds=N and
// --screen-repeats=N (each screen's windows).
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bool screensOnly = false;
    bool startOnly = false;
    double screenSeconds = 20;
    int screenRepeats = 3;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--screens-only")
            screensOnly = true;
        else if (a == "--start-only")
            startOnly = true;
        else if (a.starts_with("--screen-seconds="))
            screenSeconds = std::atof(argv[i] + a.find('=') + 1);
        else if (a.starts_with("--screen-repeats="))
            screenRepeats = std::atoi(argv[i] + a.find('=') + 1);
        else
            return std::fprintf(stderr, "bench_app: unknown flag %s\n", argv[i]), 2;
    }
    if (startOnly) {
        okey::bench::printStartFigures();
        return 0;
    }
    if (screensOnly) {
        okey::bench::printScreenFigures(screenRepeats, screenSeconds);
        return 0;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // With --benchmark_repetitions the medians compare best on a busy machine.
    auto figure = [&](const std::string& name) {
        double median = reporter.time(name + "_median");
        return median > 0 ? median : reporter.time(name);
    };
    double scene = figure("BM_DrawBusyTableScene");
    double raw = figure("BM_DrawBusyTableRawSdl");
    if (scene > 0 && raw > 0)
        std::printf(
            "busy table, whole frame: scene %.2f ms, the same drawn by hand through SDL %.2f ms, "
            "ratio %.2f (goal <= 1.5)\n",
            scene, raw, scene / raw);
    if (double moving = figure("BM_DrawBusyTableOneTileMoving"); moving > 0)
        std::printf("busy table, a frame in which one tile moves: %.3f ms\n", moving);
    okey::bench::printProcessFigures();
    okey::bench::printStartFigures();
    okey::bench::printScreenFigures(screenRepeats, screenSeconds);
    okey::bench::printDragLatency();
    benchmark::Shutdown();
    return 0;
}
