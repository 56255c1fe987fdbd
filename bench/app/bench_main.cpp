#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "drag_latency.h"
#include "process_figures.h"

namespace {

// Keeps each benchmark's time per frame so the two ways of drawing can be compared at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string& name) const {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0 : it->second;
    }

  private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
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
        std::printf("busy table frame: scene %.2f ms, raw SDL %.2f ms, ratio %.2f (goal <= 1.5)\n",
                    scene, raw, scene / raw);
    okey::bench::printProcessFigures();
    okey::bench::printDragLatency();
    benchmark::Shutdown();
    return 0;
}
