/*
 * Tries each symbol in turn as the one containing a broken element. locate() first checks that
 * dividing the symbol runs by the runs per symbol leaves a remainder of two, then
 * mostUniformCandidate() scores every position with symbolWidthEntropy() and keeps the best. The
 * answer stays in brokenSymbolIndex_ until the next locate(), which resets it before any early
 * return.
 */
#include "readers/sharp1d/BcBrokenSymbolLocator.h"

#include "symbologies/descriptions/BcISymbologyDescription.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// The layout assumes Code 128: six runs per symbol character.
constexpr std::size_t kRunsPerSymbol = 6;

} // namespace

bool BcBrokenSymbolLocator::locate(const BcBinarizedWaveform& runs) {
    brokenSymbolIndex_ = -1;
    if (description_ == nullptr)
        return true;
    const long long runCount = static_cast<long long>(runs.runCount());
    const long long start = description_->startElements();
    const long long stop = description_->stopElements();
    const long long perSymbol = description_->elementsPerSymbol();
    if (perSymbol <= 0 || runCount < start + stop + 2 + perSymbol)
        return true;
    // The 2 is for the outer runs before the start and after the stop pattern. With 6 start, 7
    // stop and 6 symbol elements, 77 runs leave 62: ten symbols and two extra runs.
    const long long symbolRuns = runCount - 2 - start - stop;
    if (symbolRuns % perSymbol != 2)
        return true;
    brokenSymbolIndex_ = mostUniformCandidate(runs, static_cast<std::size_t>(symbolRuns / perSymbol));
    return true;
}

float BcBrokenSymbolLocator::symbolWidthEntropy(const BcBinarizedWaveform& runs, std::size_t candidate,
                                                std::size_t symbolCount) const {
    const auto start = static_cast<std::size_t>(description_->startElements());
    const auto perSymbol = static_cast<std::size_t>(description_->elementsPerSymbol());
    std::vector<long long> widths(symbolCount, 0);
    long long total = 0;
    for (std::size_t k = 0; k < symbolCount; ++k) {
        // The 1 skips the run before the start pattern, and symbols after the candidate begin two
        // runs later. With start 6 and candidate 2, symbol 2 covers runs 19 to 26 and symbol 3
        // begins at 27.
        const std::size_t first = start + 1 + kRunsPerSymbol * k + (k > candidate ? 2 : 0);
        const std::size_t count = perSymbol + (k == candidate ? 2 : 0);
        const std::size_t end = std::min(first + count, runs.runCount());
        for (std::size_t r = std::min(first, end); r < end; ++r)
            widths[k] += runs.run(r);
        total += widths[k];
    }
    if (total < 1)
        return 1.0f;
    const auto logCount = static_cast<float>(std::log(static_cast<double>(symbolCount)));
    float entropy = 0.0f;
    for (const long long width : widths) {
        // The floor keeps the logarithm finite for a symbol of zero width. Widths 11 and 11 score
        // 1, while 7 and 15 score about 0.90.
        const float p = std::max(static_cast<float>(width) / static_cast<float>(total), FLT_EPSILON);
        entropy += -std::log(p) * p / logCount;
    }
    return entropy;
}

int BcBrokenSymbolLocator::mostUniformCandidate(const BcBinarizedWaveform& runs, std::size_t symbolCount) const {
    float best = 0.0f;
    int index = -1;
    for (std::size_t j = 0; j < symbolCount; ++j) {
        const float entropy = symbolWidthEntropy(runs, j, symbolCount);
        // The strict comparison keeps the lowest index on a tie.
        if (entropy > best) {
            best = entropy;
            index = static_cast<int>(j);
        }
    }
    return index;
}
