#include "readers/multiline/BcSharpMicroPDF417Reader.h"

#include "engine/BcBarcodeLocation.h"
#include "engine/BcReaderResult.h"
#include "imaging/BcScanline.h"
#include "imaging/BcScanlineSegment.h"
#include "readers/multiline/BcStackedDataParser.h"
#include "readers/multiline/BcStackedRowDirection.h"
#include "readers/sharp1d/BcBinarizeWaveformHistogram.h"
#include "readers/sharp1d/BcBinarizeWaveformLocalPeaks.h"
#include "base/KbIImage.h"
#include "readers/sharp1d/BcBinarizedScanlineCollection.h"
#include "readers/sharp1d/BcScanlineCollectionDefault.h"
#include "readers/sharp1d/BcScanlineSamplingLinear.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorMicroPDF417.h"
#include "symbologies/decoders/BcSymbologyDecoderMicroPDF417.h"
#include "symbologies/descriptions/BcSymbologyDescriptionMicroPDF417.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {

constexpr int32_t kRowAddresses = 52;
constexpr int32_t kCompositeDistance = 32;
constexpr int32_t kReversedKey = 1000;
// Row ranges decoded where the rows read make no size of the symbology.
constexpr std::size_t kMaxRowRanges = 2;

using Entry = BcMicroPdf417RowEntry;

int32_t mod52(int32_t value) { return ((value % kRowAddresses) + kRowAddresses) % kRowAddresses; }

int32_t shapeKey(bool reversed, int32_t columns, int32_t distance) {
    return (reversed ? kReversedKey : 0) + 100 * columns + distance;
}

struct ShapeVote {
    std::array<uint8_t, kRowAddresses> rows{};

    void add(int32_t row) {
        uint8_t& count = rows[static_cast<std::size_t>(row)];
        if (count < std::numeric_limits<uint8_t>::max())
            ++count;
    }
    int count() const {
        int n = 0;
        for (const uint8_t r : rows)
            n += r > 0 ? 1 : 0;
        return n;
    }
    int sum() const {
        int n = 0;
        for (const uint8_t r : rows)
            n += r;
        return n;
    }
};

// The leading shape key when it is decided; `final` relaxes the decision to a count of 3,
// or of 2 rows read four times between them with no rival on two rows.
std::optional<int32_t> leadingShape(const std::map<int32_t, ShapeVote>& votes, bool final) {
    const std::pair<const int32_t, ShapeVote>* leader = nullptr;
    const std::pair<const int32_t, ShapeVote>* runnerUp = nullptr;
    for (const auto& entry : votes) {
        const int count = entry.second.count();
        const int sum = entry.second.sum();
        if (leader == nullptr || (count >= leader->second.count() && sum > leader->second.sum())) {
            runnerUp = leader;
            leader = &entry;
        } else if (runnerUp == nullptr || (count >= runnerUp->second.count() && sum > runnerUp->second.sum())) {
            runnerUp = &entry;
        }
    }
    if (leader == nullptr)
        return std::nullopt;
    const int count = leader->second.count();
    const int otherCount = runnerUp == nullptr ? 0 : runnerUp->second.count();
    const int otherSum = runnerUp == nullptr ? 0 : runnerUp->second.sum();
    if (final) {
        // Two rows read four times or more between them, with no rival as strong: a symbol seen
        // obliquely, whose rows converge, shows few rows whole to straight scanlines.
        const bool twoRowsOften = count == 2 && leader->second.sum() >= 2 * count && otherCount < 2;
        return count >= 3 || twoRowsOften ? std::optional<int32_t>(leader->first) : std::nullopt;
    }
    const bool decided = count > otherCount + 2 || (leader->second.sum() > otherSum && count >= 3);
    if (decided && leader->first > 0)
        return leader->first;
    return std::nullopt;
}

void addVote(std::vector<MicroPdf417CodewordVote>& cell, int16_t codeword, const MicroPdf417RowPoints& points) {
    for (MicroPdf417CodewordVote& vote : cell) {
        if (vote.codeword != codeword)
            continue;
        if (vote.votes < std::numeric_limits<uint8_t>::max())
            ++vote.votes;
        return;
    }
    cell.push_back({codeword, 1, points.firstStart, points.secondStart, points.end});
}

const MicroPdf417CodewordVote* bestOf(const std::vector<MicroPdf417CodewordVote>& cell) {
    const MicroPdf417CodewordVote* best = nullptr;
    for (const MicroPdf417CodewordVote& vote : cell)
        if (best == nullptr || vote.votes > best->votes)
            best = &vote;
    return best;
}

bool isValid(KbVector2<int> p) { return p.x >= 0 && p.y >= 0; }

// For each entry, the earlier entry with the same runs, or -1: the detector reads equal
// runs alike, and they recur where the binarizers agree on a scanline and where
// neighbouring scanlines of a small picture sample the same pixels.
std::vector<int32_t> repeatedEntries(const BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection& scanlines) {
    const auto& entries = scanlines.entries;
    std::vector<int32_t> repeats(entries.size(), -1);
    // The first entry of the same widths, by the colour of its first run.
    std::unordered_map<std::string_view, std::array<int32_t, 2>> firstByRuns;
    firstByRuns.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].scanline == nullptr)
            continue;
        const BcBinarizedWaveform& runs = entries[i].runs;
        const std::vector<uint16_t>& widths = runs.runs();
        std::array<int32_t, 2>& firsts =
            firstByRuns
                .try_emplace(std::string_view(reinterpret_cast<const char*>(widths.data()), widths.size() * sizeof(uint16_t)),
                             std::array<int32_t, 2>{-1, -1})
                .first->second;
        int32_t& first = firsts[runs.firstRunIsWhite() ? 1 : 0];
        if (first >= 0)
            repeats[i] = first;
        else
            first = static_cast<int32_t>(i);
    }
    return repeats;
}

// For each entry, whether a later entry repeats it: only those readings are kept for later.
std::vector<bool> repeatedLater(const std::vector<int32_t>& repeats) {
    std::vector<bool> later(repeats.size(), false);
    for (const int32_t repeat : repeats)
        if (repeat >= 0)
            later[static_cast<std::size_t>(repeat)] = true;
    return later;
}

} // namespace

int32_t microPdf417RowRapDistance(const BcMicroPdf417Row& row) {
    int32_t distance = -1;
    int patterns = 0;
    int32_t previous = -1;
    for (const Entry& entry : row.entries) {
        if (!entry.isRowAddress())
            continue;
        if (++patterns > 3)
            return -1;
        if (patterns > 1 && entry.value >= 0 && previous >= 0) {
            const int32_t d = mod52(entry.value - previous);
            if (d > 32 || d % 8 != 0 || (distance >= 0 && d != distance))
                return -1;
            distance = d;
        }
        previous = entry.value;
    }
    return distance;
}

int32_t microPdf417RowIndexFromRap(const Entry& entry, int32_t columns, int32_t distance) {
    switch (entry.kind) {
    case Entry::leftRowAddress:
        return entry.value;
    case Entry::centreRowAddress:
        return mod52(entry.value - distance);
    case Entry::endRowAddress:
        return mod52(entry.value - (columns < 3 ? distance : 2 * distance));
    default:
        return -1;
    }
}

void microPdf417AddRowToGrid(MicroPdf417Grid& grid, const BcMicroPdf417Row& row, int32_t columns, int32_t distance,
                             const MicroPdf417RowPoints& points) {
    if (row.entries.size() < 2 || !microPdf417RapSequenceIsConsistent(row, distance))
        return;
    const int32_t afterCentre = columns == 3 ? 1 : columns == 4 ? 2 : -1;
    const auto place = [&](const Entry& codeword, int32_t rowIndex, int32_t column) {
        if (codeword.kind != Entry::dataCodeword || codeword.value < 0 || rowIndex < 0 || rowIndex >= kRowAddresses ||
            column < 0 || column >= 4 || codeword.cluster != (rowIndex % 3) * 3)
            return;
        addVote(grid[static_cast<std::size_t>(rowIndex)][static_cast<std::size_t>(column)], codeword.value, points);
    };
    const std::size_t n = row.entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& entry = row.entries[i];
        const Entry* next = i + 1 < n ? &row.entries[i + 1] : nullptr;
        const Entry* previous = i > 0 ? &row.entries[i - 1] : nullptr;
        const int32_t rowIndex = microPdf417RowIndexFromRap(entry, columns, distance);
        if (entry.kind == Entry::leftRowAddress && next != nullptr) {
            place(*next, rowIndex, 0);
        } else if (entry.kind == Entry::centreRowAddress && afterCentre > 0) {
            if (next != nullptr)
                place(*next, rowIndex, afterCentre);
            if (previous != nullptr && (columns == 4 || i == 1))
                place(*previous, rowIndex, afterCentre - 1);
        } else if (entry.kind == Entry::endRowAddress && previous != nullptr && columns >= 2) {
            place(*previous, rowIndex, columns - 1);
        }
    }
}

bool microPdf417RowIsEven(const BcBinarizedWaveform& runs, const BcMicroPdf417Row& row) {
    std::vector<uint16_t> widths;
    widths.reserve(row.entries.size() * Entry::kCodewordElements);
    const auto runCount = static_cast<int32_t>(runs.runCount());
    for (const Entry& entry : row.entries) {
        // End patterns carry no run; an erasure is no element.
        if (entry.run < 0 || entry.kind == Entry::endRowAddress || entry.kind == Entry::erasure)
            continue;
        const int32_t elements = entry.kind == Entry::dataCodeword ? Entry::kCodewordElements : Entry::kRowAddressElements;
        for (int32_t k = entry.run; k < entry.run + elements && k < runCount; ++k)
            widths.push_back(runs.run(static_cast<std::size_t>(entry.reversed ? runCount - 1 - k : k)));
    }
    if (widths.empty())
        return false;
    // The count below does not depend on the widths' order, so the median is found in place.
    const auto middle = widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2);
    std::nth_element(widths.begin(), middle, widths.end());
    const int median = *middle;
    // Within a quarter of the median: one- and two-module elements never both are.
    const auto alike = std::count_if(widths.begin(), widths.end(),
                                     [median](uint16_t w) { return 4 * std::abs(w - median) <= median; });
    return 10 * alike >= 9 * static_cast<std::ptrdiff_t>(widths.size());
}

namespace {

std::optional<int32_t> errorCorrectionCount(int32_t rows, int32_t columns, int32_t distance) {
    return distance == kCompositeDistance ? compositeMicroPdf417ErrorCorrectionCount(rows, columns)
                                          : microPdf417ErrorCorrectionCount(rows, columns);
}

} // namespace

bool microPdf417RowClustersFit(const BcMicroPdf417Row& row, int32_t distance) {
    if (row.entries.empty())
        return false;
    // The first entry is the row address pattern the row was found at, a left or a centre
    // one: the column count matters only for a right one.
    const int32_t rowIndex = microPdf417RowIndexFromRap(row.entries.front(), 4, distance);
    if (rowIndex < 0 || rowIndex >= kRowAddresses)
        return false;
    const auto cluster = static_cast<uint8_t>(rowIndex % 3 * 3);
    return std::any_of(row.entries.begin(), row.entries.end(), [cluster](const Entry& entry) {
        return entry.kind == Entry::dataCodeword && entry.cluster == cluster;
    });
}

bool microPdf417ShapeHasSizes(int32_t columns, int32_t distance) {
    for (int32_t rows = 1; rows <= kRowAddresses; ++rows)
        if (errorCorrectionCount(rows, columns, distance))
            return true;
    return false;
}

std::vector<MicroPdf417RowRange> microPdf417RowRanges(const MicroPdf417Grid& grid, int32_t columns, int32_t distance) {
    std::array<bool, kRowAddresses> read{};
    std::array<bool, kRowAddresses> readAgain{};
    MicroPdf417RowRange all{kRowAddresses, -1};
    for (int32_t r = 0; r < kRowAddresses; ++r) {
        for (const auto& cell : grid[static_cast<std::size_t>(r)]) {
            const MicroPdf417CodewordVote* best = bestOf(cell);
            if (best == nullptr)
                continue;
            read[static_cast<std::size_t>(r)] = true;
            readAgain[static_cast<std::size_t>(r)] = readAgain[static_cast<std::size_t>(r)] || best->votes > 1;
            all = {std::min(all.first, r), std::max(all.last, r)};
        }
    }
    if (all.last < 0)
        return {};
    if (errorCorrectionCount(all.last - all.first + 1, columns, distance))
        return {all};
    // A range's rows read less those it holds unread.
    struct Candidate {
        MicroPdf417RowRange rows;
        int score;
    };
    std::vector<Candidate> candidates;
    for (int32_t size = 1; size <= kRowAddresses; ++size) {
        if (!errorCorrectionCount(size, columns, distance))
            continue;
        for (int32_t first = 0; first + size <= kRowAddresses; ++first) {
            const int32_t last = first + size - 1;
            int readRows = 0;
            bool holdsRowsReadAgain = true;
            for (int32_t r = 0; r < kRowAddresses; ++r) {
                const bool inside = r >= first && r <= last;
                readRows += inside && read[static_cast<std::size_t>(r)] ? 1 : 0;
                holdsRowsReadAgain = holdsRowsReadAgain && (inside || !readAgain[static_cast<std::size_t>(r)]);
            }
            if (holdsRowsReadAgain)
                candidates.push_back({{first, last}, 2 * readRows - size});
        }
    }
    // Stable: of two equal ranges the shorter and then the upper one first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::vector<MicroPdf417RowRange> ranges;
    for (std::size_t i = 0; i < candidates.size() && i < kMaxRowRanges; ++i)
        ranges.push_back(candidates[i].rows);
    return ranges;
}

bool microPdf417CollectCodewords(const MicroPdf417Grid& grid, int32_t columns, int32_t distance,
                                 MicroPdf417RowRange rows, std::vector<int32_t>& codewords, int32_t& ecCount,
                                 std::vector<int32_t>& erasures) {
    codewords.clear();
    erasures.clear();
    ecCount = -1;
    if (columns < 1 || columns > 4 || rows.first < 0 || rows.last >= kRowAddresses || rows.last < rows.first)
        return false;
    for (int32_t r = rows.first; r <= rows.last; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const MicroPdf417CodewordVote* best = bestOf(grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
            if (best == nullptr)
                erasures.push_back(static_cast<int32_t>(codewords.size()));
            codewords.push_back(best == nullptr ? 0 : best->codeword);
        }
    }
    const std::optional<int32_t> count = errorCorrectionCount(rows.last - rows.first + 1, columns, distance);
    if (!count)
        return false;
    ecCount = *count;
    return true;
}

namespace {

constexpr std::array<float, 3> kSideFitRowLimits = {6.0f, 3.0f, 1.5f};

// The least-squares line through the points of one side whose `use` is set; false
// without two distinct rows.
bool fitSide(const std::vector<MicroPdf417SideSighting>& sightings, const std::vector<int32_t>& rows,
             const std::vector<bool>& use, bool right, MicroPdf417SideLine& line) {
    double n = 0, sumRow = 0, sumRowRow = 0, sumX = 0, sumY = 0, sumRowX = 0, sumRowY = 0;
    for (std::size_t i = 0; i < sightings.size(); ++i) {
        if (!use[i] || sightings[i].right != right)
            continue;
        const double r = rows[i];
        n += 1;
        sumRow += r;
        sumRowRow += r * r;
        sumX += sightings[i].point.x;
        sumY += sightings[i].point.y;
        sumRowX += r * sightings[i].point.x;
        sumRowY += r * sightings[i].point.y;
    }
    const double spread = n * sumRowRow - sumRow * sumRow;
    if (n < 2 || spread < 0.5)
        return false;
    const double stepX = (n * sumRowX - sumRow * sumX) / spread;
    const double stepY = (n * sumRowY - sumRow * sumY) / spread;
    line.step = {static_cast<float>(stepX), static_cast<float>(stepY)};
    line.origin = {static_cast<float>((sumX - stepX * sumRow) / n), static_cast<float>((sumY - stepY * sumRow) / n)};
    return true;
}

// Sightings of a side tried pairwise for the line that seeds its fit, at most.
constexpr std::size_t kSeedSightings = 24;
// How far off its row's point on the seed line a sighting may lie, in rows: a scanline
// meets a row anywhere across its height.
constexpr float kSeedRowLimit = 0.75f;
// Rows closer than this many pixels are no side's.
constexpr float kMinRowPitch = 1.0f;
// The far side's share of the near side's height, at most this far from 1, that rows are
// sampled for: the sides fitted to a few rows may be further apart than any symbol seen.
constexpr float kMaxPerspective = 0.5f;
// A seed line holds sightings of this many rows at least, and one in this many of its
// side's sightings.
constexpr std::ptrdiff_t kMinSeedRows = 3;
constexpr std::size_t kSeedShare = 3;

// Marks in `use` the sightings of one side that lie on the line through two of them
// (spread over the side's sightings) that the most lie on, or all of them where that
// line looks like chance. Least squares over every
// sighting leans towards the look-alikes of row address patterns in the data, which rows
// met at a slant or a textured background bring by the dozen, often a third of them.
void seedSide(const std::vector<MicroPdf417SideSighting>& sightings, const std::vector<int32_t>& rows, bool right,
              std::vector<bool>& use) {
    std::vector<std::size_t> side;
    for (std::size_t i = 0; i < sightings.size(); ++i)
        if (sightings[i].right == right)
            side.push_back(i);
    const std::size_t stride = std::max<std::size_t>(1, (side.size() + kSeedSightings - 1) / kSeedSightings);
    const auto onLine = [&](std::size_t i, const MicroPdf417SideLine& line) {
        const KbVector2<float> off = sightings[i].point - line.at(static_cast<float>(rows[i]));
        const float pitch = line.step.x * line.step.x + line.step.y * line.step.y;
        return off.x * off.x + off.y * off.y <= kSeedRowLimit * kSeedRowLimit * pitch;
    };
    MicroPdf417SideLine best;
    int bestCount = 0;
    for (std::size_t a = 0; a < side.size(); a += stride)
        for (std::size_t b = a + stride; b < side.size(); b += stride) {
            const std::size_t i = side[a];
            const std::size_t j = side[b];
            if (rows[i] == rows[j])
                continue;
            MicroPdf417SideLine line;
            line.step = (sightings[j].point - sightings[i].point) * (1.0f / static_cast<float>(rows[j] - rows[i]));
            if (line.step.x * line.step.x + line.step.y * line.step.y < kMinRowPitch * kMinRowPitch)
                continue;
            line.origin = sightings[i].point - line.step * static_cast<float>(rows[i]);
            int count = 0;
            for (const std::size_t k : side)
                count += onLine(k, line) ? 1 : 0;
            if (count > bestCount) {
                bestCount = count;
                best = line;
            }
        }
    std::array<bool, kRowAddresses> rowsOnLine{};
    for (const std::size_t k : side)
        if (bestCount > 0 && onLine(k, best))
            rowsOnLine[static_cast<std::size_t>(rows[k])] = true;
    // A line that few sightings or rows lie on is chance, as in a texture: all sightings
    // then.
    const auto rowCount = std::count(rowsOnLine.begin(), rowsOnLine.end(), true);
    const bool chance = rowCount < kMinSeedRows || static_cast<std::size_t>(bestCount) * kSeedShare < side.size();
    for (const std::size_t k : side)
        use[k] = chance || onLine(k, best);
}

KbVector2<int> rounded(KbVector2<float> p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; }

} // namespace

std::array<KbVector2<int>, 4> MicroPdf417Sides::corners() const {
    const auto first = static_cast<float>(firstRow);
    const auto last = static_cast<float>(lastRow);
    return {rounded(left.at(first)), rounded(right.at(first)), rounded(right.at(last)), rounded(left.at(last))};
}

bool microPdf417FitSides(const std::vector<MicroPdf417SideSighting>& sightings, MicroPdf417Sides& sides) {
    // Row addresses count on modulo 52: the rows are numbered from the end of the longest
    // run of addresses not sighted, which lies outside the symbol.
    std::array<bool, kRowAddresses> seen{};
    for (const MicroPdf417SideSighting& s : sightings)
        seen[static_cast<std::size_t>(mod52(s.row))] = true;
    int32_t top = 0;
    int32_t longestGap = 0;
    for (int32_t start = 0; start < kRowAddresses; ++start) {
        int32_t gap = 0;
        while (gap < kRowAddresses && !seen[static_cast<std::size_t>(mod52(start + gap))])
            ++gap;
        if (gap > longestGap) {
            longestGap = gap;
            top = mod52(start + gap);
        }
    }
    std::vector<int32_t> rows;
    for (const MicroPdf417SideSighting& s : sightings)
        rows.push_back(mod52(s.row - top));
    std::vector<bool> use(sightings.size(), false);
    seedSide(sightings, rows, false, use);
    seedSide(sightings, rows, true, use);
    MicroPdf417SideLine& left = sides.left;
    MicroPdf417SideLine& right = sides.right;
    if (!fitSide(sightings, rows, use, false, left) || !fitSide(sightings, rows, use, true, right))
        return false;
    // A scanline meets a row anywhere across its height; a sighting further off its line
    // than a row and a half is of another row or another symbol. Look-alikes in the data
    // pull the first lines astray, so the limit narrows step by step.
    for (const float limit : kSideFitRowLimits) {
        for (std::size_t i = 0; i < sightings.size(); ++i) {
            const MicroPdf417SideLine& line = sightings[i].right ? right : left;
            const KbVector2<float> off = sightings[i].point - line.at(static_cast<float>(rows[i]));
            const float pitch = line.step.x * line.step.x + line.step.y * line.step.y;
            use[i] = off.x * off.x + off.y * off.y <= limit * limit * pitch;
        }
        if (!fitSide(sightings, rows, use, false, left) || !fitSide(sightings, rows, use, true, right))
            return false;
    }
    sides.firstRow = kRowAddresses;
    sides.lastRow = -1;
    for (std::size_t i = 0; i < sightings.size(); ++i)
        if (use[i]) {
            sides.firstRow = std::min(sides.firstRow, rows[i]);
            sides.lastRow = std::max(sides.lastRow, rows[i]);
        }
    return true;
}

namespace {

// The most row addresses a probing scanline's row may lie after the one an earlier
// scanline met: the probe spreads 18 scanlines over symbols of up to 44 rows.
constexpr int32_t kMaxAlignedRowStep = 3;
// How far apart along the rows, in modules, the outer edges of one side's patterns lie at most.
constexpr float kAlignedEdgeModules = 2.0f;
constexpr int kAlignedSightings = 3;

} // namespace

bool microPdf417RowStartsAlign(const std::vector<MicroPdf417RowStartSighting>& sightings) {
    // The longest chain ending at each sighting, rows counting up and rows counting down,
    // over the earlier sightings (they come by scanline) of the rows a step to three before.
    std::vector<std::array<int, 2>> chains(sightings.size(), {1, 1});
    std::array<std::vector<std::size_t>, 2 * kRowAddresses> byRow;
    const auto sightingsOf = [&byRow](bool reversed, int32_t row) -> std::vector<std::size_t>& {
        return byRow[static_cast<std::size_t>((reversed ? kRowAddresses : 0) + row)];
    };
    for (std::size_t i = 0; i < sightings.size(); ++i) {
        const MicroPdf417RowStartSighting& s = sightings[i];
        if (s.row < 0 || s.row >= kRowAddresses)
            continue;
        for (std::size_t down = 0; down < 2; ++down) {
            int& chain = chains[i][down];
            for (int32_t step = 1; step <= kMaxAlignedRowStep; ++step) {
                for (const std::size_t j : sightingsOf(s.reversed, mod52(down == 1 ? s.row + step : s.row - step))) {
                    const MicroPdf417RowStartSighting& earlier = sightings[j];
                    const float limit = kAlignedEdgeModules * std::max(earlier.moduleWidth, s.moduleWidth);
                    if (earlier.scanline >= s.scanline || std::abs(earlier.along - s.along) > limit)
                        continue;
                    chain = std::max(chain, chains[j][down] + 1);
                    if (chain >= kAlignedSightings)
                        return true;
                }
            }
        }
        sightingsOf(s.reversed, s.row).push_back(i);
    }
    return false;
}

BcSharpMicroPDF417Reader::BcSharpMicroPDF417Reader(const BcActiveSymbologyManager& manager)
    : BcISharpMultiScanlineSymbologyReader(manager, symbologyBit(BcSymbology::microPdf417)),
      detector_(std::make_unique<BcSharpSymbologyDetectorMicroPDF417>()),
      decoder_(std::make_unique<BcSymbologyDecoderMicroPDF417>(std::make_shared<BcStackedDataParser>())) {
    for (const int mode : {1, 0, 2})
        binarizers_.push_back(std::make_unique<BcBinarizeWaveformHistogram>(false, mode));
    binarizers_.push_back(std::make_unique<BcBinarizeWaveformLocalPeaks>());
}

BcSharpMicroPDF417Reader::~BcSharpMicroPDF417Reader() = default;

bool BcSharpMicroPDF417Reader::detectSymbolShape(Shape& shape) {
    return binarizedScanlines_ && detectShapeIn(*binarizedScanlines_, shape);
}

bool BcSharpMicroPDF417Reader::detectShapeIn(const BinarizedScanlineCollection& scanlines, Shape& shape) {
    std::map<int32_t, ShapeVote> votes;
    std::optional<int32_t> key;
    const std::vector<int32_t> repeats = repeatedEntries(scanlines);
    const std::vector<bool> repeated = repeatedLater(repeats);
    std::vector<std::vector<BcMicroPdf417Row>> rowsRead(scanlines.entries.size());
    shapeStarts_.resize(scanlines.entries.size());
    shapeStartsFound_.assign(scanlines.entries.size(), false);
    for (std::size_t i = 0; i < scanlines.entries.size(); ++i) {
        const int32_t repeat = repeats[i];
        // The detector's rows hold until its next run; a copy is kept only for a repeat.
        const std::vector<BcMicroPdf417Row>* rows = nullptr;
        if (repeat < 0) {
            rows = &rowsOfAnyShape(scanlines.entries[i].runs);
            shapeStarts_[i] = detector_->rowStarts();
            shapeStartsFound_[i] = true;
            if (repeated[i]) {
                rowsRead[i] = *rows;
                rows = &rowsRead[i];
            }
        } else {
            rows = &rowsRead[static_cast<std::size_t>(repeat)];
        }
        bool voted = false;
        for (const BcMicroPdf417Row& row : *rows) {
            const std::size_t n = row.entries.size();
            if (n < 2)
                continue;
            const int32_t distance = microPdf417RowRapDistance(row);
            if (distance < 0)
                continue;
            const Entry& first = row.entries.front();
            const Entry& last = row.entries.back();
            if (first.kind == Entry::leftRowAddress) {
                int32_t columns = 0;
                if (last.kind == Entry::endRowAddress)
                    columns = static_cast<int32_t>(n <= 4 ? n - 2 : n - 3);
                else if (last.kind == Entry::centreRowAddress)
                    columns = n == 3 ? 3 : 4;
                if (first.value >= 0 && first.value < kRowAddresses) {
                    votes[shapeKey(first.reversed, columns, distance)].add(first.value);
                    voted = true;
                }
            } else if (first.kind == Entry::centreRowAddress && n == 4) {
                const int32_t index = microPdf417RowIndexFromRap(first, 4, distance);
                if (index >= 0 && index < kRowAddresses) {
                    votes[shapeKey(first.reversed, 3, distance)].add(index);
                    votes[shapeKey(first.reversed, 4, distance)].add(index);
                    voted = true;
                }
            }
        }
        // Votes unchanged leave the leader undecided.
        if (!voted)
            continue;
        key = leadingShape(votes, false);
        if (key)
            break;
    }
    if (!key)
        key = leadingShape(votes, true);
    if (!key)
        return false;
    shape.reversed = *key >= kReversedKey && *key < 2 * kReversedKey;
    shape.columns = (*key % kReversedKey) / 100;
    shape.distance = *key % 100;
    return true;
}

void BcSharpMicroPDF417Reader::readRows(const BinarizedScanlineCollection& scanlines, const Shape& shape,
                                        bool shapeScanned) {
    struct Reading {
        std::vector<BcMicroPdf417SidePattern> sides;
        std::vector<BcMicroPdf417Row> rows;
    };
    const std::vector<int32_t> repeats = repeatedEntries(scanlines);
    const std::vector<bool> repeated = repeatedLater(repeats);
    std::vector<Reading> readings(scanlines.entries.size());
    for (std::size_t i = 0; i < scanlines.entries.size(); ++i) {
        const BinarizedScanlineCollection::Entry& entry = scanlines.entries[i];
        if (entry.scanline == nullptr)
            continue;
        const int32_t repeat = repeats[i];
        if (repeat >= 0) {
            const Reading& reading = readings[static_cast<std::size_t>(repeat)];
            addRow(reading.sides, reading.rows, entry.runs, *entry.scanline, shape);
            continue;
        }
        const bool startsFound = shapeScanned && i < shapeStartsFound_.size() && shapeStartsFound_[i];
        detectRow(entry.runs, shape, startsFound ? &shapeStarts_[i] : nullptr);
        // The detector's reading holds until its next run; a copy is kept only for a repeat.
        if (repeated[i])
            readings[i] = {detector_->sidePatterns(), detector_->rows()};
        addRow(detector_->sidePatterns(), detector_->rows(), entry.runs, *entry.scanline, shape);
    }
}

void BcSharpMicroPDF417Reader::detectRow(const BcBinarizedWaveform& runs, const Shape& shape,
                                         const std::vector<BcMicroPdf417RowEntry>* starts) {
    detector_->setWaveform(runs);
    detector_->setColumnIndex(shape.columns - 1);
    detector_->setRowHint(shape.distance);
    detector_->setKnownReversed(shape.reversed);
    if (starts != nullptr)
        detector_->runFromRowStarts(*starts);
    else
        detector_->run();
}

void BcSharpMicroPDF417Reader::addRow(const std::vector<BcMicroPdf417SidePattern>& sides,
                                      const std::vector<BcMicroPdf417Row>& rows, const BcBinarizedWaveform& runs,
                                      const BcScanline& scanline, const Shape& shape) {
    for (const BcMicroPdf417SidePattern& side : sides) {
        if (side.reversed != shape.reversed)
            continue;
        Entry pattern;
        pattern.kind = side.kind;
        pattern.value = side.value;
        sightings_.push_back({side.kind == Entry::endRowAddress,
                              microPdf417RowIndexFromRap(pattern, shape.columns, shape.distance),
                              pointOn(scanline, side.position)});
    }
    if (rows.empty())
        return;
    const BcMicroPdf417Row& row = rows.front();
    if (row.entries.size() < 3)
        return;
    const auto pointOf = [&](int32_t run) -> KbVector2<int> {
        if (run < 0 || static_cast<std::size_t>(run) > runs.runCount())
            return {-1, -1};
        const KbVector2<float> p = pointOn(scanline, runs.sumOfFirstRuns(static_cast<std::size_t>(run)));
        return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    };
    microPdf417AddRowToGrid(grid_, row, shape.columns, shape.distance,
                            {pointOf(row.leftRun), pointOf(row.centreRun), pointOf(row.endRun)});
}

KbVector2<float> BcSharpMicroPDF417Reader::pointOn(const BcScanline& scanline, int32_t sample) const {
    const auto sampling = rowSamplings_.find(&scanline);
    if (sampling == rowSamplings_.end())
        return scanline.pointAt(sample);
    return sampling->second.pointAt(static_cast<float>(sample));
}

bool BcSharpMicroPDF417Reader::run() {
    for (auto& row : grid_)
        for (auto& cell : row)
            cell.clear();
    sightings_.clear();
    results_.clear();
    if (!hasValidInput() || !binarizedScanlines_)
        return true;
    Shape shape;
    if (detectSymbolShape(shape)) {
        // Rows of a shape no symbol has never make a size to decode, however many are read.
        if (!microPdf417ShapeHasSizes(shape.columns, shape.distance))
            return true;
        readRows(*binarizedScanlines_, shape, true);
    } else if (!readAlongImageRows(shape)) {
        return true;
    }
    bool decoded = false;
    if (!decodeGrid(shape, decoded))
        return false;
    if (decoded)
        return true;

    // The undecoded result gives way to the rescan's.
    results_.clear();
    // Each rescan adds sightings along the rows, which refit the sides and reach further
    // out to the rows not sighted yet.
    MicroPdf417Sides previous;
    for (int pass = 0; pass < kRescanPasses; ++pass) {
        MicroPdf417Sides sides;
        if (!microPdf417FitSides(sightings_, sides) || sides.lastRow <= sides.firstRow)
            return true;
        if (pass > 0 && sides.firstRow == previous.firstRow && sides.lastRow == previous.lastRow &&
            sides.corners() == previous.corners())
            return true;
        previous = sides;
        rescanRows(sides, kRescanMargin, shape);
        results_.clear();
        if (!decodeGrid(shape, decoded))
            return false;
        if (decoded)
            break;
    }
    return true;
}

bool BcSharpMicroPDF417Reader::readAlongImageRows(Shape& shape) {
    const std::shared_ptr<BcBarcodeLocation> square =
        locationAlongImageRows(*image_, *location_, 1.0f, &binarizedScanlines_->rowDirection);
    if (!square)
        return false;
    // A few scanlines first, spread over no more than the location covers across the
    // rows in the image: where none of them meets row address patterns a row apart, no
    // symbol lies along the rows, and the many would find none either. Nor are the many
    // read at whole pixels where the rows met hold no codeword of their row's cluster:
    // a texture's look-alikes of rows, a third of those that reached the many scanlines
    // in a sample of the still-image fuzz corpus, and the rows of modules too narrow for
    // whole pixels, which the half pixels read.
    const std::shared_ptr<BcBarcodeLocation> band = bandAcrossRows(*image_, *square, *location_);
    if (!band)
        return false;
    const RowsSeen seen = probeRows(scanlinesAlong(band, kProbeScanlineCount, false).binarized);
    if (seen == RowsSeen::row && readRowsAlong(square, false, shape))
        return true;
    if (seen == RowsSeen::none)
        return false;
    // Modules under two pixels wide, as at the far side of a symbol seen in perspective,
    // have their edges placed too coarsely at whole pixels: scanlines sampled every half
    // pixel may show the rows there. They cost as much again as the whole pixels' and
    // are sampled only where those showed a symbol.
    return probeRows(scanlinesAlong(band, kProbeScanlineCount, true).binarized) == RowsSeen::row &&
           readRowsAlong(square, true, shape);
}

bool BcSharpMicroPDF417Reader::readRowsAlong(const std::shared_ptr<BcBarcodeLocation>& area, bool halfPixels,
                                             Shape& shape) {
    const BinarizedScanlinesAlong alongRows = scanlinesAlong(area, kRescanScanlineCount, halfPixels);
    if (!detectShapeIn(alongRows.binarized, shape) || !microPdf417ShapeHasSizes(shape.columns, shape.distance))
        return false;
    readRows(alongRows.binarized, shape, true);
    return true;
}

BinarizedScanlinesAlong BcSharpMicroPDF417Reader::scanlinesAlong(const std::shared_ptr<BcBarcodeLocation>& area,
                                                                 int count, bool halfPixels) const {
    const int bandWidth = scanlineCollection_ ? scanlineCollection_->bandWidth() : 3;
    if (!halfPixels)
        return binarizedScanlinesAlong(image_, area, count, bandWidth, binarizers_, kMinRunCount);
    const BcScanlineSamplingLinear sampler(image_.get(), bandWidth);
    MicroPdf417RowSampler rowSampler(sampler, bandWidth);
    std::list<BcScanline> scanlines;
    for (const BcScanlineSegment& segment : segmentsAlong(*image_, *area, count)) {
        if (appendedAsTwinOfLast(scanlines, segment))
            continue;
        const Waveform<unsigned char> samples = rowSampler.halfPixelSamples(segment);
        if (samples.size() >= 2)
            scanlines.emplace_back(samples, segment);
    }
    return binarizedScanlinesOf(std::move(scanlines), binarizers_, kMinRunCount);
}

BcSharpMicroPDF417Reader::RowsSeen BcSharpMicroPDF417Reader::probeRows(const BinarizedScanlineCollection& scanlines) {
    const std::vector<int32_t> repeats = repeatedEntries(scanlines);
    const std::vector<bool> repeated = repeatedLater(repeats);
    std::vector<std::vector<Entry>> rowStarts(scanlines.entries.size());
    std::vector<MicroPdf417RowStartSighting> starts;
    // A row whose codewords do not fit its row address, as a texture shows by chance and a
    // symbol of modules too narrow for whole pixels shows in place of its rows.
    bool misread = false;
    const BcScanline* previous = nullptr;
    int32_t order = -1;
    KbVector2<float> direction{0.0f, 0.0f};
    for (std::size_t i = 0; i < scanlines.entries.size(); ++i) {
        const BcScanline* scanline = scanlines.entries[i].scanline;
        if (scanline == nullptr)
            continue;
        if (scanline != previous) {
            previous = scanline;
            ++order;
        }
        const int32_t repeat = repeats[i];
        // A twin on the same scanline gives the same sightings; a twin elsewhere gives its row
        // starts, which lie where this scanline places them.
        if (repeat >= 0 && scanlines.entries[static_cast<std::size_t>(repeat)].scanline == scanline)
            continue;
        const BcBinarizedWaveform& runs = scanlines.entries[i].runs;
        // The detector's row starts hold until its next run; a copy is kept only for a repeat.
        const std::vector<Entry>* found = nullptr;
        if (repeat < 0) {
            for (const BcMicroPdf417Row& row : rowsOfAnyShape(runs)) {
                const int32_t distance = row.entries.size() >= 2 ? microPdf417RowRapDistance(row) : -1;
                if (distance < 0 || microPdf417RowIsEven(runs, row))
                    continue;
                if (microPdf417RowClustersFit(row, distance))
                    return RowsSeen::row;
                misread = true;
            }
            found = &detector_->rowStarts();
            if (repeated[i]) {
                rowStarts[i] = *found;
                found = &rowStarts[i];
            }
        } else {
            found = &rowStarts[static_cast<std::size_t>(repeat)];
        }
        // The probing scanlines run parallel: the first one's direction measures how far
        // along the rows each pattern lies.
        if (direction.x == 0.0f && direction.y == 0.0f) {
            const KbVector2<float> span = scanline->pointAt(static_cast<int>(scanline->size()) - 1) - scanline->pointAt(0);
            const float length = std::sqrt(span.x * span.x + span.y * span.y);
            if (length > 0.0f)
                direction = span * (1.0f / length);
        }
        for (const Entry& start : *found) {
            if (start.kind != Entry::leftRowAddress || start.run < 0 ||
                static_cast<std::size_t>(start.run) > runs.runCount())
                continue;
            // Alternating modules of one width, as along a 2D symbol's edge, match a row
            // address pattern on every scanline that crosses them.
            BcMicroPdf417Row pattern;
            pattern.entries.push_back(start);
            if (microPdf417RowIsEven(runs, pattern))
                continue;
            // A reversed start counts its runs from the scanline's end.
            const auto edgeRun = static_cast<std::size_t>(start.reversed ? static_cast<int32_t>(runs.runCount()) - start.run
                                                                         : start.run);
            const KbVector2<float> edge = scanline->pointAt(runs.sumOfFirstRuns(edgeRun));
            starts.push_back({order, start.reversed, edge.x * direction.x + edge.y * direction.y, start.value,
                              start.moduleWidth});
        }
    }
    return misread || microPdf417RowStartsAlign(starts) ? RowsSeen::sideOnly : RowsSeen::none;
}

const std::vector<BcMicroPdf417Row>& BcSharpMicroPDF417Reader::rowsOfAnyShape(const BcBinarizedWaveform& runs) {
    detector_->setWaveform(runs);
    detector_->setColumnIndex(-1);
    detector_->setRowHint(-1);
    detector_->setKnownReversed(false);
    detector_->run();
    return detector_->rows();
}

void BcSharpMicroPDF417Reader::rescanRows(const MicroPdf417Sides& sides, int32_t margin, const Shape& shape) {
    const int32_t first = std::max(sides.firstRow - margin, sides.lastRow - kRowAddresses + 1);
    const int32_t last = std::min(sides.lastRow + margin, first + kRowAddresses - 1);
    const int32_t rows = last - first + 1;
    const int perRow = std::clamp(kRescanScanlineCount / rows, 2, kRescanMaxPerRow);
    const KbRectangle<int> frame{0, 0, image_->width(), image_->height()};
    const int bandWidth = scanlineCollection_ ? scanlineCollection_->bandWidth() : 3;
    BcScanlineSamplingLinear sampler(image_.get(), bandWidth);
    MicroPdf417RowSampler rowSampler(sampler, bandWidth);
    // Rows under two pixels a module tall on either side have modules as narrow along
    // them at least there: sampled at whole pixels, their edges fall too coarsely.
    const auto pitch = [](KbVector2<float> step) { return std::sqrt(step.x * step.x + step.y * step.y); };
    const bool halfPixels = std::min(pitch(sides.left.step), pitch(sides.right.step)) < kHalfPixelRowPitch;
    // The far side's modules are narrower than the near side's: rows seen in perspective
    // are sampled evenly over their modules.
    const float scale = std::clamp(pitch(sides.right.step) / std::max(pitch(sides.left.step), kMinRowPitch),
                                   1 - kMaxPerspective, 1 / (1 - kMaxPerspective));
    const bool perspective = std::abs(scale - 1) > kPerspectivePitchShare;
    rowSamplings_.clear();
    // Each scanline from a point of the left side to the same row's point on the right,
    // so that it follows the row even where the rows are not parallel; a tenth of the
    // row's length beyond either side shows the quiet zones.
    std::list<BcScanline> scanlines;
    for (int32_t row = first; row <= last; ++row) {
        for (int k = 0; k < perRow; ++k) {
            const float at = static_cast<float>(row) + (static_cast<float>(k) + 0.5f) / static_cast<float>(perRow) - 0.5f;
            const KbVector2<float> start = sides.left.at(at);
            const KbVector2<float> end = sides.right.at(at);
            const KbVector2<float> beyond = (end - start) * 0.1f;
            BcScanlineSegment segment;
            if (!clipSegmentToRect({rounded(start - beyond), rounded(end + beyond)}, frame, segment))
                continue;
            MicroPdf417RowSampling sampling{start, end - start, scale};
            Waveform<unsigned char> samples;
            if (perspective)
                samples = rowSampler.samples(sampling, segment, halfPixels ? 2.0f : 1.0f);
            else if (halfPixels)
                samples = rowSampler.halfPixelSamples(segment);
            else
                sampler.sample(segment, samples);
            if (samples.size() < 2)
                continue;
            scanlines.emplace_back(samples, segment);
            if (perspective)
                rowSamplings_[&scanlines.back()] = sampling;
        }
    }
    // Rows are read the way the new scanlines run, whatever way the first ones did.
    Shape rescanShape = shape;
    rescanShape.reversed = false;
    const BinarizedScanlinesAlong binarized = binarizedScanlinesOf(std::move(scanlines), binarizers_, kMinRunCount);
    readRows(binarized.binarized, rescanShape, false);
    rowSamplings_.clear();
}

bool BcSharpMicroPDF417Reader::decodeGrid(const Shape& shape, bool& decoded) {
    decoded = false;
    bool collected = false;
    for (const MicroPdf417RowRange& rows : microPdf417RowRanges(grid_, shape.columns, shape.distance)) {
        std::vector<int32_t> codewords;
        std::vector<int32_t> erasures;
        int32_t ecCount = -1;
        if (!microPdf417CollectCodewords(grid_, shape.columns, shape.distance, rows, codewords, ecCount, erasures))
            continue;
        collected = true;
        decoder_->setSymbolValues(std::move(codewords));
        decoder_->setErasures(std::move(erasures));
        decoder_->setErrorCorrectionCount(ecCount);
        decoder_->setCompositeMode(shape.distance == kCompositeDistance);
        if (!decoder_->run())
            return false;
        if (decoder_->barcode())
            break;
    }
    if (!collected)
        return true;
    auto result = std::make_shared<BcReaderResult>(BcIResult::kKindSharp1d,
                                                   std::make_shared<BcBarcodeLocation>(*location_), decoder_->barcode());
    result->setReaderValue(decoder_->correctedCount());
    if (decoder_->barcode()) {
        decoded = true;
        MicroPdf417Sides sides;
        std::shared_ptr<BcBarcodeLocation> refined;
        if (microPdf417FitSides(sightings_, sides) && sides.lastRow > sides.firstRow) {
            const std::array<KbVector2<int>, 4> corners = sides.corners();
            refined = std::make_shared<BcBarcodeLocation>(std::vector<KbVector2<int>>(corners.begin(), corners.end()));
        } else {
            int32_t firstRow = -1;
            int32_t lastRow = -1;
            refined = gridQuadrilateral(firstRow, lastRow);
        }
        result->setStatus(refined ? RECOGNIZED_WITH_LOCATION : RECOGNIZED_WITHOUT_LOCATION);
        result->setRefinedLocation(std::move(refined));
    } else {
        result->setStatus(NEARLY_RECOGNIZED_WITH_LOCATION);
    }
    results_.push_back(std::move(result));
    return true;
}

std::shared_ptr<BcBarcodeLocation> BcSharpMicroPDF417Reader::gridQuadrilateral(int32_t& firstRow,
                                                                               int32_t& lastRow) const {
    int withFirst = 0;
    int withSecondOnly = 0;
    for (const auto& row : grid_) {
        const MicroPdf417CodewordVote* best = bestOf(row[0]);
        if (best == nullptr)
            continue;
        if (isValid(best->firstStart))
            ++withFirst;
        else if (isValid(best->secondStart))
            ++withSecondOnly;
    }
    const bool useSecond = withSecondOnly > withFirst;
    const auto startOf = [&](const MicroPdf417CodewordVote& v) { return useSecond ? v.secondStart : v.firstStart; };
    const auto rowEnds = [&](int32_t r, KbVector2<int>& start, KbVector2<int>& end) {
        for (const auto& cell : grid_[static_cast<std::size_t>(r)]) {
            const MicroPdf417CodewordVote* best = bestOf(cell);
            if (best != nullptr && isValid(startOf(*best)) && isValid(best->end)) {
                start = startOf(*best);
                end = best->end;
                return true;
            }
        }
        return false;
    };
    KbVector2<int> firstStart;
    KbVector2<int> firstEnd;
    KbVector2<int> lastStart;
    KbVector2<int> lastEnd;
    firstRow = -1;
    lastRow = -1;
    for (int32_t r = 0; r < kRowAddresses && firstRow < 0; ++r)
        if (rowEnds(r, firstStart, firstEnd))
            firstRow = r;
    for (int32_t r = kRowAddresses - 1; r >= 0 && lastRow < 0; --r)
        if (rowEnds(r, lastStart, lastEnd))
            lastRow = r;
    if (firstRow < 0 || lastRow <= firstRow)
        return nullptr;
    return std::make_shared<BcBarcodeLocation>(std::vector<KbVector2<int>>{firstStart, firstEnd, lastEnd, lastStart});
}
