#include "readers/sharp1d/BcScanlineSearchTables.h"

#include "readers/sharp1d/BcQuietZoneCheck.h"

const std::vector<int32_t>& BcScanlineSearchTables::quietZoneWidths(const BcBinarizedWaveform& waveform,
                                                                    const BcQuietZoneOptions& options, Side side) {
    for (const QuietZoneTable& table : quietZoneTables_)
        if (table.side == side && table.options == options)
            return table.widths;
    const int runs = static_cast<int>(waveform.runCount());
    const int outward = side == Side::before ? -1 : 1;
    std::vector<int32_t> widths(static_cast<std::size_t>(runs));
    for (int run = 0; run < runs; ++run)
        widths[static_cast<std::size_t>(run)] = widestAcceptedQuietZone(options, waveform, run, run + outward);
    quietZoneTables_.push_back({options, side, std::move(widths)});
    return quietZoneTables_.back().widths;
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
