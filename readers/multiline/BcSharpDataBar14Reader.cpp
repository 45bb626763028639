/*
 * Reads a two-pair barcode by voting over many scanlines. Pairs found on each binarized scanline
 * are merged by value into shared votes, and after each merge the best left and right halves are
 * tested against each other by checksum. When no scanline yields a matching set, copies of the
 * location shifted up and down add to the same votes. The set that passes becomes numbers for the
 * decoder, and its sightings, kept as start and end points, give the refined location and tell a
 * stacked code from a one-row code.
 */
#include "readers/multiline/BcSharpDataBar14Reader.h"

#include "base/KbIImage.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcReaderResult.h"
#include "readers/sharp1d/BcBinarizeWaveformHistogram.h"
#include "readers/sharp1d/BcBinarizeWaveformLocalPeaks.h"
#include "readers/sharp1d/BcBinarizedScanlineCollection.h"
#include "readers/sharp1d/BcHalfPixelScanline.h"
#include "readers/sharp1d/BcScanlineCollectionDefault.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorDataBar14.h"
#include "symbologies/decoders/BcSymbologyDecoderDataBar14.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Nine by nine finder values give 81 combinations; less the two that are not used, 79 are left,
// one for each remainder 0 to 78.
constexpr int kChecksumModulus = 79;
constexpr int kCharacterElements = 8;
constexpr int64_t kPairValueBase = 1597;
// Counts steps in each direction, so the search reads at most four shifted copies: two up and two
// down.
constexpr int kMaxShiftSteps = 2;
// Below two pixels per module a character's edges fall inside pixels, and the runs of
// whole pixels put them a module off in a way that changes with the scanline's phase.
constexpr float kFinestWholePixelModule = 2.0f;
// Pairs of modules narrower still are what noise and texture show, not codes: read at
// half-pixel steps, they only cost.
constexpr float kFinestModule = 1.25f;

// Halves go away from zero, as lround does: 2.5 becomes 3 and -0.5 becomes -1.
KbVector2<int> rounded(KbVector2<float> point) {
    return {static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y))};
}

// The first and the last point in the order of t, then x, then y.
std::pair<KbVector2<int>, KbVector2<int>> extremes(std::vector<KbVector2<int>> points,
                                                   KbVector2<float> along) {
    // With x and y as tie-breakers the outcome does not depend on the order in which the sightings
    // were gathered.
    const auto key = [&](const KbVector2<int>& p) {
        return std::make_tuple(static_cast<float>(p.x) * along.x + static_cast<float>(p.y) * along.y, p.x, p.y);
    };
    // Sorting works on the by-value copy, so the caller's points keep their order. The list must
    // not be empty, since front and back are taken from it.
    std::sort(points.begin(), points.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    return {points.front(), points.back()};
}

// Two detections with equal values count as the same pair wherever they lie, which is what lets
// votes add up across scanlines. Position, direction and module width stay out of the key.
BcSharpDataBar14Reader::PairKey keyOf(const BcDataBarPair& pair) {
    return {pair.finderValue, pair.leftValue, pair.rightValue};
}

float distance(KbVector2<int> a, KbVector2<int> b) {
    return std::hypot(static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y));
}

} // namespace

BcSharpDataBar14Reader::BcSharpDataBar14Reader(const BcActiveSymbologyManager& manager)
    : BcSharpDataBar14Reader(manager, symbologyBit(BcSymbology::databar),
                             std::make_unique<BcSharpSymbologyDetectorDataBar14>(),
                             std::make_unique<BcSymbologyDecoderDataBar14>(), kMaxShiftSteps) {}

// Takes the detector, decoder and step count from outside, so another symbology can share the
// voting and the search. Ownership of both objects passes to the reader.
BcSharpDataBar14Reader::BcSharpDataBar14Reader(const BcActiveSymbologyManager& manager, uint32_t symbology,
                                               std::unique_ptr<BcSharpSymbologyDetectorDataBar14> detector,
                                               std::unique_ptr<BcISymbologyDecoder> decoder, int maxShiftSteps)
    : BcISharpMultiScanlineSymbologyReader(manager, symbology), maxShiftSteps_(maxShiftSteps),
      detector_(std::move(detector)), decoder_(std::move(decoder)),
      halfPixelBinarizer_(true, BcBinarizeWaveformHistogram::kCloserToWhite) {
    // These two serve the shift search only, which has to binarize its own scanlines; run() gets
    // its entries already binarized.
    binarizers_.push_back(std::make_unique<BcBinarizeWaveformHistogram>(true, BcBinarizeWaveformHistogram::kCloserToWhite));
    binarizers_.push_back(std::make_unique<BcBinarizeWaveformLocalPeaks>());
}

// Defined here because unique_ptr needs complete types to delete the detector, decoder and
// binarizers, and the headers included above provide them.
BcSharpDataBar14Reader::~BcSharpDataBar14Reader() = default;

// Returns false only when the decoder fails to run. Missing input, no pairs or no matching set
// return true with results_ left empty.
bool BcSharpDataBar14Reader::run() {
    pairVotes_.clear();
    results_.clear();
    halfPixelBinarizer_.reset();
    if (!hasValidInput() || !binarizedScanlines_)
        return true;

    const bool partial = binarizedScanlines_->partial;
    // A partial run starts the cache afresh; the run on the whole collection that follows takes
    // detections from it and then drops it.
    if (partial)
        partialDetections_.clear();
    std::vector<BcDataBarSightedPair> collected;
    bool collectedAny = false;
    // True where the entry's scanline alone holds every pair of the collected set.
    const auto readsWholeCode = [&](const BinarizedScanlineCollection::Entry& entry) {
        // An entry without a scanline has no points to place sightings at. It counts as a miss and
        // so breaks a run of whole reads.
        if (entry.scanline == nullptr)
            return false;
        // The reference is used up within this call, before another detectionsOn can overwrite
        // what it refers to.
        const std::vector<BcDataBarSightedPair>& found = detectionsOn(entry.runs, *entry.scanline, partial);
        mergePairs(found, pairVotes_);
        // The votes of all scanlines so far are tested, not just this one's, so halves seen on
        // different scanlines can form a set. On failure the set collected earlier stays in place.
        if (!collectInto(collected))
            return false;
        collectedAny = true;
        return std::all_of(collected.begin(), collected.end(), [&](const BcDataBarSightedPair& pair) {
            return std::any_of(found.begin(), found.end(), [&](const BcDataBarSightedPair& seen) {
                return keyOf(seen.pair) == keyOf(pair.pair);
            });
        });
    };
    // A code of one row reads whole on scanline after scanline: the scanlines after a run of
    // such reads would only add votes to the same pairs. The location's fit needs sightings at
    // both ends of the code's height, so the rest are read from the last one up until as many
    // read it again. Rows of a stacked code never read whole on one scanline: all are read.
    const std::vector<BinarizedScanlineCollection::Entry>& entries = binarizedScanlines_->entries;
    std::size_t next = 0;
    int run = 0;
    // A single miss sets the count back to 0, so the loop stops early only after kWholeCodeRun
    // whole reads in direct succession.
    while (next < entries.size() && run < kWholeCodeRun)
        run = readsWholeCode(entries[next++]) ? run + 1 : 0;
    int below = 0;
    // Stops at `next`, so no entry is read twice; when the first loop went through all entries,
    // this one does nothing.
    for (std::size_t last = entries.size(); last > next && below < kWholeCodeRun; --last)
        below = readsWholeCode(entries[last - 1]) ? below + 1 : 0;
    if (!partial)
        partialDetections_.clear();
    // Without a single sighting the run ends here, so the shift search only ever adds to votes
    // already begun.
    if (pairVotes_.empty())
        return true;
    // A partial collection is read alone: the search of the rows beyond is left to the
    // whole collection.
    if (!collectedAny && (binarizedScanlines_->partial || !shiftSearch(collected)))
        return true;
    if (!decodeFromPairs(collected))
        return true;
    if (!decoder_->run())
        return false;

    auto result = std::make_shared<BcReaderResult>(BcIResult::kKindSharp1d,
                                                   std::make_shared<BcBarcodeLocation>(*location_), decoder_->barcode());
    // Only a recognized result gets a refined location and the stacked flag; otherwise the result
    // keeps the copied input location and is reported as nearly recognized.
    if (result->isRecognized()) {
        result->setStatus(RECOGNIZED_WITH_LOCATION);
        result->setRefinedLocation(refineLocation(collected));
        result->setReaderFlag(isStacked(collected));
    } else {
        result->setStatus(NEARLY_RECOGNIZED_WITH_LOCATION);
    }
    results_.push_back(std::move(result));
    return true;
}

// Goes through a local list because collectPairs clears its output first; a failed attempt would
// otherwise wipe the set found before.
bool BcSharpDataBar14Reader::collectInto(std::vector<BcDataBarSightedPair>& collected) {
    std::vector<BcDataBarSightedPair> pairs;
    if (!collectPairs(pairVotes_, pairs))
        return false;
    collected = std::move(pairs);
    return true;
}

void BcSharpDataBar14Reader::detectOn(const BcBinarizedWaveform& runs, const BcScanline& scanline,
                                      std::vector<BcDataBarSightedPair>& found) {
    detector_->detect(runs, -1);
    const std::vector<BcDataBarPair>& pairs = detector_->result().pairs;
    // One pair in the range is enough to read the whole scanline again. A module of 1.6 pixels
    // triggers it; 1.1 and 2.0 do not.
    const bool fine = std::any_of(pairs.begin(), pairs.end(), [](const BcDataBarPair& pair) {
        return pair.moduleWidth >= kFinestModule && pair.moduleWidth < kFinestWholePixelModule;
    });
    if (fine && detectAtHalfPixelSteps(scanline, found))
        return;
    // Each sighting is stored as two points, start then end. The merging of votes and isStacked
    // rely on this alternation.
    for (const BcDataBarPair& pair : pairs)
        found.push_back({pair, {rounded(scanline.pointAt(pair.startPixel)), rounded(scanline.pointAt(pair.endPixel))}});
}

// Reads the scanline again from samples half a pixel apart. Returns true only if pairs were found,
// in which case they replace the whole-pixel ones instead of adding to them.
bool BcSharpDataBar14Reader::detectAtHalfPixelSteps(const BcScanline& scanline,
                                                    std::vector<BcDataBarSightedPair>& found) {
    const BcScanline half = halfPixelScanline(scanline);
    BcBinarizedWaveform runs;
    if (!halfPixelBinarizer_.binarizeHalfPixelSteps(half.samples(), runs) || runs.runCount() < kMinRunCount)
        return false;
    detector_->detect(runs, -1);
    const std::vector<BcDataBarPair>& pairs = detector_->result().pairs;
    // The pixel indices now count half-pixel steps, so they must be turned into image points by
    // `half`; the original scanline would place them wrongly.
    for (const BcDataBarPair& pair : pairs)
        found.push_back({pair, {rounded(half.pointAt(pair.startPixel)), rounded(half.pointAt(pair.endPixel))}});
    return !pairs.empty();
}

// The result is valid only until the next call, which refills detections_ or may grow the cache.
const std::vector<BcDataBarSightedPair>&
BcSharpDataBar14Reader::detectionsOn(const BcBinarizedWaveform& runs, const BcScanline& scanline, bool partial) {
    // The detector reads the runs (and, where modules are fine, the samples of the same
    // frame's scanline), and the sightings take the scanline's end points and length:
    // entries equal in these have equal detections.
    const auto sameEntry = [&](const EntryDetections& kept) {
        return kept.start == scanline.start() && kept.end == scanline.end() && kept.size == scanline.size() &&
               kept.runs.firstRunIsWhite() == runs.firstRunIsWhite() && kept.runs.runs() == runs.runs();
    };
    if (!partial) {
        const auto kept = std::find_if(partialDetections_.begin(), partialDetections_.end(), sameEntry);
        if (kept != partialDetections_.end())
            return kept->found;
    }
    // The entry is stored before detection so that its own list can be filled in place; its key is
    // a copy of the runs and the scanline's ends and size.
    if (partial)
        partialDetections_.push_back({runs, scanline.start(), scanline.end(), scanline.size(), {}});
    std::vector<BcDataBarSightedPair>& found = partial ? partialDetections_.back().found : detections_;
    found.clear();
    detectOn(runs, scanline, found);
    return found;
}

void BcSharpDataBar14Reader::mergePairs(const std::vector<BcDataBarSightedPair>& detections, PairVotes& votes) {
    // A sighting already counted is the same samples again: the scanline read by another
    // binarizer, or scanlines moved off the image onto its border row. Counted twice, one
    // look at noise would pass for two agreeing scanlines.
    const auto alreadySeen = [](const BcDataBarSightedPair& counted, const BcDataBarSightedPair& detection) {
        // Steps by two to compare whole sightings: both end points must match, so a neighbouring
        // scanline that shares just one of them still counts as new.
        for (std::size_t i = 0; i + 1 < counted.sightings.size(); i += 2)
            if (std::equal(detection.sightings.begin(), detection.sightings.end(), counted.sightings.begin() + i,
                           counted.sightings.begin() + i + 2))
                return true;
        return false;
    };
    for (const BcDataBarSightedPair& detection : detections) {
        // A first sighting enters with the votes it carries from the detector; each later one that
        // is new adds one vote and its two points.
        const auto [entry, inserted] = votes.try_emplace(keyOf(detection.pair), detection);
        if (inserted || alreadySeen(entry->second, detection))
            continue;
        ++entry->second.pair.votes;
        entry->second.sightings.insert(entry->second.sightings.end(), detection.sightings.begin(),
                                       detection.sightings.end());
    }
}

// Looks for the missing half above and below the location, for instance the other row of a stacked
// code. Votes from run() are kept, so one half may come from there and the other from a shifted
// copy.
bool BcSharpDataBar14Reader::shiftSearch(std::vector<BcDataBarSightedPair>& collected) {
    const BcBarcodeLocation& base = scanlineCollection_ ? *scanlineCollection_->location() : *location_;
    const KbVector2<int> top = {(base.corner(0).x + base.corner(1).x) / 2, (base.corner(0).y + base.corner(1).y) / 2};
    const KbVector2<int> bottom = {(base.corner(2).x + base.corner(3).x) / 2, (base.corner(2).y + base.corner(3).y) / 2};
    // One step is the full height of the location: with top (100, 20) and bottom (100, 60) it is
    // (0, -40), so the upper copy lands directly above the original.
    const KbVector2<int> step = top - bottom;

    BcBarcodeLocation upper = base;
    BcBarcodeLocation lower = base;
    int up = maxShiftSteps_;
    int down = maxShiftSteps_;
    // Moves the copy one step and reads it; a step with few detections ends its direction,
    // and so does one that moves the copy's centre beyond the image: half its scanlines or
    // more would sample the border row again, which gives no new votes.
    const auto advance = [&](BcBarcodeLocation& copy, KbVector2<int> by, int& remaining) {
        // The copy is changed in place, so a second step in the same direction starts from where
        // the first one ended.
        for (std::size_t corner = 0; corner < 4; ++corner)
            copy.setCorner(corner, copy.corner(corner) + by);
        const KbVector2<int> centre = copy.getCenter();
        if (centre.x < 0 || centre.y < 0 || centre.x >= image_->width() || centre.y >= image_->height()) {
            remaining = 0;
            return false;
        }
        int found = 0;
        if (readShiftedLocation(copy, found, collected))
            return true;
        remaining = found < kMinPairsPerShift ? 0 : remaining - 1;
        return false;
    };
    // Directions alternate, upper first, so the nearest rows on both sides are read before those
    // farther away. When one direction ends, the other uses up its remaining steps alone.
    while (down > 0) {
        if (up > 0 && advance(upper, step, up))
            return true;
        if (advance(lower, KbVector2<int>{0, 0} - step, down))
            return true;
    }
    while (up > 0)
        if (advance(upper, step, up))
            return true;
    return false;
}

bool BcSharpDataBar14Reader::readShiftedLocation(const BcBarcodeLocation& shifted, int& found,
                                                 std::vector<BcDataBarSightedPair>& collected) {
    // Counts every detection, even a repeated one that mergePairs gives no vote; the caller
    // compares it with kMinPairsPerShift to decide whether to go on in this direction.
    found = 0;
    const int bandWidth = scanlineCollection_ ? scanlineCollection_->bandWidth() : 3;
    const BcScanlineCollectionDefault collection(image_, std::make_shared<BcBarcodeLocation>(shifted), direction_,
                                                 kShiftScanlineCount, bandWidth);
    for (const std::unique_ptr<BcIBinarizeWaveform>& binarizer : binarizers_) {
        // The binarizer is reused for each shifted copy, so it is reset before a new set of
        // scanlines.
        binarizer->reset();
        for (const BcScanline& scanline : collection.scanlines()) {
            BcBinarizedWaveform runs;
            if (!binarizer->binarize(scanline.samples(), runs) || runs.runCount() < kMinRunCount)
                continue;
            std::vector<BcDataBarSightedPair> detections;
            detectOn(runs, scanline, detections);
            found += static_cast<int>(detections.size());
            mergePairs(detections, pairVotes_);
            // Tested after each scanline, so the search ends at the first one that completes a
            // matching set, with the remaining scanlines and binarizer left out.
            if (collectInto(collected))
                return true;
        }
    }
    return false;
}

// Picks the left and right half with the most votes and accepts them only if they agree with each
// other. Only these two are tried: if they fail, no runner-up is tested until the votes change.
bool BcSharpDataBar14Reader::collectPairs(const PairVotes& votes, std::vector<BcDataBarSightedPair>& pairs) const {
    pairs.clear();
    const BcDataBarSightedPair* left = nullptr;
    const BcDataBarSightedPair* right = nullptr;
    // An empty candidate counts one vote, so a pair needs more to take its place.
    const auto votesOf = [](const BcDataBarSightedPair* candidate) { return candidate ? candidate->pair.votes : 1; };
    for (const auto& [key, entry] : votes) {
        if (entry.pair.votes < kMinPairVotes)
            continue;
        // A reference to the pointer, so the assignment below updates the chosen side. The
        // comparison is strict, so a tie keeps the entry met first.
        const BcDataBarSightedPair*& candidate = entry.isLeftHalf() ? left : right;
        if (entry.pair.votes > votesOf(candidate))
            candidate = &entry;
    }
    if (left == nullptr || right == nullptr)
        return false;
    const auto complete = [](const BcDataBarPair& pair) {
        return pair.leftValue >= 0 && (!pair.hasRight || pair.rightValue >= 0);
    };
    if (!complete(left->pair) || !complete(right->pair))
        return false;
    const int32_t leftFinder = left->pair.finderValue;
    const int32_t rightFinder = right->pair.finderValue;
    // These would be numbers 8 and 72 in the finder numbering below, which the adjusted checksum
    // skips, so they can be turned down before computing it.
    if ((leftFinder == 0 && rightFinder == 8) || (leftFinder == 8 && rightFinder == 0))
        return false;
    if (left->pair.forward == right->pair.forward)
        return false;
    int checksum = computeChecksum(left->pair, right->pair);
    if (checksum < 0)
        return false;
    // The finder combinations (0, 8) and (8, 0) are not used, so checksums skip them.
    if (checksum > 7)
        ++checksum;
    if (checksum > 71)
        ++checksum;
    // The number is split in base 9 into left and right finder. A sum of 8 becomes 9 and needs
    // finders 1 and 0; 71 becomes 72, then 73, and needs 8 and 1; 78 becomes 80 and needs 8 and 8.
    if (checksum / 9 != leftFinder || checksum % 9 != rightFinder)
        return false;
    // Left comes first; decodeFromPairs and isStacked depend on this order.
    pairs = {*left, *right};
    return true;
}

// Weighted sum of the element widths modulo 79, with weights that are powers of 3. The weight runs
// on across all four characters, so their order matters. Returns -1 when a character does not have
// exactly eight widths.
int BcSharpDataBar14Reader::computeChecksum(const BcDataBarPair& left, const BcDataBarPair& right) {
    const std::array<const std::vector<int32_t>*, 4> widths = {&left.leftWidths, &left.rightWidths, &right.leftWidths,
                                                               &right.rightWidths};
    int sum = 0;
    int weight = 1;
    for (const std::vector<int32_t>* character : widths) {
        if (character->size() != kCharacterElements)
            return -1;
        for (const int32_t width : *character) {
            // Widths starting 1, 2, 3 give 1 + 6 + 27 = 34. The fifth weight is 81 modulo 79,
            // which is 2; reducing at each step keeps the numbers small.
            sum = (sum + width * weight) % kChecksumModulus;
            weight = weight * 3 % kChecksumModulus;
        }
    }
    return sum;
}

bool BcSharpDataBar14Reader::decodeFromPairs(const std::vector<BcDataBarSightedPair>& pairs) {
    if (pairs.size() != 2)
        return false;
    std::vector<int32_t> values;
    std::vector<uint64_t> pairValues;
    for (const BcDataBarSightedPair& sighted : pairs) {
        // Joins the two characters of a pair into one number: left 2 and right 5 give 2 * 1597 + 5
        // = 3199. The product is taken in 64 bits before it is narrowed for the symbol values.
        const int64_t value = int64_t{sighted.pair.leftValue} * kPairValueBase + sighted.pair.rightValue;
        values.push_back(static_cast<int32_t>(value));
        pairValues.push_back(static_cast<uint64_t>(value));
    }
    decoder_->setSymbolValues(std::move(values));
    decoder_->setPairValues(std::move(pairValues));
    return true;
}

// Fits a copy of the location to the sightings of the accepted pairs; location_ itself stays as it
// was.
std::shared_ptr<BcBarcodeLocation>
BcSharpDataBar14Reader::refineLocation(const std::vector<BcDataBarSightedPair>& pairs) const {
    auto refined = std::make_shared<BcBarcodeLocation>(*location_);
    std::vector<KbVector2<int>> points;
    for (const BcDataBarSightedPair& pair : pairs)
        points.insert(points.end(), pair.sightings.begin(), pair.sightings.end());
    if (points.empty())
        return refined;
    // Taken once before the corners move, so both fits use the direction of the original location.
    const KbVector2<float> d = refined->getDirection();
    const auto [start, end] = extremes(points, d);
    refined->setStartAndEnd(start, end);
    // The direction turned by a quarter: for (1, 0) it is (0, 1), so the smallest y comes out as
    // top and the largest as bottom.
    const auto [top, bottom] = extremes(points, KbVector2<float>{-d.y, d.x});
    refined->setTopAndBottom(top, bottom);
    return refined;
}

// Compares the gap from the end of one pair to the start of the next with the mean pair length. In
// one row the gap is small; in stacked rows the next start lies back near the beginning, about a
// pair length away.
bool BcSharpDataBar14Reader::isStacked(const std::vector<BcDataBarSightedPair>& pairs) {
    if (pairs.size() < 2)
        return false;
    std::vector<KbVector2<int>> starts;
    std::vector<KbVector2<int>> ends;
    for (const BcDataBarSightedPair& pair : pairs) {
        KbVector2<int> startSum{};
        KbVector2<int> endSum{};
        for (std::size_t i = 0; i < pair.sightings.size(); ++i) {
            KbVector2<int>& sum = i % 2 == 0 ? startSum : endSum;
            sum = sum + pair.sightings[i];
        }
        // At least 1, so a pair without sightings does not divide by zero.
        const int count = std::max<int>(1, static_cast<int>(pair.sightings.size() / 2));
        starts.push_back({startSum.x / count, startSum.y / count});
        ends.push_back({endSum.x / count, endSum.y / count});
    }
    float gap = 0.0f;
    for (std::size_t j = 1; j < pairs.size(); ++j)
        gap += distance(ends[j - 1], starts[j]);
    gap /= static_cast<float>(pairs.size() - 1);
    float length = 0.0f;
    for (std::size_t j = 0; j < pairs.size(); ++j)
        length += distance(starts[j], ends[j]);
    length /= static_cast<float>(pairs.size());
    // Ends at (110, 20) and a next start at (10, 40) are about 102 apart; with pairs 100 long the
    // ratio is 1.02, so stacked. A gap of 2 gives 0.02, so one row. Zero length is never stacked.
    return length > 0.0f && gap / length > 0.5f;
}
