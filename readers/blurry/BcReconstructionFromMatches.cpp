/*
 * Turns the ranked pattern matches of a blurred code's positions into a barcode, or null when they
 * don't fit together. reconstruct() takes the first match of each position, collects symbol values
 * from the table rows, decodes them and, if asked, applies a quality gate. The gate condenses the
 * matches into statistics, which a subclass per symbology compares with limits that mostly tighten
 * as the blur grows. mayReconstruct() runs cheaper tests on the leading positions, so that a
 * hopeless candidate can be dropped early. The findBestPath() functions instead search several
 * candidates per position for the cheapest chain of overlapping rows.
 */
#include "readers/blurry/BcReconstructionFromMatches.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcChecksumType.h"
#include "engine/BcSymbology.h"
#include "engine/BcSymbologyExtensions.h"
#include "readers/blurry/BcBlurrySymbologyGeometry.h"
#include "readers/blurry/BcPatternTable.h"
#include "symbologies/checksums/BcChecksumMod10.h"
#include "symbologies/checksums/BcChecksumMod43.h"
#include "symbologies/decoders/BcSymbologyDecoderCode128.h"
#include "symbologies/decoders/BcSymbologyDecoderCode39.h"
#include "symbologies/decoders/BcSymbologyDecoderCode93.h"
#include "symbologies/decoders/BcSymbologyDecoderEAN13UPCA.h"
#include "symbologies/decoders/BcSymbologyDecoderEAN8.h"
#include "symbologies/decoders/BcSymbologyDecoderITF.h"
#include "symbologies/decoders/BcSymbologyDecoderMSIPlessey.h"
#include "symbologies/decoders/BcSymbologyDecoderUPCE.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>

namespace {

using Values = std::vector<int32_t>;

// The row the path chooses at a position; null where it chooses none or one outside the table.
const BcPatternRow* chosenRow(const BcBlurryMatchLists& matches, const BcPatternTable& table, const BcMatchPath& path,
                              size_t position) {
    // bestChain() leaves -1 in a path where it found no chain, so the sign is tested before the
    // cast, which would turn -1 into a huge index.
    if (position >= matches.size() || path[position] < 0 ||
        static_cast<size_t>(path[position]) >= matches[position].size())
        return nullptr;
    const int32_t row = matches[position][static_cast<size_t>(path[position])].rowIndex;
    if (row < 0 || static_cast<size_t>(row) >= table.rows().size())
        return nullptr;
    return &table.rows()[static_cast<size_t>(row)];
}

// The best match of every one of the leading positions.
BcMatchPath bestMatches(size_t positions) { return BcMatchPath(positions, 0); }

// A decoder that reports failure yields null even if it holds a barcode; the EAN-13/UPC-A class
// below doesn't go through here because it judges by the barcode alone.
std::shared_ptr<BcIBarcode> runDecoder(BcISymbologyDecoder& decoder, Values values) {
    decoder.setSymbolValues(std::move(values));
    if (!decoder.run())
        return nullptr;
    return decoder.barcode();
}

// Settings lookups of one symbology.
class SettingsView {
public:
    // The view keeps the pointer it is given, so the settings must outlive it. A symbology without
    // settings reads as having each extension and checksum switched off.
    SettingsView(const BcActiveSymbologyManager& manager, BcSymbology symbology)
        : settings_(manager.findSymbologySettings(symbology)) {}
    bool extension(std::string_view name) const { return settings_ != nullptr && settings_->isExtensionEnabled(name); }
    bool checksum(BcChecksumType type) const {
        return settings_ != nullptr && settings_->checksums().values().count(static_cast<int32_t>(type)) > 0;
    }
    // Zero stands for no checksum, whether the settings are absent or their set is empty.
    int32_t smallestChecksum() const {
        if (settings_ == nullptr || settings_->checksums().values().empty())
            return 0;
        return static_cast<int32_t>(*settings_->checksums().values().begin());
    }

private:
    const BcBarcodeSymbologySettings* settings_;
};

// A negative gap means that no position had a runner-up. The cast makes it a huge number (-1
// becomes 4294967295), so a code without rivals passes whatever the limit.
bool gapAbove(const BcMatchStatistics& s, uint32_t limit) { return static_cast<uint32_t>(s.minRunnerUpGap) > limit; }

// Checks made after a symbology's own gate has accepted, for the symbologies whose gate let
// wrong texts through.

// A code whose rows fit this badly on average was more often a misread (a substituted
// character, a textured background taken for bars) than a real code. The heavier the blur of
// the level, the smoother its rows and the more easily anything fits them, so the bound tightens.
struct MeanDistanceBound {
    int32_t fromBlurWidth;
    int32_t maxMeanDistance;
};
// The first entry whose width is reached decides, so the entries must run from the widest blur
// down. A width of 22 gives 330 and a width of 12 gives 380.
constexpr MeanDistanceBound meanDistanceBounds[] = {{20, 330}, {0, 380}};

bool fitsWellOnAverage(const BcMatchStatistics& s) {
    for (const MeanDistanceBound& bound : meanDistanceBounds)
        if (s.blurWidth >= bound.fromBlurWidth)
            return s.meanDistance <= bound.maxMeanDistance;
    // Reached with a negative blur width, which matches no entry; the mildest bound, the last one,
    // then applies.
    return s.meanDistance <= meanDistanceBounds[std::size(meanDistanceBounds) - 1].maxMeanDistance;
}

// Code 39 carries no check character of its own: at blur widths from this one on, where
// neighbouring characters blur into each other, it is read only with Mod 43 enabled.
constexpr int32_t code39UncheckedBlurLimit = 24;

// The last position of a code read with too few or too many symbols matches its stop pattern
// badly: its distance must stay within twice the mean of the other positions.
bool lastPositionInLine(const BcMatchStatistics& s, int32_t last, int32_t n) {
    // n times the mean restores the sum of distances, up to rounding, so n has to be the number of
    // positions behind the mean. With n = 5 and a mean of 200, a last distance of 300 leaves (1000
    // - 300) / 4 = 175 for the others and passes against 350; one of 400 leaves 150 and fails
    // against 300. A single position has nothing to be compared with and is refused, which also
    // avoids dividing by zero.
    return n >= 2 && last <= 2 * ((n * s.meanDistance - last) / (n - 1));
}

class BcReconstructionFromMatchesCode128 : public BcIReconstructionFromMatches {
public:
    explicit BcReconstructionFromMatchesCode128(const BcActiveSymbologyManager& manager)
        : settings_(manager, BcSymbology::code128) {}

protected:
    std::shared_ptr<BcIBarcode> decode(const Values& values) const override {
        BcSymbologyDecoderCode128 decoder(settings_.extension(kExtensionStripLeadingFnc1),
                                          settings_.extension(kExtensionDebugControlCharacters));
        return runDecoder(decoder, values);
    }
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t, int32_t m) const override {
        const int32_t w = s.blurWidth;
        // Up to a blur width of 10 the worst distance alone decides; from 11 to 20 the mean may
        // reach 1250, and above that 750.
        return s.maxDistance <= m && (w <= 10 || (s.meanDistance <= 1250 && (w <= 20 || s.meanDistance <= 750)));
    }

private:
    SettingsView settings_;
};

class BcReconstructionFromMatchesCode39 : public BcIReconstructionFromMatches {
public:
    explicit BcReconstructionFromMatchesCode39(const BcActiveSymbologyManager& manager)
        : settings_(manager, BcSymbology::code39) {}

protected:
    std::shared_ptr<BcIBarcode> decode(const Values& values) const override {
        // Mod 43 is verified on the raw symbol values, before the decoder turns them into text
        // and, with full ASCII on, may merge characters.
        if (settings_.checksum(BcChecksumType::mod43) && !BcChecksumMod43().verify(values))
            return nullptr;
        BcSymbologyDecoderCode39 decoder;
        decoder.setFullAscii(settings_.extension(kExtensionFullAscii));
        return runDecoder(decoder, values);
    }
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t, int32_t m) const override {
        const int32_t w = s.blurWidth;
        const int32_t max = s.maxDistance;
        // Each clause starts to bind at its own blur width, and those already binding stay in
        // force. At a width of 32, for example, the worst distance may be 350 at most and the
        // smallest runner-up gap must be at least 20, while the derivative score is not yet looked
        // at.
        return max <= m && s.meanDistance <= 1300 && (w < 16 || max <= 800) && (w < 31 || max <= 350) &&
               (w < 41 || max <= 180) && (w < 35 || s.maxDerivativeScore <= 800) && (w < 26 || gapAbove(s, 19));
    }
    bool passesAddedChecks(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t) const override {
        // Both this and accepts() must hold in the quality gate, so the tighter mean bound of 330
        // or 380 is the one that counts there, not the 1300 above.
        return fitsWellOnAverage(s) &&
               (s.blurWidth < code39UncheckedBlurLimit || settings_.checksum(BcChecksumType::mod43));
    }

private:
    SettingsView settings_;
};

class BcReconstructionFromMatchesCode93 : public BcIReconstructionFromMatches {
protected:
    std::shared_ptr<BcIBarcode> decode(const Values& values) const override {
        BcSymbologyDecoderCode93 decoder;
        return runDecoder(decoder, values);
    }
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t, int32_t m) const override {
        return s.maxDistance <= m && (s.blurWidth < 26 || s.meanDistance <= 600);
    }
};

class BcReconstructionFromMatchesITF : public BcIReconstructionFromMatches {
public:
    explicit BcReconstructionFromMatchesITF(const BcActiveSymbologyManager& manager)
        : settings_(manager, BcSymbology::itf) {}

protected:
    std::shared_ptr<BcIBarcode> decode(const Values& pairs) const override {
        Values digits;
        for (const int32_t pair : pairs) {
            // One ITF row value holds two digits: 47 becomes 4 and 7, and 5 becomes 0 and 5, so
            // the leading zero of a pair is kept.
            digits.push_back(pair / 10);
            digits.push_back(pair % 10);
        }
        // The check needs single digits, so it comes after the pairs are split, and it covers the
        // whole code including the check digit.
        if (settings_.checksum(BcChecksumType::mod10) && !BcChecksumMod10().verify(digits))
            return nullptr;
        BcSymbologyDecoderITF decoder;
        return runDecoder(decoder, std::move(digits));
    }
    // The last position of a code read with too few or too many symbols matches its stop
    // pattern badly: its distance must stay within twice the mean of the other positions.
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists& matches, int32_t n, int32_t m) const override {
        const int32_t w = s.blurWidth;
        const int32_t mean = s.meanDistance;
        // The runner-up gap must be at least 70 at every blur width, unlike the other limits here,
        // which set in at widths of 15, 20 and 30.
        if (s.maxDistance > m || (w >= 20 && mean > 500) || (w >= 30 && mean > 450) ||
            (w >= 15 && (s.maxWaveformScore > 600 || s.meanWaveformScore > 400)) || !gapAbove(s, 69))
            return false;
        // back() and front() need a non-empty list at the last position; passesQualityGate() has
        // made sure of that before it calls accepts().
        return lastPositionInLine(s, matches.back().front().distance, n);
    }
    // Read without its optional check digit, ITF was read as other digits 451 away at a blur width of 22.
    bool passesAddedChecks(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t) const override {
        return fitsWellOnAverage(s);
    }

private:
    SettingsView settings_;
};

class BcReconstructionFromMatchesMSIPlessey : public BcIReconstructionFromMatches {
public:
    explicit BcReconstructionFromMatchesMSIPlessey(const BcActiveSymbologyManager& manager)
        : settings_(manager, BcSymbology::msiPlessey) {}

protected:
    std::shared_ptr<BcIBarcode> decode(const Values& values) const override {
        // The decoder gets one checksum type, or 0 when none is enabled, and does the checking
        // itself; no verification happens here as it does for Code 39 and ITF.
        BcSymbologyDecoderMSIPlessey decoder(settings_.smallestChecksum());
        return runDecoder(decoder, values);
    }
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t, int32_t m) const override {
        const int32_t w = s.blurWidth;
        const int32_t wave = s.meanWaveformScore;
        // The mean waveform score is free below a width of 11, then limited to 1000, from 16 on to
        // 750 and from 26 on to 250.
        return s.maxDistance <= m && (w < 11 || wave <= 1000) && (w < 16 || wave <= 750) && (w < 26 || wave <= 250);
    }
    // MSI Plessey's stop pattern is nearly as short as a digit's bits, and its single check
    // digit holds one time in ten: a code read one digit short must not pass on the check alone.
    bool passesAddedChecks(const BcMatchStatistics& s, const BcBlurryMatchLists& matches, int32_t n) const override {
        return fitsWellOnAverage(s) && lastPositionInLine(s, matches.back().front().distance, n);
    }

private:
    SettingsView settings_;
};

class BcReconstructionFromMatchesEAN8 : public BcIReconstructionFromMatches {
protected:
    // One digit is read per position, so the symbol count is also the number of positions used.
    // reconstruct() refuses a count larger than the number of match lists; a negative one turns
    // huge in the cast and is refused too.
    size_t positionsCollected(const BcBlurryMatchLists&, int32_t symbolCount) const override {
        return static_cast<size_t>(symbolCount);
    }
    bool collectSymbolValues(const BcBlurryMatchLists& matches, const BcPatternTable& table, const BcMatchPath& path,
                             Values& values) const override {
        // Positions 0 and 4 open the two halves of four digits, where the overlap with the
        // preceding digit starts afresh.
        return collectDigitValues(matches, table, path, {0, 4}, values);
    }
    std::shared_ptr<BcIBarcode> decode(const Values& values) const override {
        BcSymbologyDecoderEAN8 decoder;
        return runDecoder(decoder, values);
    }
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t, int32_t m) const override {
        const int32_t w = s.blurWidth;
        const int32_t mean = s.meanDistance;
        if (s.maxDistance > m || !gapAbove(s, 9) || (w > 30 && s.maxDistance > 450))
            return false;
        // A negative blur width skips the limits on the mean; the worst distance and the runner-up
        // gap have been tested by then.
        if (w < 0)
            return true;
        // The allowed mean falls in steps: 850 below a width of 16, then 650, 450 from 25, 375
        // from 30 and 200 from 45.
        return mean <= 850 && (w < 16 || mean <= 650) && (w < 25 || mean <= 450) && (w < 30 || mean <= 375) &&
               (w < 45 || mean <= 200);
    }
};

class BcReconstructionFromMatchesUPCE : public BcIReconstructionFromMatches {
public:
    explicit BcReconstructionFromMatchesUPCE(const BcActiveSymbologyManager& manager)
        : settings_(manager, BcSymbology::upce) {}

protected:
    size_t positionsCollected(const BcBlurryMatchLists&, int32_t symbolCount) const override {
        return static_cast<size_t>(symbolCount);
    }
    bool collectSymbolValues(const BcBlurryMatchLists& matches, const BcPatternTable& table, const BcMatchPath& path,
                             Values& values) const override {
        // Six digits in a single run, so position 0 is the sole opener and each later row must
        // overlap the one before it.
        return collectDigitValues(matches, table, path, {0}, values);
    }
    std::shared_ptr<BcIBarcode> decode(const Values& values) const override {
        BcSymbologyDecoderUPCE decoder(settings_.extension(kExtensionReturnAsUpca),
                                       settings_.extension(kExtensionRemoveLeadingUpcaZero));
        return runDecoder(decoder, values);
    }
    // The sixth digit's window runs into the end guard and the parity-coded check: its
    // distance must stay within 1.6 times the mean of the other five.
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists& matches, int32_t, int32_t m) const override {
        const int32_t w = s.blurWidth;
        const int32_t max = s.maxDistance;
        const int32_t wave = s.meanWaveformScore;
        // The size test must stay ahead of the access to matches[5] below. The limits add up with
        // the blur: at a width of 42 the worst distance may be 600, the mean waveform score 300,
        // and the runner-up gap must be at least 10.
        if (max > m || (w >= 16 && (max > 800 || wave > 500)) || (w >= 26 && (max > 750 || wave > 300)) ||
            (w >= 41 && max > 600) || (w > 30 && !gapAbove(s, 9)) || matches.size() < 6)
            return false;
        // With a mean of 200, a sixth distance of 280 leaves (1200 - 280) / 5 = 184 for the others
        // and passes against 294.4; one of 300 leaves 180 and fails against 288.
        const int32_t sixth = matches[5].front().distance;
        return static_cast<float>(sixth) <= 1.6f * static_cast<float>((6 * s.meanDistance - sixth) / 5);
    }
    // Six digits and a parity-coded check: frames without any code gave a UPC-E text.
    bool passesAddedChecks(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t) const override {
        return fitsWellOnAverage(s);
    }

private:
    SettingsView settings_;
};

// The chain of a best path: the value each row hands on must be the value the next row takes.
using Chains = std::function<bool(const BcPatternRow& previous, const BcPatternRow& row, size_t position)>;

// Finds the path with the smallest sum of distances by dynamic programming: for each candidate of
// a position it keeps just the cheapest chain that reaches it, so the work grows with the
// positions times the square of maxCandidates, not with the number of possible paths. If no chain
// spans all the positions, as when one list is empty, the whole path stays -1.
BcMatchPath bestChain(const BcBlurryMatchLists& matches, const BcPatternTable& table, size_t maxCandidates,
                      const Chains& chains) {
    const size_t positions = matches.size();
    BcMatchPath path(positions, -1);
    if (positions == 0 || maxCandidates == 0)
        return path;
    const auto candidates = [&](size_t i) { return std::min(maxCandidates, matches[i].size()); };
    const auto rowOf = [&](size_t i, size_t k) -> const BcPatternRow* {
        const int32_t row = matches[i][k].rowIndex;
        return row >= 0 && static_cast<size_t>(row) < table.rows().size() ? &table.rows()[static_cast<size_t>(row)]
                                                                           : nullptr;
    };
    // Per position and candidate: the cost of the best chain ending there and the candidate
    // before it, -1 where no chain ends.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> best(positions,
                                                               std::vector(maxCandidates, std::pair{-1, -1}));
    // A first candidate has no predecessor; its own index is stored merely to mark the entry as
    // reached, and the walk back never follows it.
    for (size_t k = 0; k < candidates(0); ++k)
        if (rowOf(0, k) != nullptr)
            best[0][k] = {matches[0][k].distance, static_cast<int32_t>(k)};
    // Chains whose cost has reached maxPathCost are dropped here, so they neither extend to the
    // next position nor end a path.
    const auto usable = [](const std::pair<int32_t, int32_t>& entry) {
        return entry.second >= 0 && entry.first >= 0 && entry.first < BcIReconstructionFromMatches::maxPathCost;
    };
    for (size_t i = 1; i < positions; ++i)
        for (size_t j = 0; j < candidates(i); ++j) {
            const BcPatternRow* row = rowOf(i, j);
            if (row == nullptr)
                continue;
            int32_t from = -1;
            for (size_t k = 0; k < candidates(i - 1); ++k) {
                const BcPatternRow* previous = rowOf(i - 1, k);
                if (!usable(best[i - 1][k]) || previous == nullptr || !chains(*previous, *row, i))
                    continue;
                // The strict comparison keeps the earlier candidate when two chains cost the same,
                // so ties go to the better ranked match.
                if (from < 0 || best[i - 1][k].first < best[i - 1][static_cast<size_t>(from)].first)
                    from = static_cast<int32_t>(k);
            }
            if (from >= 0)
                best[i][j] = {best[i - 1][static_cast<size_t>(from)].first + matches[i][j].distance, from};
        }
    int32_t end = -1;
    for (size_t k = 0; k < candidates(positions - 1); ++k)
        if (usable(best[positions - 1][k]) &&
            (end < 0 || best[positions - 1][k].first < best[positions - 1][static_cast<size_t>(end)].first))
            end = static_cast<int32_t>(k);
    // Walks back from the cheapest end through the stored predecessors. When no chain reached the
    // last position, end is -1 and the loop doesn't run at all.
    for (size_t i = positions; i-- > 0 && end >= 0;) {
        path[i] = end;
        end = i > 0 ? best[i][static_cast<size_t>(end)].second : -1;
    }
    return path;
}

}  // namespace

BcReconstructionFromMatchesEAN13UPCA::BcReconstructionFromMatchesEAN13UPCA(const BcActiveSymbologyManager& manager)
    : ean13_(manager.isSymbologyEnabled(BcSymbology::ean13)), upca_(manager.isSymbologyEnabled(BcSymbology::upca)),
      removeLeadingZero_(SettingsView(manager, BcSymbology::upca).extension(kExtensionRemoveLeadingZero)) {}

bool BcReconstructionFromMatchesEAN13UPCA::collectSymbolValues(const BcBlurryMatchLists& matches,
                                                               const BcPatternTable& table, const BcMatchPath& path,
                                                               Values& values) const {
    // Twelve positions give twelve digits in two halves of six, with openers at 0 and 6.
    return collectDigitValues(matches, table, path, {0, 6}, values);
}

std::shared_ptr<BcIBarcode> BcReconstructionFromMatchesEAN13UPCA::decode(const Values& values) const {
    // Only whether a barcode comes out counts, not what run answers.
    BcSymbologyDecoderEAN13UPCA decoder(ean13_, upca_, removeLeadingZero_);
    decoder.setSymbolValues(values);
    decoder.run();
    return decoder.barcode();
}

// The limit handed in by the caller is ignored in favour of the class's own maxDistance. A
// negative blur width needs no more than that; otherwise the mean may be 1000 below a width of 20,
// 700 up to 22, 490 up to 34 and 300 beyond.
bool BcReconstructionFromMatchesEAN13UPCA::accepts(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t,
                                                   int32_t) const {
    const int32_t w = s.blurWidth;
    const int32_t mean = s.meanDistance;
    if (s.maxDistance > maxDistance)
        return false;
    if (w < 0)
        return true;
    return mean <= 1000 && (w < 20 || (mean <= 700 && (w < 23 || (mean <= 490 && (w < 35 || mean <= 300)))));
}

// Works on rows of three values, where neighbouring windows share two digits: {1, 2, 3} may be
// followed by {2, 3, 4}. This is stricter than the single shared digit collectDigitValues() asks
// for. A list count other than twelve gives a path of -1 entries.
BcMatchPath BcReconstructionFromMatchesEAN13UPCA::findBestPath(const BcBlurryMatchLists& matches,
                                                               const BcPatternTable& table) {
    constexpr size_t positions = 12;
    constexpr size_t candidates = 5;
    if (matches.size() != positions)
        return BcMatchPath(matches.size(), -1);
    return bestChain(matches, table, candidates, [](const BcPatternRow& previous, const BcPatternRow& row, size_t i) {
        // The second half begins here and shares no digit with the first, so any row may follow.
        if (i == 6)
            return true;
        // The second position of a half starts at the same digit as its opener, so both rows must
        // agree in their first two values instead of being shifted by one.
        const bool sameWindow = i == 1 || i == 7;
        const int16_t first = sameWindow ? previous.values[0] : previous.values[1];
        const int16_t second = sameWindow ? previous.values[1] : previous.values[2];
        return row.values[0] == first && row.values[1] == second;
    });
}

BcMatchPath BcIReconstructionFromMatches::findBestPath(const BcBlurryMatchLists& matches, const BcPatternTable& table,
                                                       size_t maxCandidates) {
    // Here neighbouring rows share one symbol, as in {4, 7} followed by {7, 2}; the start and stop
    // rows with their -1 fit the same rule.
    return bestChain(matches, table, maxCandidates, [](const BcPatternRow& previous, const BcPatternRow& row, size_t) {
        return row.values[0] == previous.values[1];
    });
}

std::shared_ptr<BcIBarcode> BcIReconstructionFromMatches::reconstruct(const BcBlurryMatchLists& matches,
                                                                      const BcPatternTable* table,
                                                                      int32_t symbolCount,
                                                                      const BcBlurrySymbologyGeometry* symbology,
                                                                      bool checkQuality) const {
    // An empty list at any position ends the attempt, since the steps below read the first match
    // of each list without asking again.
    if (symbology == nullptr || table == nullptr || matches.empty() ||
        std::any_of(matches.begin(), matches.end(), [](const auto& list) { return list.empty(); }))
        return nullptr;
    const size_t positions = positionsCollected(matches, symbolCount);
    Values values;
    // The path picks index 0 throughout, so the lists must come with their best match first. No
    // second candidate is tried when the best rows don't overlap.
    if (positions > matches.size() || !collectSymbolValues(matches, *table, bestMatches(positions), values))
        return nullptr;
    std::shared_ptr<BcIBarcode> barcode = decode(values);
    // Decoding comes before the gate, so a failed checksum or an invalid text gives null with or
    // without checkQuality.
    if (!barcode || !checkQuality)
        return barcode;
    return passesQualityGate(matches, symbolCount, symbology->maxMatchDistance()) ? barcode : nullptr;
}

// Answers whether the positions matched so far still leave a chance; true is no promise that
// reconstruct() will succeed. Values are collected from left to right, so rows that fail to
// overlap in the leading part would fail in the full code as well.
bool BcIReconstructionFromMatches::mayReconstruct(const BcBlurryMatchLists& matches, size_t positionsMatched,
                                                  const BcPatternTable& table, int32_t maxMatchDistance,
                                                  bool checkQuality) const {
    const size_t positions = std::min(positionsMatched, matches.size());
    for (size_t i = 0; i < positions; ++i)
        if (matches[i].empty())
            return false;
    Values values;
    if (!collectSymbolValues(matches, table, bestMatches(positions), values))
        return false;
    // With no position matched yet nothing speaks against the code, and the front() calls below
    // would have no match to read.
    if (!checkQuality || positions == 0)
        return true;
    if (matches.front().front().blurWidth > blurWidthLimit)
        return false;
    // The statistics aren't computed for a partial code because means and gaps can still change,
    // whereas one distance above the limit can't be made good by later positions.
    const int32_t limit = maxAcceptedDistance(maxMatchDistance);
    return std::none_of(matches.begin(), matches.begin() + static_cast<std::ptrdiff_t>(positions),
                        [limit](const auto& list) { return list.front().distance > limit; });
}

bool BcIReconstructionFromMatches::passesQualityGate(const BcBlurryMatchLists& matches, int32_t symbolCount,
                                                     int32_t maxMatchDistance) const {
    if (matches.empty() || std::any_of(matches.begin(), matches.end(), [](const auto& list) { return list.empty(); }))
        return false;
    // Covers all the positions in the lists, even if fewer were used for the symbol values. The
    // cheap blur limit is tested first, and passesAddedChecks() runs only after accepts() has
    // agreed.
    const BcMatchStatistics statistics = computeMatchStatistics(matches, bestMatches(matches.size()));
    return statistics.blurWidth <= blurWidthLimit && accepts(statistics, matches, symbolCount, maxMatchDistance) &&
           passesAddedChecks(statistics, matches, symbolCount);
}


// Each path entry used must be a valid index into its list: the entries are not checked here, so a
// path with -1 from a failed findBestPath() must not be passed in.
BcMatchStatistics BcIReconstructionFromMatches::computeMatchStatistics(const BcBlurryMatchLists& matches,
                                                                       const BcMatchPath& path) {
    BcMatchStatistics s;
    const size_t positions = std::min(matches.size(), path.size());
    if (positions == 0)
        return s;
    int64_t distances = 0;
    int64_t waveformScores = 0;
    for (size_t i = 0; i < positions; ++i) {
        const auto& list = matches[i];
        const auto chosen = static_cast<size_t>(path[i]);
        const BcBlurryPatternMatch& match = list[chosen];
        distances += match.distance;
        waveformScores += match.waveformScore;
        s.maxDistance = std::max(s.maxDistance, match.distance);
        s.maxWaveformScore = std::max(s.maxWaveformScore, match.waveformScore);
        s.maxDerivativeScore = std::max(s.maxDerivativeScore, match.derivativeScore);
        // The gap is measured to the match ranked right after the chosen one: 120 followed by 190
        // gives 70. A position whose chosen match is the last of its list adds no gap, and if that
        // holds for all of them the field keeps its initial value.
        if (chosen + 1 < list.size()) {
            const int32_t gap = list[chosen + 1].distance - match.distance;
            s.minRunnerUpGap = s.minRunnerUpGap < 0 ? gap : std::min(s.minRunnerUpGap, gap);
        }
    }
    const auto count = static_cast<int64_t>(positions);
    // Division drops the fraction, so distances of 100 and 101 give a mean of 100.
    s.meanDistance = static_cast<int32_t>(distances / count);
    s.meanWaveformScore = static_cast<int32_t>(waveformScores / count);
    // The first position's blur width stands for the whole code.
    s.blurWidth = matches[0][static_cast<size_t>(path[0])].blurWidth;
    return s;
}

// Joins overlapping rows into one sequence, counting each shared symbol once: {-1, 4}, {4, 7}, {7,
// -1} gives 4, 7. On failure the values gathered up to then stay in the output, so callers must
// not use them after false.
bool BcIReconstructionFromMatches::collectSymbolValues(const BcBlurryMatchLists& matches, const BcPatternTable& table,
                                                       const BcMatchPath& path, Values& values) const {
    values.clear();
    int32_t previous = -1;
    for (size_t i = 0; i < path.size(); ++i) {
        const BcPatternRow* chosen = chosenRow(matches, table, path, i);
        if (chosen == nullptr)
            return false;
        const BcPatternRow& row = *chosen;
        // The first row has no predecessor to supply its first value, so it contributes both; a
        // negative first value is a pattern without a symbol and is left out.
        if (i == 0) {
            if (row.values[0] >= 0)
                values.push_back(row.values[0]);
            values.push_back(row.values[1]);
        } else {
            if (overlapCheck && row.values[0] != previous)
                return false;
            if (row.values[1] >= 0)
                values.push_back(row.values[1]);
        }
        // Kept even when negative, so that the next comparison sees exactly what this row ended
        // with.
        previous = row.values[1];
    }
    return true;
}

// Gathers one digit per position. An opener gives its first value, and the row after it starts at
// that same digit and gives its second: {1, 2}, {1, 2}, {2, 3}, {3, 4} with an opener at 0 yields
// 1, 2, 3, 4. As above, the values are incomplete when false is returned.
bool BcIReconstructionFromMatches::collectDigitValues(const BcBlurryMatchLists& matches, const BcPatternTable& table,
                                                      const BcMatchPath& path, std::initializer_list<size_t> openers,
                                                      Values& values) const {
    values.clear();
    int32_t previous = -1;
    for (size_t i = 0; i < path.size(); ++i) {
        const BcPatternRow* chosen = chosenRow(matches, table, path, i);
        if (chosen == nullptr)
            return false;
        const BcPatternRow& row = *chosen;
        // An opener is not compared with the row before it, which is what lets a second half start
        // with an unrelated digit.
        if (std::find(openers.begin(), openers.end(), i) != openers.end()) {
            values.push_back(row.values[0]);
            previous = row.values[0];
            continue;
        }
        if (overlapCheck && row.values[0] != previous)
            return false;
        values.push_back(row.values[1]);
        previous = row.values[1];
    }
    return true;
}

// Expects the bit of exactly one symbology; a combination of bits or an unsupported symbology ends
// the program. EAN-13 and UPC-A share one class, which asks the manager itself which of the two is
// enabled.
std::shared_ptr<BcIReconstructionFromMatches> createReconstruction(uint32_t symbologyBit,
                                                                   const BcActiveSymbologyManager& manager) {
    switch (static_cast<BcSymbology>(symbologyBit)) {
    case BcSymbology::ean13:
    case BcSymbology::upca:
        return std::make_shared<BcReconstructionFromMatchesEAN13UPCA>(manager);
    case BcSymbology::ean8:
        return std::make_shared<BcReconstructionFromMatchesEAN8>();
    case BcSymbology::upce:
        return std::make_shared<BcReconstructionFromMatchesUPCE>(manager);
    case BcSymbology::code128:
        return std::make_shared<BcReconstructionFromMatchesCode128>(manager);
    case BcSymbology::code39:
        return std::make_shared<BcReconstructionFromMatchesCode39>(manager);
    case BcSymbology::code93:
        return std::make_shared<BcReconstructionFromMatchesCode93>();
    case BcSymbology::itf:
        return std::make_shared<BcReconstructionFromMatchesITF>(manager);
    case BcSymbology::msiPlessey:
        return std::make_shared<BcReconstructionFromMatchesMSIPlessey>(manager);
    default:
        std::abort();
    }
}
