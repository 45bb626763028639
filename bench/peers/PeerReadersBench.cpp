// Reads the same frames with the kit, zxing-cpp and ZBar, one after the other in this
// process pinned to one core, and prints each reader's time per frame and the peers' times
// relative to the kit's. Each set of symbologies has its own frames (1280x720): one code of
// each of its symbologies that a peer reads, empty, noise and textured; the common set adds
// a textured frame with an EAN-13 and a QR code at sizes from 640x480 to 3840x2160, and the
// set of every symbology a 1600x1200 still picture of a product with an EAN-13. Codes are
// drawn by zint (on the PATH) from its module dump. The peers are used through their public
// headers only. Times are processor time. Runs are named set/frame/reader.
//
//   kv_bench_peers [Google Benchmark options, e.g. --benchmark_min_time=0.5
//                   or --benchmark_filter='^2d-a/']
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

struct SetReaders {
    const PeerSet* set;
    std::vector<std::unique_ptr<PeerReader>> readers;
};

std::string runName(const PeerSet& set, const PeerFrame& frame, const PeerReader& reader) {
    return set.name + "/" + frame.name + "/" + reader.name();
}

// One table per set that ran; frames filtered out are left out.
void printTable(const SetReaders& set, const std::map<std::string, double>& seconds) {
    const auto& readers = set.readers;
    bool header = false;
    for (const PeerFrame& frame : set.set->frames) {
        std::vector<double> times;
        for (const auto& reader : readers) {
            const auto found = seconds.find(runName(*set.set, frame, *reader));
            times.push_back(found != seconds.end() ? found->second : 0.0);
        }
        if (times[0] <= 0.0)
            continue;
        if (!header) {
            std::printf("\n%s: processor time per frame, codes read of those drawn, and the peers' times over the "
                        "kit's\n%-22s",
                        set.set->name.c_str(), "frame");
            for (const auto& reader : readers)
                std::printf(" %12s ms  read", reader->name().c_str());
            for (size_t r = 1; r < readers.size(); ++r)
                std::printf(" %9s/kit", readers[r]->name().c_str());
            std::printf("\n");
            header = true;
        }
        std::printf("%-22s", frame.name.c_str());
        for (size_t r = 0; r < readers.size(); ++r) {
            const std::string read = std::to_string(readers[r]->countExpected(frame)) + "/" +
                                     std::to_string(frame.expected.size());
            std::printf(" %15.3f  %4s", times[r] * 1e3, read.c_str());
        }
        for (size_t r = 1; r < readers.size(); ++r)
            std::printf(" %13.2f", times[r] / times[0]);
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
    const std::vector<PeerSet> sets = peerSets();
    if (sets.empty()) {
        std::fprintf(stderr, "kv_bench_peers: zint could not draw the codes\n");
        return 1;
    }
    std::vector<SetReaders> setReaders;
    for (const PeerSet& set : sets)
        setReaders.push_back({&set, peerReaders(set.symbologies)});
    for (const SetReaders& set : setReaders)
        for (const PeerFrame& frame : set.set->frames)
            for (const auto& reader : set.readers)
                benchmark::RegisterBenchmark(runName(*set.set, frame, *reader).c_str(),
                                             [&frame, reader = reader.get()](benchmark::State& state) {
                                                 for (auto _ : state)
                                                     benchmark::DoNotOptimize(reader->read(frame));
                                             })
                    ->MeasureProcessCPUTime()
                    ->Unit(benchmark::kMillisecond);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const SetReaders& set : setReaders)
        printTable(set, reporter.seconds);
    benchmark::Shutdown();
    return 0;
}
