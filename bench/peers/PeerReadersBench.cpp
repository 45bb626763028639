// Reads the same frames with the kit, zxing-cpp and ZBar, one after the other in this
// process pinned to one core, and prints each reader's time per frame and the peers'
// times relative to the kit's. Frames: 1280x720 with one code of each symbology all three
// read, empty, noise and textured, and a textured frame with an EAN-13 and a QR code at
// sizes from 640x480 to 3840x2160. Codes are drawn by zint (on the PATH) from its module
// dump. The peers are used through their public headers only. Times are processor time.
//
//   kv_bench_peers [Google Benchmark options, e.g. --benchmark_min_time=0.5]
#include "bench/peers/PeerFrames.h"
#include "bench/peers/PeerReaders.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Collects the mean processor time per iteration of every run, by run name: the process's
// time on its one core, so that other programs on the machine do not count.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.run_name.function_name] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
    }

    std::map<std::string, double> seconds;
};

std::string runName(const PeerFrame& frame, const PeerReader& reader) { return frame.name + "/" + reader.name(); }

void printTable(const std::vector<PeerFrame>& frames, const std::vector<std::unique_ptr<PeerReader>>& readers,
                const std::map<std::string, double>& seconds) {
    std::printf("\nprocessor time per frame, codes read of those drawn, and the peers' times over the kit's\n%-22s", "frame");
    for (const auto& reader : readers)
        std::printf(" %12s ms  read", reader->name().c_str());
    for (size_t r = 1; r < readers.size(); ++r)
        std::printf(" %9s/kit", readers[r]->name().c_str());
    std::printf("\n");
    for (const PeerFrame& frame : frames) {
        std::printf("%-22s", frame.name.c_str());
        std::vector<double> times;
        for (const auto& reader : readers) {
            const auto found = seconds.find(runName(frame, *reader));
            times.push_back(found != seconds.end() ? found->second : 0.0);
            const std::string read = std::to_string(reader->countExpected(frame)) + "/" +
                                     std::to_string(frame.expected.size());
            std::printf(" %15.3f  %4s", times.back() * 1e3, read.c_str());
        }
        for (size_t r = 1; r < readers.size(); ++r)
            std::printf(" %13.2f", times[0] > 0.0 ? times[r] / times[0] : 0.0);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    // One core for all three, so that a reader's own threads cannot make it look faster.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);

    benchmark::Initialize(&argc, argv);
    const std::vector<PeerFrame> frames = peerFrames();
    if (frames.empty()) {
        std::fprintf(stderr, "kv_bench_peers: zint could not draw the codes\n");
        return 1;
    }
    std::vector<std::unique_ptr<PeerReader>> readers = peerReaders();
    for (const PeerFrame& frame : frames)
        for (const auto& reader : readers)
            benchmark::RegisterBenchmark(runName(frame, *reader).c_str(), [&frame, &reader](benchmark::State& state) {
                for (auto _ : state)
                    benchmark::DoNotOptimize(reader->read(frame));
            })->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTable(frames, readers, reporter.seconds);
    benchmark::Shutdown();
    return 0;
}
