#include "readers/sharp1d/BcCollectPatternCandidates.h"

#include "readers/sharp1d/BcQuietZoneCheck.h"
#include "symbologies/descriptions/BcISymbologyDescription.h"

#include <algorithm>
#include <cstdint>

namespace {

BcPatternCandidate candidate(std::size_t first, std::size_t end, const BcIPatternMatchingStrategy& matcher, bool full) {
    return {static_cast<uint16_t>(first), static_cast<uint16_t>(end), matcher.moduleWidth(),
            matcher.inkSpread() / matcher.moduleWidth(), full};
}

// Restores a matcher's ink-spread estimation when the end scan is done.
class EstimateInkSpreadScope {
public:
    explicit EstimateInkSpreadScope(BcIPatternMatchingStrategy& matcher)
        : matcher_(matcher), saved_(matcher.estimateInkSpread()) {
        matcher_.setEstimateInkSpread(true);
    }
    ~EstimateInkSpreadScope() { matcher_.setEstimateInkSpread(saved_); }
    EstimateInkSpreadScope(const EstimateInkSpreadScope&) = delete;
    EstimateInkSpreadScope& operator=(const EstimateInkSpreadScope&) = delete;

private:
    BcIPatternMatchingStrategy& matcher_;
    bool saved_;
};

// The width of the runs before a run index that only moves forward, summed as
// the scan goes instead of from run 0 at every match. Kept modulo 65536 like
// every sum of a binarized waveform.
class RunsBefore {
public:
    explicit RunsBefore(const BcBinarizedWaveform& waveform) : waveform_(waveform) {}

    uint16_t at(std::size_t run) {
        for (; counted_ < run; ++counted_)
            sum_ = static_cast<uint16_t>(sum_ + waveform_.run(counted_));
        return sum_;
    }

private:
    const BcBinarizedWaveform& waveform_;
    std::size_t counted_ = 0;
    uint16_t sum_ = 0;
};

// A matcher's module may come out smaller than the nominal average of the pattern's
// runs (wide elements of up to three narrow ones, ink spread), but not by a quarter.
constexpr float kNominalModuleMargin = 0.75f;

// The narrowest quiet zone that the check after a match could accept for a pattern
// of `elements` runs spanning patternModules, from the width of its runs.
class QuietZoneBound {
public:
    QuietZoneBound(std::size_t elements, float patternModules, float quietModules)
        : elements_(elements),
          perPatternPixel_(patternModules > 0.0f ? quietModules * kNominalModuleMargin / patternModules : 0.0f),
          leastEver_(at(static_cast<uint32_t>(elements))) {}

    // No narrower quiet zone holds the pattern, whose runs are a pixel wide at least;
    // far below kUnboundedQuietZoneWidth.
    int32_t least() const { return static_cast<int32_t>(std::min<int64_t>(leastEver_, kUnboundedQuietZoneWidth)); }

    // False when a quiet zone of at most `widest` pixels (widestAcceptedQuietZone)
    // cannot be that of the pattern from run first on, whatever the matcher makes of
    // it: on noise most windows fail here, before they are classified. Both bounds lie
    // far below kUnboundedQuietZoneWidth.
    bool mayHold(int32_t widest, const std::vector<uint32_t>& runStarts, std::size_t first) const {
        if (widest < leastEver_)
            return false;
        if (first + elements_ >= runStarts.size())
            return true;
        return widest >= at(runStarts[first + elements_] - runStarts[first]);
    }

private:
    int64_t at(uint32_t patternPixels) const {
        return static_cast<int64_t>(perPatternPixel_ * static_cast<float>(patternPixels));
    }

    std::size_t elements_;
    float perPatternPixel_;
    int64_t leastEver_;
};

} // namespace

std::size_t modulePixels(float modules, float moduleWidth) {
    const float width = modules * moduleWidth;
    return width > 0.0f ? static_cast<std::size_t>(width) : 0;
}

std::size_t minimumCodeRuns(const BcISymbologyDescription& d) {
    const int32_t runs = (d.gapElements() + d.elementsPerSymbol()) * d.minimumSymbolCount() + d.startElements() +
                         d.stopElements();
    return static_cast<std::size_t>(std::max(runs, 0)) * 3 / 4;
}

void collectPatternCandidates(const BcISymbologyDescription& description, BcIPatternMatchingStrategy& startMatcher,
                              BcIPatternMatchingStrategy& endMatcher, const BcQuietZoneOptions& options,
                              const BcBinarizedWaveform& waveform, BcScanlineSearchTables& searchTables,
                              std::vector<BcPatternCandidate>& starts, std::vector<BcPatternCandidate>& ends) {
    starts.clear();
    ends.clear();
    const std::size_t n = waveform.runCount();
    if (n == 0)
        return;
    const auto startElements = static_cast<std::size_t>(description.startElements());
    const auto stopElements = static_cast<std::size_t>(description.stopElements());
    const std::size_t minRuns = minimumCodeRuns(description);
    if (n < minRuns)
        return;

    RunsBefore startsBefore(waveform);
    const std::vector<uint32_t>& runStarts = searchTables.runStarts(waveform);
    const std::vector<int32_t>& widestBefore =
        searchTables.quietZoneWidths(waveform, options, BcScanlineSearchTables::Side::before);
    const QuietZoneBound quietBefore(startElements, description.startWidth(), description.quietZoneBefore());
    const int32_t leastBefore = quietBefore.least();
    // Patterns start on every other run from the first black one, which needs a run before it.
    const std::size_t startsEnd = n - minRuns;
    for (std::size_t i = waveform.isWhite(0) ? 1 : 2; i < startsEnd; i += 2) {
        // Most quiet runs of a noisy scanline are too narrow for any pattern: passed over
        // in a loop of their own.
        while (widestBefore[i - 1] < leastBefore && (i += 2) < startsEnd) {
        }
        if (i >= startsEnd)
            break;
        const int run = static_cast<int>(i);
        if (!quietBefore.mayHold(widestBefore[i - 1], runStarts, i))
            continue;
        if (startMatcher.match(waveform, i) < 0)
            continue;
        const float moduleWidth = startMatcher.moduleWidth();
        const std::size_t roomNeeded = modulePixels(description.minimumWidth(), moduleWidth) * 3 / 4;
        if (startsBefore.at(i) + roomNeeded > waveform.totalWidth())
            continue;
        bool full = false;
        const std::size_t quietNeeded = modulePixels(description.quietZoneBefore(), moduleWidth);
        if (!checkQuietZone(options, waveform, quietNeeded, run - 1, run - 2, full))
            continue;
        starts.push_back(candidate(i, i + startElements, startMatcher, full));
    }

    if (minRuns < 2)
        return;
    const EstimateInkSpreadScope estimating(endMatcher);
    // The run after the pattern must be white: an odd pattern starts on a black run.
    const bool wantWhite = stopElements % 2 == 0;
    RunsBefore endsAfter(waveform);
    const std::vector<int32_t>& widestAfter =
        searchTables.quietZoneWidths(waveform, options, BcScanlineSearchTables::Side::after);
    const QuietZoneBound quietAfter(stopElements, description.stopWidth(), description.quietZoneAfter());
    const int32_t leastAfter = quietAfter.least();
    // The quiet run after each pattern, while it lies on the scanline.
    std::size_t quiet = (waveform.isWhite(minRuns - 2) == wantWhite ? minRuns - 2 : minRuns - 1) + stopElements;
    for (; quiet < n; quiet += 2) {
        while (widestAfter[quiet] < leastAfter && (quiet += 2) < n) {
        }
        if (quiet >= n)
            break;
        const std::size_t i = quiet - stopElements;
        const int after = static_cast<int>(quiet);
        if (!quietAfter.mayHold(widestAfter[quiet], runStarts, i))
            continue;
        if (endMatcher.match(waveform, i) < 0)
            continue;
        const float moduleWidth = endMatcher.moduleWidth();
        bool full = false;
        const std::size_t quietNeeded = modulePixels(description.quietZoneAfter(), moduleWidth);
        if (!checkQuietZone(options, waveform, quietNeeded, after, after + 1, full))
            continue;
        if (endsAfter.at(i + stopElements) < modulePixels(description.minimumWidth(), moduleWidth) * 3 / 4)
            continue;
        ends.push_back(candidate(i, i + stopElements, endMatcher, full));
    }
}

void collectWholeScanlineCandidates(const BcBinarizedWaveform& waveform, std::vector<BcPatternCandidate>& starts,
                                    std::vector<BcPatternCandidate>& ends) {
    starts.clear();
    ends.clear();
    const std::size_t runCount = waveform.runCount();
    if (runCount < 2)
        return;
    starts.push_back({1, 2, 1.0f, 0.0f, false});
    ends.push_back({static_cast<uint16_t>(runCount - 2), static_cast<uint16_t>(runCount - 1), 1.0f, 0.0f, false});
}
