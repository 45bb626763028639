/*
 * Finds PDF417 rows on a scanline of alternating bar and space runs and turns each into a list of
 * codewords. findRow steps from bar to bar until a start or stop pattern fits with its quiet zone,
 * then hands over to readCodewords, which walks eight runs at a time away from that pattern. Where
 * no codeword matches, a forward read asks endsRow whether the row is over; otherwise
 * skipCodewords measures a way past the damage and erasures fill the gap. Each matcher holds the
 * module width of its last match, so that width is taken before the matcher is used again.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorPDF417.h"

#include "readers/sharp1d/BcQuietZoneCheck.h"
#include "readers/sharp1d/BcStackedPatternKeys.h"

#include <algorithm>
#include <cmath>

namespace {

// Counted in runs, bars and spaces alike. Eight runs lead from one bar to the next pattern's first
// bar, while the nine of the stop pattern lead to the white run after it.
constexpr int64_t kCodewordElements = 8;
constexpr int64_t kStartElements = 8;
constexpr int64_t kStopElements = 9;
constexpr float kCodewordModules = 17.0f;
constexpr float kTotalTolerance = 0.2f;
// The start pattern's first bar spans 8 of its 17 modules, the stop pattern's
// 7 of 18; no codeword has a bar of more than 6.
constexpr float kWideBarModules = 6.0f;

} // namespace

BcSharpSymbologyDetectorPDF417::BcSharpSymbologyDetectorPDF417() {
    // The pattern's value is 0, so a match result of 0 or more means found. The widths add up to
    // the 17 modules given to the matcher, those of the stop pattern to 18.
    startPatterns_.push_back({0, {8, 1, 1, 1, 1, 1, 1, 3}});
    stopPatterns_.push_back({0, {7, 1, 1, 3, 1, 1, 1, 2, 1}});
    startMatcher_ = std::make_unique<BcPatternMatchingSoftAssign>(startPatterns_, 17.0f, elementTolerance_, kTotalTolerance);
    stopMatcher_ = std::make_unique<BcPatternMatchingSoftAssign>(stopPatterns_, 18.0f, elementTolerance_, kTotalTolerance);
    const BcPdf417CodewordKeys& keys = pdf417CodewordKeys();
    codewordMatcher_ = std::make_unique<BcPatternMatchingSimilarEdgeDistanceBitsPDF417>(
        keys.keys, keys.values, kCodewordElements, kCodewordModules);
}

bool BcSharpSymbologyDetectorPDF417::detectAllRows(const BcBinarizedWaveform& waveform, std::vector<BcPdf417Row>& rows) {
    rows.clear();
    int64_t from = 0;
    while (true) {
        BcPdf417Row row;
        const int32_t found = findRow(waveform, from, row);
        if (found < 0)
            return true;
        rows.push_back(std::move(row));
        // The search goes on one run past the pattern found, not past the end of its row, so the
        // stop pattern of a row read forwards is tried as well.
        from = found + 1;
    }
}

bool BcSharpSymbologyDetectorPDF417::quietZoneAt(const BcBinarizedWaveform& waveform, float moduleWidth,
                                                 int64_t quietRun, int64_t outerRun) const {
    // Before and after the row alike.
    const auto required = static_cast<std::size_t>(std::max(description_.quietZoneBefore() * moduleWidth, 0.0f));
    bool full = false;
    return checkQuietZone(quietZone_, waveform, required, static_cast<int>(quietRun), static_cast<int>(outerRun), full);
}

int32_t BcSharpSymbologyDetectorPDF417::findRow(const BcBinarizedWaveform& waveform, int64_t from, BcPdf417Row& row) {
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    if (from < 0 || from >= runCount)
        return -1;
    // Three quarters of the runs of the shortest row, which leaves room for runs lost to blur or
    // damage. A minimum of 3 codewords would give (24 + 8 + 9) * 3 / 4 = 30.
    const int64_t minimumRuns = (description_.minimumSymbolCount() * kCodewordElements + kStartElements + kStopElements) * 3 / 4;
    const int64_t first = waveform.isWhite(static_cast<std::size_t>(from)) ? from + 1 : from + 2;
    if (first >= runCount - minimumRuns)
        return -1;
    for (int64_t p = first; p + kStopElements < runCount; p += 2) {
        const auto run = static_cast<std::size_t>(p);
        // A cheap test before the matchers run. The first eight elements of the stop pattern also
        // span 17 modules, so one window serves both patterns. At 2 pixels per module it is 34
        // wide and the limit is 12: the first bars of 16 and 14 pass, a codeword's widest bar of
        // 12 does not.
        const auto window = static_cast<float>(waveform.sumOfRuns(run, run + kCodewordElements));
        if (waveform.run(run) <= static_cast<int>(window / kCodewordModules * kWideBarModules))
            continue;
        // A failed read may leave codewords, an end run and a module width behind, so the row is
        // put back before the next attempt.
        const BcPdf417Row before = row;
        if (startMatcher_->match(waveform, run) >= 0 && quietZoneAt(waveform, startMatcher_->moduleWidth(), p - 1, p - 2)) {
            row.startRun = static_cast<int32_t>(p);
            row.moduleWidth = startMatcher_->moduleWidth();
            if (readCodewords(waveform, p + kStartElements, true, row))
                return static_cast<int32_t>(p);
            row = before;
        }
        if (readFromStop_ && stopMatcher_->match(waveform, run) >= 0 &&
            quietZoneAt(waveform, stopMatcher_->moduleWidth(), p + kStopElements, p + kStopElements + 1)) {
            // The end run is the one after the pattern's last bar. The codewords are collected
            // from right to left here, hence the reversal below once the read succeeds.
            row.endRun = static_cast<int32_t>(p + kStopElements);
            row.moduleWidth = stopMatcher_->moduleWidth();
            if (p - kCodewordElements > 0 && readCodewords(waveform, p - kCodewordElements, false, row)) {
                std::reverse(row.codewords.begin(), row.codewords.end());
                return static_cast<int32_t>(p);
            }
            row = before;
        }
    }
    return -1;
}

bool BcSharpSymbologyDetectorPDF417::endsRow(const BcBinarizedWaveform& waveform, int64_t position, float moduleWidth,
                                             BcPdf417Row& row) {
    const auto run = static_cast<std::size_t>(position);
    // A terminator bar is one run of at most two modules, rounded: at 2.4 pixels per module, 5
    // pixels. It adds an entry of its own to the row, whereas a stop pattern adds none and
    // replaces the row's module width with its own.
    if (waveform.run(run) <= std::lround(2.0f * moduleWidth) && quietZoneAt(waveform, moduleWidth, position + 1, position + 2)) {
        row.codewords.push_back({BcPdf417Codeword::kNoValue, BcPdf417Codeword::kNoCluster, BcPdf417Codeword::kTerminator});
        row.endRun = static_cast<int32_t>(position + 1);
        return true;
    }
    if (stopMatcher_->match(waveform, run) >= 0 &&
        quietZoneAt(waveform, stopMatcher_->moduleWidth(), position + kStopElements, position + kStopElements + 1)) {
        row.endRun = static_cast<int32_t>(position + kStopElements);
        row.moduleWidth = stopMatcher_->moduleWidth();
        return true;
    }
    return false;
}

BcSharpSymbologyDetectorPDF417::Skip BcSharpSymbologyDetectorPDF417::skipCodewords(const BcBinarizedWaveform& waveform,
                                                                                   int64_t from, int64_t codewords,
                                                                                   bool forwards, float moduleWidth,
                                                                                   int64_t& next) const {
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    if (runCount < 2)
        return Skip::offScanline;
    // At 2 pixels per module two codewords span 68 pixels. The distance is negated for a backward
    // read, where `from` is the run just after the damaged codeword.
    const auto distance = static_cast<int>(std::lround(kCodewordModules * moduleWidth * static_cast<float>(codewords)));
    int count = 0;
    if (!waveform.runCountForDistance(static_cast<int>(from), forwards ? distance : -distance, count))
        return Skip::offScanline;
    int64_t boundary = from + count;
    if (boundary < 0 || boundary >= runCount)
        return Skip::offScanline;
    // A codeword starts with a bar: a space found there gives way to a neighbour.
    if (waveform.isWhite(static_cast<std::size_t>(boundary))) {
        if (boundary == runCount - 1)
            boundary -= 1;
        else if (boundary == 0)
            boundary = 1;
        else
            boundary = waveform.run(static_cast<std::size_t>(boundary - 1)) < waveform.run(static_cast<std::size_t>(boundary + 1))
                           ? boundary - 1
                           : boundary + 1;
    }
    const auto first = static_cast<std::size_t>(std::min(from, boundary));
    const auto last = static_cast<std::size_t>(std::max(from, boundary));
    // The jump lands on a whole run, so the real width is checked again. If two codewords expected
    // at 68 pixels end at 75, the module measures 75 / 2 / 17 = 2.2 instead of 2, which is within
    // the tolerance of 0.2 * 2 = 0.4.
    const float measured = static_cast<float>(waveform.sumOfRuns(first, last)) / static_cast<float>(codewords) / kCodewordModules;
    if (!(std::fabs(measured - moduleWidth) < moduleWidthTolerance_ * moduleWidth))
        return Skip::mismatch;
    // A next codeword that would lie off the scanline ends the read as it stands.
    next = forwards ? boundary : boundary - kCodewordElements;
    if (next < 0)
        return Skip::offScanline;
    return Skip::found;
}

// Appends codewords in reading order until the count is reached, the row ends or no jump fits. The
// result tells whether the last completed step read a codeword: a row that breaks off right after
// a good codeword is kept, one whose erasures run up to the point where reading stops is refused.
bool BcSharpSymbologyDetectorPDF417::readCodewords(const BcBinarizedWaveform& waveform, int64_t position, bool forwards,
                                                   BcPdf417Row& row) {
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    const std::size_t count =
        static_cast<std::size_t>(codewordsPerRow_ > 0 ? codewordsPerRow_ : description_.maximumSymbolCount());
    // Each codeword is held to its predecessor's module width rather than the start
    // pattern's: seen at a slant, the modules narrow steadily along the row.
    float moduleWidth = row.moduleWidth;
    const int64_t step = forwards ? kCodewordElements : -kCodewordElements;
    const uint8_t firstFlag = forwards ? BcPdf417Codeword::kFirstForward : BcPdf417Codeword::kFirstBackward;
    const uint8_t lastFlag = forwards ? BcPdf417Codeword::kFirstBackward : BcPdf417Codeword::kFirstForward;
    int64_t q = position;
    int64_t failures = 0;
    bool lastStepRead = false;
    while (row.codewords.size() < count && q >= 0 && q < runCount) {
        const int value = codewordMatcher_->match(waveform, static_cast<std::size_t>(q));
        if (value >= 0 && std::fabs(codewordMatcher_->moduleWidth() - moduleWidth) < moduleWidthTolerance_ * moduleWidth) {
            uint8_t flag = BcPdf417Codeword::kInner;
            if (row.codewords.empty())
                flag = firstFlag;
            else if (codewordsPerRow_ > 0 && row.codewords.size() + 1 == static_cast<std::size_t>(codewordsPerRow_))
                flag = lastFlag;
            row.codewords.push_back({static_cast<uint16_t>(value), static_cast<uint8_t>(codewordMatcher_->lastCluster()), flag});
            moduleWidth = codewordMatcher_->moduleWidth();
            q += step;
            failures = 0;
            lastStepRead = true;
            continue;
        }
        // With a known count the end is looked for only when one codeword is still due, as a
        // terminator entry takes that last place. With a count of 10 that is after 9 entries;
        // without a known count any entry will do.
        const bool couldEnd = !row.codewords.empty() &&
                              (codewordsPerRow_ <= 0 || row.codewords.size() + 1 == static_cast<std::size_t>(codewordsPerRow_));
        // The end is measured by the start pattern's width, as a blurred codeword's own
        // width may be too far off to weigh the terminator bar or the quiet zone.
        if (forwards && couldEnd && endsRow(waveform, q, row.moduleWidth, row)) {
            BcPdf417Codeword& last = row.codewords.back();
            if (last.flag != BcPdf417Codeword::kInner)
                return lastStepRead;
            // The row ended at a stop pattern, so its last codeword is the first one for a reader
            // coming from the other side.
            last.flag = BcPdf417Codeword::kFirstBackward;
            return true;
        }
        ++failures;
        const int64_t from = forwards ? q : q + kCodewordElements;
        bool resynchronised = false;
        // The jump starts at the number of misses in a row, so a second miss straight after a jump
        // tries at least two codewords. The bound keeps the erasures within the row's count.
        for (int64_t n = failures; row.codewords.size() + static_cast<std::size_t>(n) <= count; ++n) {
            int64_t next = 0;
            const Skip skip = skipCodewords(waveform, from, n, forwards, moduleWidth, next);
            if (skip == Skip::offScanline)
                return lastStepRead;
            if (skip == Skip::mismatch)
                continue;
            for (int64_t k = 0; k < n; ++k)
                row.codewords.push_back({BcPdf417Codeword::kNoValue, BcPdf417Codeword::kNoCluster, BcPdf417Codeword::kErasure});
            q = next;
            resynchronised = true;
            break;
        }
        if (!resynchronised)
            return lastStepRead;
        lastStepRead = false;
    }
    return lastStepRead;
}
