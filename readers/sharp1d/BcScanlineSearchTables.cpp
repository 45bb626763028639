#include "readers/sharp1d/BcScanlineSearchTables.h"

#include "readers/sharp1d/BcQuietZoneCheck.h"

#include <algorithm>

namespace {

// widestAcceptedQuietZone for every run, `outward` the step from a quiet run to the one
// beyond it. Runs alternate in colour: unless colours are ignored, only every other run
// can be a quiet zone and the run beyond it is black, so the others are filled at once
// and the colour checks drop out. Runs whose outer (and, relaxed, further) run lies
// inside take the same widths straight from the run widths.
std::vector<int32_t> widestQuietZones(const BcBinarizedWaveform& waveform, const BcQuietZoneOptions& options,
                                      int outward) {
    const int n = static_cast<int>(waveform.runCount());
    std::vector<int32_t> widths(static_cast<std::size_t>(n), kNoQuietZoneWidth);
    const uint16_t* w = waveform.runs().data();
    const int step = options.ignoreColours ? 1 : 2;
    const int first = options.ignoreColours || waveform.isWhite(0) ? 0 : 1;
    const int reach = options.relaxed ? 2 : 1;
    const bool wideOuter = options.acceptWideOuterRun;
    const bool relaxed = options.relaxed;
    for (int run = first; run < n; run += step) {
        if (run < reach || run + reach >= n) {
            widths[static_cast<std::size_t>(run)] = widestAcceptedQuietZone(options, waveform, run, run + outward);
            continue;
        }
        const int outer = run + outward;
        int32_t widest = w[run];
        if (wideOuter)
            widest = std::max<int32_t>(widest, w[outer]);
        if (relaxed)
            widest = std::max<int32_t>(widest, int32_t{w[run]} + w[outer] + w[outer + outward]);
        widths[static_cast<std::size_t>(run)] = widest;
    }
    return widths;
}

} // namespace

const std::vector<int32_t>& BcScanlineSearchTables::quietZoneWidths(const BcBinarizedWaveform& waveform,
                                                                    const BcQuietZoneOptions& options, Side side) {
    for (const QuietZoneTable& table : quietZoneTables_)
        if (table.side == side && table.options == options)
            return table.widths;
    quietZoneTables_.push_back({options, side, widestQuietZones(waveform, options, side == Side::before ? -1 : 1)});
    return quietZoneTables_.back().widths;
}

BcScanlineSearchTables BcScanlineSearchTables::reversed() const {
    BcScanlineSearchTables mirrored;
    mirrored.quietZoneTables_.reserve(quietZoneTables_.size());
    for (const QuietZoneTable& table : quietZoneTables_)
        mirrored.quietZoneTables_.push_back({table.options, table.side == Side::before ? Side::after : Side::before,
                                             {table.widths.rbegin(), table.widths.rend()}});
    return mirrored;
}

const std::vector<uint32_t>& BcScanlineSearchTables::runStarts(const BcBinarizedWaveform& waveform) {
    if (!runStarts_.empty())
        return runStarts_;
    runStarts_.reserve(waveform.runCount() + 1);
    uint32_t sum = 0;
    runStarts_.push_back(sum);
    for (const uint16_t run : waveform.runs())
        runStarts_.push_back(sum += run);
    return runStarts_;
}
