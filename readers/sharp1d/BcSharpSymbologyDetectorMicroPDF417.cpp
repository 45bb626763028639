/*
 * Reads the rows of a stacked code that one scanline crosses, forwards and, if asked, backwards. A
 * search or the caller supplies row starts, each a left or centre row address pattern, and
 * readFromRowStarts turns them into rows. With a known column layout it follows that layout and
 * stops at the first row that reads; otherwise it explores the possible layouts from each start
 * and may record several rows. The outermost side patterns are gathered along the way, even from
 * rows that fail.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorMicroPDF417.h"

#include "readers/sharp1d/BcStackedPatternKeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

constexpr int64_t kRowAddressElements = BcMicroPdf417RowEntry::kRowAddressElements;
constexpr int64_t kCodewordElements = BcMicroPdf417RowEntry::kCodewordElements;
constexpr float kRowAddressModules = 10.0f;
constexpr float kCodewordModules = 17.0f;
// The matcher for row starts knows left and centre patterns together: values below 52 are left
// ones, and 60 is centre pattern 8. The centre-only matcher's values need no such shift.
constexpr int kCentreValueOffset = 52;

// The elements after the left row address pattern, by column count: 1 a data
// codeword, 2 the centre row address pattern, 3 the right one with the stop bar.
enum LayoutElement : uint8_t { data = 1, centre = 2, end = 3 };
constexpr std::array<uint8_t, 2> kOneColumn = {data, end};
constexpr std::array<uint8_t, 3> kTwoColumns = {data, data, end};
constexpr std::array<uint8_t, 5> kThreeColumns = {data, centre, data, data, end};
constexpr std::array<uint8_t, 6> kFourColumns = {data, data, centre, data, data, end};
// Indexed by columnIndex_, which counts from zero: index 1 is the two-column layout. Index 0 is
// not looked up, as readRowWithLayout refuses anything below 1 and such rows go through explore.
constexpr std::array<std::span<const uint8_t>, 4> kLayouts = {kOneColumn, kTwoColumns, kThreeColumns, kFourColumns};

BcMicroPdf417RowEntry entryOf(int32_t kind, int value, uint8_t cluster, float moduleWidth, int64_t run, bool reversed) {
    return {kind, static_cast<int16_t>(value), cluster, moduleWidth, static_cast<int32_t>(run), reversed};
}

// Holds the place of an element that did not match, so that the entries after it keep their
// position in the row.
BcMicroPdf417RowEntry erasureAt(int64_t run, bool reversed) {
    return entryOf(BcMicroPdf417RowEntry::erasure, -1, BcMicroPdf417RowEntry::kNoCluster, 0.0f, run, reversed);
}

// Turns a run number of the reversed waveform into that of the same run read forwards: of 100
// runs, run 3 becomes 96. Negative numbers mean there is no such run and stay as they are.
void mirrorRun(int32_t& run, int32_t runCount) {
    if (run >= 0)
        run = runCount - run - 1;
}

} // namespace

BcSharpSymbologyDetectorMicroPDF417::BcSharpSymbologyDetectorMicroPDF417() {
    centreRapMatcher_ = std::make_shared<BcPatternMatchingSimilarEdgeDistanceBits>(
        microPdf417CentrePatternKeys(), kRowAddressElements, 0, kRowAddressModules);
    leftRapMatcher_ = std::make_shared<BcPatternMatchingSimilarEdgeDistanceBits>(
        microPdf417RowAddressPatternKeys(), kRowAddressElements, 0, kRowAddressModules);
    // The end pattern is a row address pattern plus a stop bar of one module, hence one element
    // more and 11 modules instead of 10.
    endMatcher_ = std::make_shared<BcPatternMatchingSimilarEdgeDistanceBits>(microPdf417EndPatternKeys(),
                                                                             kRowAddressElements + 1, 0, 11.0f);
    const BcPdf417CodewordKeys& keys = pdf417CodewordKeys();
    codewordMatcher_ = std::make_shared<BcPatternMatchingSimilarEdgeDistanceBitsPDF417>(keys.keys, keys.values,
                                                                                       kCodewordElements, kCodewordModules);
}

bool BcSharpSymbologyDetectorMicroPDF417::run() {
    rowStarts_.clear();
    if (waveform_.runCount() == 0)
        return readFromRowStarts();
    if (searches(false))
        findRowStarts(waveform_, false);
    if (searches(true)) {
        // The reversed copy must be kept, since the row starts found in it hold its run numbers
        // and readFromRowStarts goes back to it.
        reversedWaveform_ = waveform_;
        reversedWaveform_.reverse();
        findRowStarts(reversedWaveform_, true);
    }
    return readFromRowStarts();
}

// Reads from starts found elsewhere, without a search. Their run numbers are used as given, so
// they must fit the current waveform_, or its reversal for reversed starts. Starts in a direction
// that is not to be searched are dropped.
bool BcSharpSymbologyDetectorMicroPDF417::runFromRowStarts(const std::vector<BcMicroPdf417RowEntry>& starts) {
    rowStarts_.clear();
    for (const BcMicroPdf417RowEntry& start : starts)
        if (searches(start.reversed))
            rowStarts_.push_back(start);
    if (std::any_of(rowStarts_.begin(), rowStarts_.end(), [](const BcMicroPdf417RowEntry& s) { return s.reversed; })) {
        reversedWaveform_ = waveform_;
        reversedWaveform_.reverse();
    }
    return readFromRowStarts();
}

// Without a known layout, forwards is always searched and backwards only on request. With one,
// exactly one direction is: backwards if the code is known to be reversed and reversed reading is
// on, otherwise forwards.
bool BcSharpSymbologyDetectorMicroPDF417::searches(bool reversed) const {
    if (columnIndex_ < 1)
        return !reversed || searchReversed_;
    return reversed == (knownReversed_ && searchReversed_);
}

// Returns true even when nothing was read, so success shows in rows_ and not in the result. Rows
// and side patterns of an earlier call are discarded first.
bool BcSharpSymbologyDetectorMicroPDF417::readFromRowStarts() {
    rows_.clear();
    sidePatterns_.clear();
    outerPatterns_ = {};
    if (waveform_.runCount() == 0)
        return true;
    const auto runCount = static_cast<int32_t>(waveform_.runCount());
    for (const BcMicroPdf417RowEntry& start : rowStarts_) {
        const BcBinarizedWaveform& waveform = start.reversed ? reversedWaveform_ : waveform_;
        // Recorded before the row is read, so a left pattern counts even if the rest of its row
        // fails.
        if (start.kind == BcMicroPdf417RowEntry::leftRowAddress)
            addSidePattern(waveform, start.kind, start.value, start.run, start.reversed);
        if (columnIndex_ < 1) {
            explore(waveform, start);
            continue;
        }
        BcMicroPdf417Row row;
        row.entries.push_back(start);
        row.leftRun = start.run;
        if (!readRowWithLayout(waveform, row))
            continue;
        // Rows read with a layout are reported in forward run numbers. Explored rows are not
        // converted: they keep the numbers of the waveform they were read in, which their entries'
        // reversed flag tells.
        if (start.reversed) {
            for (BcMicroPdf417RowEntry& entry : row.entries)
                mirrorRun(entry.run, runCount);
            mirrorRun(row.leftRun, runCount);
            mirrorRun(row.centreRun, runCount);
            mirrorRun(row.endRun, runCount);
        }
        rows_.push_back(std::move(row));
        // One row is enough once the layout is known; later starts are not tried, nor are their
        // side patterns recorded.
        break;
    }
    for (const OuterPattern& outer : outerPatterns_)
        if (outer.edge >= 0)
            sidePatterns_.push_back(outer.pattern);
    return true;
}

// Finds row address patterns by a cheap width ratio first and matches only the windows that pass.
// Hits are added in scan order.
void BcSharpSymbologyDetectorMicroPDF417::findRowStarts(const BcBinarizedWaveform& waveform, bool reversed) {
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    // About 0.588: at 3 pixels a module, a pattern of 30 pixels stands before a codeword of 51.
    const float ratio = kRowAddressModules / kCodewordModules;
    // Every run starts a window here: the sums of the runs before each, kept modulo
    // 65536 as the waveform keeps them, make each window's width two look-ups.
    runsBefore_.resize(waveform.runCount() + 1);
    runsBefore_[0] = 0;
    for (std::size_t i = 0; i < waveform.runCount(); ++i)
        runsBefore_[i + 1] = static_cast<uint16_t>(runsBefore_[i] + waveform.run(i));
    // The 16-bit subtraction stays right across a wrap: sums of 65530 before and 24 after give a
    // width of 30. It holds for windows narrower than 65536.
    const auto widthOf = [&](std::size_t first, std::size_t end) {
        return static_cast<float>(static_cast<uint16_t>(runsBefore_[end] - runsBefore_[first]));
    };
    // Steps from bar to bar. A bar that opens the scanline is skipped, since it may be cut off,
    // and the limit leaves at least one run after the codeword.
    for (int64_t e = waveform.isWhite(0) ? 1 : 2; e < runCount - kRowAddressElements - kCodewordElements; e += 2) {
        const auto run = static_cast<std::size_t>(e);
        const float pattern = widthOf(run, run + kRowAddressElements);
        // Against the whole codeword that follows: its first seven runs alone
        // miss the ratio whenever the codeword ends with a wide space.
        const float following = widthOf(run + kRowAddressElements, run + kRowAddressElements + kCodewordElements);
        if (following <= 0.0f || std::fabs(pattern / following - ratio) > rapRatioTolerance_)
            continue;
        const int value = leftRapMatcher_->match(waveform, run);
        if (value < 0)
            continue;
        const float moduleWidth = leftRapMatcher_->moduleWidth();
        BcMicroPdf417RowEntry entry;
        // Only left patterns face the test of the first bar: in a pattern 30 pixels wide it must
        // measure at least 4.5, midway between one and two modules.
        if (value < kCentreValueOffset) {
            // Every side pattern opens with a bar of two modules or more.
            if (static_cast<float>(waveform.run(run)) < pattern / kRowAddressModules * 1.5f)
                continue;
            entry = entryOf(BcMicroPdf417RowEntry::leftRowAddress, value, BcMicroPdf417RowEntry::kNoCluster, moduleWidth, e, reversed);
        } else {
            entry = entryOf(BcMicroPdf417RowEntry::centreRowAddress, value - kCentreValueOffset,
                            BcMicroPdf417RowEntry::kNoCluster, moduleWidth, e, reversed);
        }
        // Three quarters of the shortest code must fit between this pattern and the end of the
        // line; a shortest code of 120 pixels needs 90. The search ends here instead of moving on,
        // because later starts have even less room.
        const auto shortestCode = static_cast<int64_t>(description_.minimumWidth() * moduleWidth);
        if (runsBefore_[run] + shortestCode * 3 / 4 > waveform.totalWidth())
            return;
        rowStarts_.push_back(entry);
    }
}

// Keeps the outermost pattern for each side and reading direction: the smallest edge on the left,
// the largest on the right, and the first found on a tie. For a right pattern outerEdgeRun is the
// run after the stop bar, which may lie past the last run, hence the clamp.
void BcSharpSymbologyDetectorMicroPDF417::addSidePattern(const BcBinarizedWaveform& waveform, int32_t kind, int value,
                                                         int64_t outerEdgeRun, bool reversed) {
    const bool left = kind == BcMicroPdf417RowEntry::leftRowAddress;
    const int32_t edge = waveform.sumOfFirstRuns(std::min(static_cast<std::size_t>(outerEdgeRun), waveform.runCount()));
    // Slots 0 and 1 are left and right read forwards, 2 and 3 the same read backwards.
    OuterPattern& outer = outerPatterns_[(reversed ? 2 : 0) + (left ? 0 : 1)];
    if (outer.edge >= 0 && (left ? edge >= outer.edge : edge <= outer.edge))
        return;
    // Edges are compared in the waveform's own direction, but the reported one is measured
    // forwards: 60 in a reversed line of 500 becomes 440.
    outer.edge = edge;
    outer.pattern = {kind, static_cast<int16_t>(value), reversed ? waveform.totalWidth() - edge : edge, reversed};
}

// A negative position, as for a centre pattern close to the line's beginning, gives an erasure.
// The cluster and module width belong to the matcher's latest match, so they must be taken before
// it is used again.
BcMicroPdf417RowEntry BcSharpSymbologyDetectorMicroPDF417::codewordAt(const BcBinarizedWaveform& waveform,
                                                                     int64_t position, bool reversed) {
    const int value = position < 0 ? -1 : codewordMatcher_->match(waveform, static_cast<std::size_t>(position));
    if (value < 0)
        return erasureAt(position, reversed);
    return entryOf(BcMicroPdf417RowEntry::dataCodeword, value, static_cast<uint8_t>(codewordMatcher_->lastCluster()),
                   codewordMatcher_->moduleWidth(), position, reversed);
}

// Completes a row whose only entry is its start. Codewords and patterns that do not match become
// erasures; the row is refused if a skip runs out of the line, the row address patterns contradict
// each other, or neither a centre nor an end pattern is read.
bool BcSharpSymbologyDetectorMicroPDF417::readRowWithLayout(const BcBinarizedWaveform& waveform, BcMicroPdf417Row& row) {
    if (columnIndex_ < 1 || columnIndex_ >= static_cast<int32_t>(kLayouts.size()) || row.entries.empty())
        return false;
    const std::span<const uint8_t> layout = kLayouts[static_cast<std::size_t>(columnIndex_)];
    const BcMicroPdf417RowEntry first = row.entries.front();
    const bool reversed = first.reversed;
    const float moduleWidth = first.moduleWidth;
    std::size_t k = 0;
    bool centreRead = false;
    if (first.kind == BcMicroPdf417RowEntry::centreRowAddress) {
        // A row found at its centre pattern: the codeword before it, then the
        // layout after the centre pattern.
        const auto centrePattern = std::find(layout.begin(), layout.end(), centre);
        if (centrePattern == layout.end())
            return false;
        // Only the one codeword next to the centre pattern is recovered, so a four-column row
        // found this way lacks its first. Reading goes on at layout index 2 for three columns and
        // 3 for four.
        row.entries.insert(row.entries.begin(), codewordAt(waveform, first.run - kCodewordElements, reversed));
        row.centreRun = first.run;
        centreRead = true;
        k = static_cast<std::size_t>(centrePattern - layout.begin()) + 1;
    }
    int64_t p = first.run + kRowAddressElements;
    // An element that did not match is stepped over by its nominal width.
    const auto skip = [&](float modules) {
        // The start pattern's module sets the distance: at 3 pixels a module, a missed codeword is
        // 51 pixels, which is turned into a number of runs to step over.
        int count = 0;
        if (!waveform.runCountForDistance(static_cast<int>(p), static_cast<int>(std::lround(moduleWidth * modules)), count))
            return false;
        p += count;
        return true;
    };
    for (; k < layout.size(); ++k) {
        const auto run = static_cast<std::size_t>(p);
        if (layout[k] == data) {
            const BcMicroPdf417RowEntry entry = codewordAt(waveform, p, reversed);
            row.entries.push_back(entry);
            if (entry.kind == BcMicroPdf417RowEntry::dataCodeword)
                p += kCodewordElements;
            else if (!skip(kCodewordModules))
                return false;
            continue;
        }
        if (layout[k] == centre) {
            const int value = centreRapMatcher_->match(waveform, run);
            if (value < 0) {
                row.entries.push_back(erasureAt(p, reversed));
                if (!skip(kRowAddressModules))
                    return false;
                continue;
            }
            row.entries.push_back(entryOf(BcMicroPdf417RowEntry::centreRowAddress, value, BcMicroPdf417RowEntry::kNoCluster,
                                          centreRapMatcher_->moduleWidth(), p, reversed));
            row.centreRun = static_cast<int32_t>(p);
            centreRead = true;
            // Checked as soon as the centre pattern is known, so a contradictory row is given up
            // before its remaining codewords are read.
            if (!microPdf417RapSequenceIsConsistent(row, rowHint_))
                return false;
            p += kRowAddressElements;
            continue;
        }
        const int value = endMatcher_->match(waveform, run);
        if (value < 0) {
            row.entries.push_back(erasureAt(p, reversed));
            // A row without its end pattern still counts if a centre pattern was read. The
            // two-column layout has none, so there the end pattern is required.
            return centreRead;
        }
        row.entries.push_back(entryOf(BcMicroPdf417RowEntry::endRowAddress, value, BcMicroPdf417RowEntry::kNoCluster, 0.0f, p, reversed));
        // The stop bar ends the pattern.
        addSidePattern(waveform, BcMicroPdf417RowEntry::endRowAddress, value, p + kRowAddressElements + 1, reversed);
        // The side pattern above is already recorded, so it counts even if this check refuses the
        // row.
        if (!microPdf417RapSequenceIsConsistent(row, rowHint_))
            return false;
        row.endRun = static_cast<int32_t>(p + kRowAddressElements);
        return true;
    }
    return false;
}

// Prepares the one path that all steps from this start share, then walks on from the first
// codeword.
void BcSharpSymbologyDetectorMicroPDF417::explore(const BcBinarizedWaveform& waveform, const BcMicroPdf417RowEntry& start) {
    Exploration& state = exploration_;
    state.waveform = &waveform;
    state.path.entries.assign(1, start);
    state.path.leftRun = start.run;
    state.path.centreRun = -1;
    state.path.endRun = -1;
    state.startIndex = -1;
    state.centreIndex = -1;
    const int64_t next = start.run + kRowAddressElements;
    if (start.kind == BcMicroPdf417RowEntry::centreRowAddress) {
        state.centreIndex = start.value;
        state.path.centreRun = start.run;
        // Starting at 3 with the centre pattern read allows exactly two more codewords before the
        // end pattern, as in the three- and four-column layouts.
        exploreStep(state, next, 3, true, 0);
        return;
    }
    state.startIndex = start.value;
    exploreStep(state, next, 1, false, 0);
}

// Reads one codeword at position, then tries what may follow it: another codeword, a centre
// pattern or an end pattern. True means that at least one row was added to rows_ from here on.
// elementsRead counts the elements before this one, the start included, and codewordsAfterCentre
// those between the centre pattern and this codeword.
bool BcSharpSymbologyDetectorMicroPDF417::exploreStep(Exploration& state, int64_t position, int elementsRead,
                                                      bool centreRead, int codewordsAfterCentre) {
    const BcBinarizedWaveform& waveform = *state.waveform;
    const bool reversed = state.path.entries.front().reversed;
    if (position < 0 || position >= static_cast<int64_t>(waveform.runCount()))
        return false;
    // No layout has a third codeword before the centre pattern.
    if (elementsRead >= 3 && !centreRead)
        return false;
    const BcMicroPdf417RowEntry codeword = codewordAt(waveform, position, reversed);
    if (codeword.kind != BcMicroPdf417RowEntry::dataCodeword)
        return false;
    BcMicroPdf417Row& path = state.path;
    path.entries.push_back(codeword);
    const std::size_t pathLength = path.entries.size();
    const int32_t centreRun = path.centreRun;
    const int64_t p = position + kCodewordElements;
    const int m = codewordsAfterCentre + (centreRead ? 1 : 0);

    bool deeper = false;
    // Going deeper comes first, so longer readings precede shorter ones in rows_. From a left
    // start the depth ends after two codewords without a centre pattern, or two behind it.
    if (elementsRead <= 3 && m <= 1)
        deeper = exploreStep(state, p, elementsRead + 1, centreRead, m);
    // Deeper steps append to the same path, so it must be cut back to this codeword before the
    // other continuations are tried.
    path.entries.resize(pathLength);
    path.centreRun = centreRun;

    const auto run = static_cast<std::size_t>(p);
    if ((elementsRead == 1 || elementsRead == 2) && !centreRead) {
        const int value = centreRapMatcher_->match(waveform, run);
        // The centre pattern must also fit the left one's row; a chance match with another index
        // is passed over.
        if (value >= 0 && microPdf417RapDistanceIsValid(state.startIndex, value)) {
            path.entries.push_back(entryOf(BcMicroPdf417RowEntry::centreRowAddress, value, BcMicroPdf417RowEntry::kNoCluster,
                                           centreRapMatcher_->moduleWidth(), p, reversed));
            path.centreRun = static_cast<int32_t>(p);
            state.centreIndex = value;
            // A row whose continuation does not read still counts up to its centre pattern.
            if (!exploreStep(state, p + kRowAddressElements, elementsRead + 1, true, m)) {
                // The failed step may have left its codeword in the path; only the entries up to
                // the centre pattern are kept.
                path.entries.resize(pathLength + 1);
                rows_.push_back(path);
            }
            state.centreIndex = -1;
            path.entries.resize(pathLength);
            path.centreRun = centreRun;
            return true;
        }
    }
    // An end pattern may follow one or two codewords if there is no centre pattern, but needs two
    // codewords behind a centre pattern.
    if (m > 1 || !centreRead) {
        const int value = endMatcher_->match(waveform, run);
        // The end pattern is compared with the row address pattern nearest before it.
        const int neighbour = centreRead ? state.centreIndex : state.startIndex;
        if (value >= 0)
            addSidePattern(waveform, BcMicroPdf417RowEntry::endRowAddress, value, p + kRowAddressElements + 1, reversed);
        if (value >= 0 && microPdf417RapDistanceIsValid(neighbour, value)) {
            // The row is a copy, because the calling steps go on using the path.
            BcMicroPdf417Row row = path;
            row.entries.push_back(entryOf(BcMicroPdf417RowEntry::endRowAddress, value, BcMicroPdf417RowEntry::kNoCluster, 0.0f, -1, reversed));
            row.endRun = static_cast<int32_t>(p + kRowAddressElements);
            rows_.push_back(std::move(row));
            return true;
        }
    }
    return deeper;
}
