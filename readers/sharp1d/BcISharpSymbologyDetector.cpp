/*
 * Searches a scanline's runs for one symbology. A full scan in detect takes an accepted start,
 * hands its ink spread to the other matchers and reads symbols until endsRead settles the end;
 * when that read fails, it moves on to the next start. The description is used without a null
 * check, so it has to be set before a search.
 */
#include "readers/sharp1d/BcISharpSymbologyDetector.h"

#include "readers/sharp1d/BcQuietZoneCheck.h"

#include <algorithm>
#include <cmath>

BcISharpSymbologyDetector::BcISharpSymbologyDetector(BcSymbology symbology) : symbology_(symbology) {}

// Has to run after a start is accepted and before its symbols are read, so that they are corrected
// by the spread of that start and not of an earlier one.
void BcISharpSymbologyDetector::shareInkSpread() {
    if (!startMatcher_ || !symbolMatcher_)
        return;
    symbolMatcher_->setInkSpread(startMatcher_->inkSpread());
    if (endMatcher_)
        endMatcher_->setInkSpread(startMatcher_->inkSpread());
}

bool BcISharpSymbologyDetector::detect(const BcBinarizedWaveform& waveform, int64_t startIndex) {
    result_ = BcSharpDetectionResult{};
    const int32_t first = startIndex == -1 ? 0 : static_cast<int32_t>(startIndex);
    if (waveform.runCount() == 0 || first < 0)
        return true;
    const int32_t afterStart = description_->startElements() + description_->gapElements();
    bool full = false;

    // A given index gets one attempt: the first accepted start is read, and when that read fails
    // no later start is tried.
    if (startIndex != -1) {
        const int32_t start = findStartPattern(waveform, first, result_.values, full);
        if (start < 0)
            return true;
        shareInkSpread();
        int32_t end = -1;
        const bool ok = readSymbols(waveform, start + afterStart, result_.values, end);
        // Counted before a failed read clears the values, so symbolsRead still tells how far it
        // got. A reported start or stop value is counted too.
        const auto read = static_cast<int32_t>(result_.values.size());
        if (ok) {
            result_.startRun = start;
            result_.endRun = end;
        } else {
            result_.values.clear();
        }
        result_.symbolsRead = read;
        return true;
    }

    int32_t start = findStartPattern(waveform, 0, result_.values, full);
    int32_t mostRead = 0;
    while (start >= 0) {
        shareInkSpread();
        int32_t end = -1;
        const bool ok = readSymbols(waveform, start + afterStart, result_.values, end);
        // Keeps the longest attempt, so after a success symbolsRead can be larger than the number
        // of values returned.
        mostRead = std::max(mostRead, static_cast<int32_t>(result_.values.size()));
        if (ok) {
            result_.startRun = start;
            result_.endRun = end;
            result_.symbolsRead = mostRead;
            return true;
        }
        result_.values.clear();
        // A start is a bar, so start + 1 is a space and the search resumes at the next bar, start
        // + 2.
        start = findStartPattern(waveform, start + 1, result_.values, full);
    }
    return true;
}

void BcISharpSymbologyDetector::collectCandidates(const BcBinarizedWaveform& waveform, BcScanlineSearchTables& searchTables,
                                                  std::vector<BcPatternCandidate>& starts,
                                                  std::vector<BcPatternCandidate>& ends) {
    // Emptying both lists keeps candidates of an earlier scanline from being taken for this one's.
    if (!startMatcher_ || !endMatcher_) {
        starts.clear();
        ends.clear();
        return;
    }
    collectPatternCandidates(*description_, *startMatcher_, *endMatcher_, quietZone_, waveform, searchTables, starts,
                             ends);
}

int32_t BcISharpSymbologyDetector::findStartPattern(const BcBinarizedWaveform& waveform, int64_t from,
                                                    std::vector<int32_t>& values, bool& full) {
    values.clear();
    if (from < 0 || !startMatcher_)
        return -1;
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    // Candidates are bars with a space before them to hold the quiet zone. From a space at run 0
    // the first is run 1; from a bar at run 0 it is run 2, as nothing precedes run 0. A bar at
    // `from` itself is passed over.
    const int64_t firstCandidate = from < runCount && waveform.isWhite(static_cast<std::size_t>(from)) ? from + 1 : from + 2;
    const int64_t last = runCount - static_cast<int64_t>(minimumCodeRuns(*description_));
    if (last <= firstCandidate)
        return -1;
    for (int64_t c = firstCandidate; c < last; c += 2) {
        const auto run = static_cast<std::size_t>(c);
        const int value = startMatcher_->match(waveform, run);
        if (value < 0)
            continue;
        const float moduleWidth = startMatcher_->moduleWidth();
        // For a candidate at run 1 the quiet run is 0 and the outer run -1, which is why these are
        // signed.
        const int quietRun = static_cast<int>(c) - 1;
        if (!checkQuietZone(waveform, modulePixels(description_->quietZoneBefore(), moduleWidth), quietRun,
                            quietRun - 1, full))
            continue;
        // Three quarters of the minimum width must fit on the rest of the line: a minimum of 190
        // pixels asks for 142.
        const std::size_t room = modulePixels(description_->minimumWidth(), moduleWidth) * 3 / 4;
        if (waveform.sumOfFirstRuns(run) + room > waveform.totalWidth())
            continue;
        // A match whose bars grew or shrank by more than a whole module is not accepted as a
        // start.
        if (std::fabs(startMatcher_->inkSpread()) > moduleWidth)
            continue;
        // Only an accepted start reports its value: a rejected one would read as a code.
        if (description_->reportsStartStopValues())
            values.push_back(value);
        return static_cast<int32_t>(c);
    }
    return -1;
}

bool BcISharpSymbologyDetector::readSymbols(const BcBinarizedWaveform& waveform, int64_t position,
                                            std::vector<int32_t>& values, int32_t& endRun) {
    const BcISymbologyDescription& d = *description_;
    if (d.maximumSymbolCount() <= 0 || !symbolMatcher_ || !endMatcher_ || position < 0)
        return false;
    for (int32_t i = 0; i < d.maximumSymbolCount(); ++i) {
        const int value = symbolMatcher_->match(waveform, static_cast<std::size_t>(position));
        // Values read so far stay in the list; detect clears them after a failure.
        if (value < 0)
            return false;
        values.push_back(value);
        // The gap is added after the last symbol too, so the end pattern is looked for behind it.
        position += d.elementsPerSymbol() + d.gapElements();
        if (const std::optional<bool> ended = endsRead(waveform, position, i, values, endRun, *symbolMatcher_))
            return *ended;
    }
    return false;
}

std::optional<bool> BcISharpSymbologyDetector::endsRead(const BcBinarizedWaveform& waveform, int64_t position,
                                                        int32_t i, std::vector<int32_t>& values, int32_t& endRun,
                                                        BcIPatternMatchingStrategy& symbols) {
    const BcISymbologyDescription& d = *description_;
    // i counts from 0: with a minimum of 3 symbols, the end is first looked for at i = 2.
    if (i < d.minimumSymbolCount() - 1)
        return std::nullopt;
    bool full = false;
    if (!matchEndPattern(waveform, position, values, full))
        return std::nullopt;
    endRun = static_cast<int32_t>(position) + d.stopElements();
    // After the last allowed symbol nothing more can be read, so the end needs no further test.
    if (i >= d.maximumSymbolCount() - 1)
        return true;
    // An end pattern that also reads as a symbol leaves the code's end in doubt.
    return symbols.match(waveform, static_cast<std::size_t>(position)) < 0;
}

bool BcISharpSymbologyDetector::matchEndPattern(const BcBinarizedWaveform& waveform, int64_t position,
                                                std::vector<int32_t>& values, bool& full) {
    if (!endMatcher_ || position < 0)
        return false;
    const int value = endMatcher_->match(waveform, static_cast<std::size_t>(position));
    if (value < 0)
        return false;
    const int quietRun = static_cast<int>(position) + description_->stopElements();
    // The end matcher's module width belongs to its last match, so this check has to follow the
    // match above.
    if (!checkQuietZone(waveform, modulePixels(description_->quietZoneAfter(), endMatcher_->moduleWidth()), quietRun,
                        quietRun + 1, full))
        return false;
    if (description_->reportsStartStopValues())
        values.push_back(value);
    return true;
}

bool BcISharpSymbologyDetector::checkQuietZone(const BcBinarizedWaveform& waveform, std::size_t requiredWidth,
                                               int quietRun, int outerRun, bool& full) const {
    // The leading :: reaches the free function, which this member's name hides, and the detector's
    // own options are passed along.
    return ::checkQuietZone(quietZone_, waveform, requiredWidth, quietRun, outerRun, full);
}
