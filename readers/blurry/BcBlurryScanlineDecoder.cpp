/*
 * Turns one scanline profile into a barcode through nested attempts. Pairs of rough candidates are
 * refined to edges per symbology, the crop between them is resampled for each symbol count that
 * fits, and the best-ranked blur levels are matched against their pattern tables and
 * reconstructed. The first barcode that passes the filters ends the search. The outcome is filled
 * along the way, so it can carry values from attempts that failed. The stage decoder is shared by
 * the attempts, and reconstruct reads the refined edges it holds at that moment, so it must run
 * before the next decode.
 */
#include "readers/blurry/BcBlurryScanlineDecoder.h"

#include "readers/blurry/BcBlurryDebugRecorder.h"
#include "readers/blurry/BcBlurrySymbologyGeometry.h"
#include "readers/blurry/BcFineLocalization.h"
#include "readers/blurry/BcIPatternTableSource.h"
#include "readers/blurry/BcQuietZoneCheck.h"
#include "readers/blurry/BcResampleByteVector.h"

#include <algorithm>
#include <cmath>

namespace {

// Blur levels a crop is decoded at, best fitting first.
constexpr size_t levelsTried = 2;
constexpr float minimumModuleSamples = 1.0f;

// Position p among n samples becomes n - p - 1: with 100 samples, 10 becomes 89 and 99 becomes 0.
// Flags and list order are kept.
std::vector<BcBlurryCandidate> mirrored(const std::vector<BcBlurryCandidate>& candidates, int32_t samples) {
    std::vector<BcBlurryCandidate> out;
    for (const BcBlurryCandidate& candidate : candidates)
        out.push_back({samples - candidate.position - 1, candidate.flag});
    return out;
}

}  // namespace

std::shared_ptr<BcIBarcode> BcBlurryScanlineDecoder::decodeScanline(
    const Waveform<unsigned char>& samples, bool reversed, const std::vector<BcBlurryCandidate>& starts,
    const std::vector<BcBlurryCandidate>& ends, const std::vector<const BcBlurrySymbologyGeometry*>& symbologies,
    BcBlurryScanlineOutcome& outcome) {
    const auto count = static_cast<int32_t>(samples.size());
    if (count < 2)
        return nullptr;
    // Reversal also swaps the roles, because the unreversed end is met first. With 100 samples, a
    // start at 10 and an end at 80 become a start at 19 and an end at 89. The samples are not
    // turned round here, so they must arrive in reversed order already.
    const std::vector<BcBlurryCandidate> first = reversed ? mirrored(ends, count) : starts;
    const std::vector<BcBlurryCandidate> last = reversed ? mirrored(starts, count) : ends;
    const BcFineLocalizationAllSymbologies fine(symbologies);
    for (const BcBlurryCandidate& s : first) {
        for (const BcBlurryCandidate& e : last) {
            // With the default span of 6, positions 20 and 25 are skipped while 20 and 26 are
            // tried. A positive span also drops pairs whose end lies before their start.
            if (e.position - s.position < options.minStartEndSpan)
                continue;
            for (const BcBlurrySegmentResult& record :
                 fine.localize(samples, {s.position, s.flag}, {e.position, e.flag})) {
                // A record needs an edge on both sides, and a negative position counts as none.
                // The flag and level then speak of this record, not of those before it.
                if (record.startCandidates.empty() || record.endCandidates.empty() ||
                    record.startCandidates.front().first < 0 || record.endCandidates.front().first < 0) {
                    outcome.startEndFound = false;
                    outcome.level = -1;
                    continue;
                }
                const int32_t a = record.startCandidates.front().first;
                const int32_t b = record.endCandidates.front().first;
                if (b < a)
                    continue;
                // Gives up the whole scanline, not just this record; below this point b is a valid
                // sample index.
                if (b >= count)
                    return nullptr;
                outcome.startEndFound = true;
                // The crop is half open: edges 30 and 130 give the 100 samples 30 to 129.
                KbVector<unsigned char> crop(static_cast<size_t>(b - a));
                std::copy_n(samples.data() + a, b - a, crop.data());
                // The cast relies on the record pointing back to one of the geometries that fine
                // was constructed with.
                const auto* symbology = static_cast<const BcBlurrySymbologyGeometry*>(record.symbology);
                if (auto barcode = decodeSegment(crop, *symbology, samples, a, b, outcome)) {
                    // These are the rough candidates rather than the refined edges, counted in the
                    // order of the samples passed in; for a reversed scanline they are therefore
                    // mirrored positions.
                    outcome.startSample = s.position;
                    outcome.endSample = e.position;
                    return barcode;
                }
            }
        }
    }
    // A rejected attempt may have left its level in the outcome; a scanline without a barcode
    // reports -1.
    outcome.level = -1;
    return nullptr;
}

std::shared_ptr<BcIBarcode> BcBlurryScanlineDecoder::decodeSegment(const KbVector<unsigned char>& crop,
                                                                   const BcBlurrySymbologyGeometry& symbology,
                                                                   const Waveform<unsigned char>& fullWaveform,
                                                                   int32_t startEdge, int32_t endEdge,
                                                                   BcBlurryScanlineOutcome& outcome) {
    // A code too long for the dark runs its located ends enclose would fail the same count
    // after matching: leaving it out first spares the matching on textures and 2D codes.
    const int32_t runs = options.falsePositiveFilter ? darkRuns(fullWaveform, startEdge, endEdge) : 0;
    // The first count that yields a barcode wins, so the geometry's order decides between counts
    // that would both reconstruct.
    for (const uint16_t count : symbology.admissibleSymbolIndices()) {
        if (!symbology.fitsWaveform(static_cast<int32_t>(crop.size()), count))
            continue;
        // This count uses the located ends; reconstruct repeats the test on the refined ends,
        // which can enclose a different number of runs. With the filter off, runs is 0 and is not
        // compared.
        if (options.falsePositiveFilter && runs < symbology.minimumDarkRuns(count))
            continue;
        // Each symbol count has its own total of samples, so resampling starts from a fresh copy
        // of the crop. Reusing the previous count's result would add up interpolation errors.
        KbVector<unsigned char> resampled(crop);
        resampleByteVector(resampled, static_cast<size_t>(symbology.totalSamples(count)));
        if (auto barcode = decodeWithSymbolCount(resampled, symbology, count, fullWaveform, startEdge, endEdge, outcome))
            return barcode;
    }
    return nullptr;
}

std::shared_ptr<BcIBarcode> BcBlurryScanlineDecoder::decodeWithSymbolCount(
    const KbVector<unsigned char>& resampled, const BcBlurrySymbologyGeometry& symbology, int32_t symbolCount,
    const Waveform<unsigned char>& fullWaveform, int32_t startEdge, int32_t endEdge,
    BcBlurryScanlineOutcome& outcome) {
    // The stage decoder has its own copy of the flag; setting it on each call lets a changed
    // option take effect with the next decode.
    stages_.falsePositiveFilter = options.falsePositiveFilter;
    // The probe position tells the blur level only roughly: the runner-up level gets its own
    // attempt. The fine matcher can take a guard-like run of bars inside a blurred code for
    // the code's edge and move an end by modules: the ends as located get their own attempt.
    const std::vector<int32_t> levels = stages_.rankBlurLevels(symbology, resampled, symbolCount);
    const auto reconstruction = this->reconstruction(symbology);
    // At most two levels are tried, or fewer when the ranking is shorter; an empty ranking skips
    // the loop and gives no barcode.
    const size_t tried = std::min(levels.size(), levelsTried);
    const bool recording = BcBlurryDebugRecorder::isRecording(static_cast<int32_t>(symbology.getSymbology()));
    for (size_t rank = 0; rank < tried; ++rank) {
        const int32_t level = levels[rank];
        const auto table = source_.getTable(symbology.getSymbology(), level);
        // A level without a table still uses up its attempt: no third level moves up in its place.
        if (!table)
            continue;
        // Matching stops at the first position that leaves the code no chance to reconstruct.
        const auto viable = [&](const BcBlurryMatchLists& lists, size_t positions) {
            return reconstruction->mayReconstruct(lists, positions, *table, symbology.maxMatchDistance(),
                                                  options.falsePositiveFilter);
        };
        BcBlurryMatchLists lists =
            stages_.decode(symbology, symbolCount, fullWaveform, startEdge, endEdge, level, BcCodeEnds::refined, viable);
        if (recording)
            BcBlurryDebugRecorder::recordStage(level, static_cast<int32_t>(rank), static_cast<int32_t>(tried));
        if (auto barcode = reconstruct(*reconstruction, lists, level, symbology, symbolCount, fullWaveform, outcome))
            return barcode;
        // When refinement left both ends where they were, a second attempt would cover the same
        // span. If 40 and 240 were refined to 40 and 236, the located ends are still tried.
        if (stages_.refinedStart() == startEdge && stages_.refinedEnd() == endEdge)
            continue;
        lists = stages_.decode(symbology, symbolCount, fullWaveform, startEdge, endEdge, level, BcCodeEnds::located,
                               viable);
        if (recording)
            BcBlurryDebugRecorder::recordStage(level, static_cast<int32_t>(rank), static_cast<int32_t>(tried));
        if (auto barcode = reconstruct(*reconstruction, lists, level, symbology, symbolCount, fullWaveform, outcome))
            return barcode;
    }
    return nullptr;
}

std::shared_ptr<BcIReconstructionFromMatches> BcBlurryScanlineDecoder::reconstruction(
    const BcBlurrySymbologyGeometry& symbology) const {
    auto reconstruction = createReconstruction(symbology.getSymbology(), manager_);
    reconstruction->overlapCheck = options.overlapCheck;
    // The threshold is a percentage of the base limit: 100 keeps it and 50 halves it. Rounding
    // goes to the nearest integer, so 7.5 becomes 8 instead of being cut to 7.
    reconstruction->blurWidthLimit = static_cast<int32_t>(
        std::lround(BcIReconstructionFromMatches::baseBlurWidthLimit * options.acceptanceThreshold / 100.0));
    return reconstruction;
}

std::shared_ptr<BcIBarcode> BcBlurryScanlineDecoder::reconstruct(const BcIReconstructionFromMatches& reconstruction,
                                                                 const BcBlurryMatchLists& lists, int32_t level,
                                                                 const BcBlurrySymbologyGeometry& symbology,
                                                                 int32_t symbolCount,
                                                                 const Waveform<unsigned char>& fullWaveform,
                                                                 BcBlurryScanlineOutcome& outcome) {
    // Returning before the level is set leaves the outcome of an earlier attempt untouched.
    if (lists.empty())
        return nullptr;
    outcome.level = level;
    // The local pointer holds the table while the reconstruction works with the raw one.
    const auto table = source_.getTable(symbology.getSymbology(), level);
    auto barcode = reconstruction.reconstruct(lists, table.get(), symbolCount, &symbology, options.falsePositiveFilter);
    if (!barcode)
        return nullptr;
    // Scanline samples per module: the refined width divided by the number of modules, which is
    // totalSamples over samplesPerModule. A width of 190 with 8 samples per module and a total of
    // 760 gives 190 * 8 / 760 = 2.
    const float moduleSamples = static_cast<float>(stages_.refinedEnd() - stages_.refinedStart()) *
                                static_cast<float>(symbology.samplesPerModule()) /
                                static_cast<float>(symbology.totalSamples(symbolCount));
    // A module narrower than a sample is finer than the camera resolves: a code fitted at that
    // scale reads noise or a neighbouring symbol's modules.
    if (options.falsePositiveFilter && moduleSamples < minimumModuleSamples)
        return nullptr;
    if (options.falsePositiveFilter &&
        !hasQuietZones(fullWaveform, stages_.refinedStart(), stages_.refinedEnd(), moduleSamples))
        return nullptr;
    // A regular texture offers many windows, and MSI Plessey's single check digit or ITF
    // without one lets a code fitted over its stripes pass.
    if (options.falsePositiveFilter &&
        darkRuns(fullWaveform, stages_.refinedStart(), stages_.refinedEnd()) < symbology.minimumDarkRuns(symbolCount))
        return nullptr;
    // Records are appended below, so entries of an earlier attempt must go first.
    outcome.records.clear();
    for (size_t j = 0; j < lists.size(); ++j) {
        const auto& list = lists[j];
        // A position without matches has no first entry to read, and the barcode is rejected even
        // though it reconstructed.
        if (list.empty())
            return nullptr;
        BcBlurrySymbolMatch record;
        record.idx = static_cast<int32_t>(j);
        // The first entry is taken as the position's best match, so the lists must be ordered best
        // first.
        record.rowIndex = list[0].rowIndex;
        record.cnf = list[0].distance;
        record.off = list[0].shift;
        // The lead over the runner-up: distances 120 and 150 give 30, and a larger value means a
        // clearer choice. A lone match has no runner-up and gets -1.
        record.dist = list.size() > 1 ? list[1].distance - list[0].distance : -1;
        record.waveformScore = list[0].waveformScore;
        record.derivativeScore = list[0].derivativeScore;
        record.blurWidth = list[0].blurWidth;
        outcome.records.push_back(record);
    }
    return barcode;
}
