// Regenerates the pattern table of every device blur kernel and table family and checks
// its digest against the one the device profiles hold (readers/blurry/BcBlurProfileDigests.cpp).
// With --print it writes the digest table as C++ initialisers instead, for that file.
//
//   kvblurdigests [--print] [--jobs N]
//
// Exit status 0 when every digest matches (or after printing), 1 otherwise.

#include "readers/blurry/BcBlurProfileDigests.h"
#include "readers/blurry/BcBlurProfileKernels.h"
#include "readers/blurry/BcPatternTableGeneration.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using FamilyDigests = std::array<std::string, patternTableFamilies.size()>;

// Treats each pair of kernel and family as one work item and shares the items among the threads.
// Results are indexed by position in kernels, so the order in which threads finish does not affect
// them.
std::vector<FamilyDigests> regenerate(std::span<const std::string_view> kernels, unsigned jobs) {
    std::vector<FamilyDigests> digests(kernels.size());
    const size_t work = kernels.size() * patternTableFamilies.size();
    std::atomic<size_t> next{0};
    const auto worker = [&] {
        // The atomic increment hands each item number to one thread only. A thread that draws a
        // number at or past work stops.
        for (size_t item = next++; item < work; item = next++) {
            // The item number counts through all families of one kernel before the next: with 3
            // families, item 7 is kernel 2, family 1.
            const size_t kernel = item / patternTableFamilies.size();
            const size_t family = item % patternTableFamilies.size();
            // No lock is needed: each item writes its own string, and the vector keeps its size
            // while the threads run.
            digests[kernel][family] =
                generatedTableDigest(patternTableFamilies[family], blurProfileKernel(kernels[kernel]));
        }
    };
    std::vector<std::thread> threads;
    // At least one thread must run, or the digests would all come back empty.
    for (unsigned i = 0; i < std::max(jobs, 1u); ++i)
        threads.emplace_back(worker);
    // The workers hold references to this function's locals, so all must end before it returns.
    for (auto& thread : threads)
        thread.join();
    return digests;
}

}  // namespace

int main(int argc, char** argv) {
    bool print = false;
    unsigned jobs = 4;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--print") {
            print = true;
        } else if (argument == "--jobs" && i + 1 < argc) {
            // Text that is not a number gives 0, which regenerate raises to one thread.
            jobs = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: kvblurdigests [--print] [--jobs N]\n");
            return 2;
        }
    }

    const auto kernels = blurProfileKernelNames();
    const auto digests = regenerate(kernels, jobs);
    if (print) {
        for (size_t k = 0; k < kernels.size(); ++k) {
            std::printf("    {\"%.*s\",\n     {", static_cast<int>(kernels[k].size()), kernels[k].data());
            // Two digests go on a line: an odd f follows a comma and a space, an even f above 0
            // starts a new line.
            for (size_t f = 0; f < digests[k].size(); ++f)
                std::printf("%s\"%s\"", f == 0 ? "" : f % 2 == 0 ? ",\n      " : ", ", digests[k][f].c_str());
            std::printf("}},\n");
        }
        return 0;
    }

    size_t mismatches = 0;
    for (size_t k = 0; k < kernels.size(); ++k) {
        // Null when no digests are stored for the kernel; each of its families then counts as a
        // mismatch and prints an empty stored digest.
        const auto* stored = findBlurProfileDigests(kernels[k]);
        for (size_t f = 0; f < digests[k].size(); ++f) {
            if (stored && stored->tables[f] == digests[k][f])
                continue;
            ++mismatches;
            std::printf("%.*s family %zu: generated %s, stored %.*s\n", static_cast<int>(kernels[k].size()),
                        kernels[k].data(), f, digests[k][f].c_str(),
                        stored ? static_cast<int>(stored->tables[f].size()) : 0, stored ? stored->tables[f].data() : "");
        }
    }
    std::printf("%zu kernels, %zu tables, %zu mismatches\n", kernels.size(), kernels.size() * digests[0].size(),
                mismatches);
    return mismatches == 0 ? 0 : 1;
}
