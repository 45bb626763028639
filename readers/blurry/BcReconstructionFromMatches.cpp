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
#include <iterator>

namespace {

using Values = std::vector<int32_t>;

// Whatever the symbology's own gate allows, a code whose rows fit this badly on average is
// more often a misread (a substituted character, a textured background taken for bars) than
// a real code: reported texts must never be wrong ones. The heavier the blur of the level,
// the smoother its rows and the more easily anything fits them, so the bound tightens.
struct MeanDistanceBound {
    int32_t fromBlurWidth;
    int32_t maxMeanDistance;
};
constexpr MeanDistanceBound meanDistanceBounds[] = {{20, 330}, {0, 380}};

int32_t maxMeanDistance(int32_t blurWidth) {
    for (const MeanDistanceBound& bound : meanDistanceBounds)
        if (blurWidth >= bound.fromBlurWidth)
            return bound.maxMeanDistance;
    return meanDistanceBounds[std::size(meanDistanceBounds) - 1].maxMeanDistance;
}

// Code 39 carries no check character of its own: at blur widths from this one on, where
// neighbouring characters blur into each other, it is read only with Mod 43 enabled.
constexpr int32_t code39UncheckedBlurLimit = 24;

// The last position of a code read with too few or too many symbols matches its stop pattern
// badly: its distance must stay within twice the mean of the other positions.
bool lastPositionInLine(const BcMatchStatistics& s, const BcBlurryMatchLists& matches, int32_t n) {
    if (n < 2)
        return false;
    const int32_t last = matches.back().front().distance;
    return last <= 2 * ((n * s.meanDistance - last) / (n - 1));
}

// The row the path chooses at a position; null where it chooses none or one outside the table.
const BcPatternRow* chosenRow(const BcBlurryMatchLists& matches, const BcPatternTable& table, const BcMatchPath& path,
                              size_t position) {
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

std::shared_ptr<BcIBarcode> runDecoder(BcISymbologyDecoder& decoder, Values values) {
    decoder.setSymbolValues(std::move(values));
    if (!decoder.run())
        return nullptr;
    return decoder.barcode();
}

// Settings lookups of one symbology.
class SettingsView {
public:
    SettingsView(const BcActiveSymbologyManager& manager, BcSymbology symbology)
        : settings_(manager.findSymbologySettings(symbology)) {}
    bool extension(std::string_view name) const { return settings_ != nullptr && settings_->isExtensionEnabled(name); }
    bool checksum(BcChecksumType type) const {
        return settings_ != nullptr && settings_->checksums().values().count(static_cast<int32_t>(type)) > 0;
    }
    int32_t smallestChecksum() const {
        if (settings_ == nullptr || settings_->checksums().values().empty())
            return 0;
        return static_cast<int32_t>(*settings_->checksums().values().begin());
    }

private:
    const BcBarcodeSymbologySettings* settings_;
};

// The matches of every position that read differently from all better ones: a runner-up
// that stands for the same symbol and left neighbour as the best match (differing only in the
// right neighbour, which the next position reads) is no rival reading, and its closeness
// says nothing about how certain the position is.
BcBlurryMatchLists distinctReadings(const BcBlurryMatchLists& matches, const BcPatternTable& table) {
    BcBlurryMatchLists distinct(matches.size());
    const auto reading = [&](const BcBlurryPatternMatch& match) {
        const auto& values = table.rows()[static_cast<size_t>(match.rowIndex)].values;
        return std::make_pair(values[0], values[1]);
    };
    for (size_t i = 0; i < matches.size(); ++i)
        for (const BcBlurryPatternMatch& match : matches[i]) {
            if (match.rowIndex < 0 || static_cast<size_t>(match.rowIndex) >= table.rows().size())
                continue;
            const auto sameReading = [&](const BcBlurryPatternMatch& kept) { return reading(kept) == reading(match); };
            const bool seen = std::any_of(distinct[i].begin(), distinct[i].end(), sameReading);
            if (!seen)
                distinct[i].push_back(match);
        }
    return distinct;
}

bool gapAbove(const BcMatchStatistics& s, uint32_t limit) { return static_cast<uint32_t>(s.minRunnerUpGap) > limit; }

class Code128 : public BcIReconstructionFromMatches {
public:
    explicit Code128(const BcActiveSymbologyManager& manager) : settings_(manager, BcSymbology::code128) {}

protected:
    std::shared_ptr<BcIBarcode> decode(const Values& values) const override {
        BcSymbologyDecoderCode128 decoder(settings_.extension(kExtensionStripLeadingFnc1),
                                          settings_.extension(kExtensionDebugControlCharacters));
        return runDecoder(decoder, values);
    }
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t, int32_t m) const override {
        const int32_t w = s.blurWidth;
        return s.maxDistance <= m && (w <= 10 || (s.meanDistance <= 1250 && (w <= 20 || s.meanDistance <= 750)));
    }

private:
    SettingsView settings_;
};

class Code39 : public BcIReconstructionFromMatches {
public:
    explicit Code39(const BcActiveSymbologyManager& manager) : settings_(manager, BcSymbology::code39) {}

protected:
    std::shared_ptr<BcIBarcode> decode(const Values& values) const override {
        if (settings_.checksum(BcChecksumType::mod43) && !BcChecksumMod43().verify(values))
            return nullptr;
        BcSymbologyDecoderCode39 decoder;
        decoder.setFullAscii(settings_.extension(kExtensionFullAscii));
        return runDecoder(decoder, values);
    }
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t, int32_t m) const override {
        const int32_t w = s.blurWidth;
        const int32_t max = s.maxDistance;
        return max <= m && s.meanDistance <= 1300 && (w < 16 || max <= 800) && (w < 31 || max <= 350) &&
               (w < 41 || max <= 180) && (w < 35 || s.maxDerivativeScore <= 800) && (w < 26 || gapAbove(s, 19)) &&
               (w < code39UncheckedBlurLimit || settings_.checksum(BcChecksumType::mod43));
    }

private:
    SettingsView settings_;
};

class Code93 : public BcIReconstructionFromMatches {
protected:
    std::shared_ptr<BcIBarcode> decode(const Values& values) const override {
        BcSymbologyDecoderCode93 decoder;
        return runDecoder(decoder, values);
    }
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t, int32_t m) const override {
        return s.maxDistance <= m && (s.blurWidth < 26 || s.meanDistance <= 600);
    }
};

class ITF : public BcIReconstructionFromMatches {
public:
    explicit ITF(const BcActiveSymbologyManager& manager) : settings_(manager, BcSymbology::itf) {}

protected:
    std::shared_ptr<BcIBarcode> decode(const Values& pairs) const override {
        Values digits;
        for (const int32_t pair : pairs) {
            digits.push_back(pair / 10);
            digits.push_back(pair % 10);
        }
        if (settings_.checksum(BcChecksumType::mod10) && !BcChecksumMod10().verify(digits))
            return nullptr;
        BcSymbologyDecoderITF decoder;
        return runDecoder(decoder, std::move(digits));
    }
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists& matches, int32_t n, int32_t m) const override {
        const int32_t w = s.blurWidth;
        const int32_t mean = s.meanDistance;
        if (s.maxDistance > m || (w >= 20 && mean > 500) || (w >= 30 && mean > 450) ||
            (w >= 15 && (s.maxWaveformScore > 600 || s.meanWaveformScore > 400)) || !gapAbove(s, 69))
            return false;
        return lastPositionInLine(s, matches, n);
    }

private:
    SettingsView settings_;
};

class MSIPlessey : public BcIReconstructionFromMatches {
public:
    explicit MSIPlessey(const BcActiveSymbologyManager& manager) : settings_(manager, BcSymbology::msiPlessey) {}

protected:
    std::shared_ptr<BcIBarcode> decode(const Values& values) const override {
        BcSymbologyDecoderMSIPlessey decoder(settings_.smallestChecksum());
        return runDecoder(decoder, values);
    }
    // MSI Plessey's stop pattern is nearly as short as a digit's bits, and its single check
    // digit holds one time in ten: a code read one digit short must not pass on the check alone.
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists& matches, int32_t n, int32_t m) const override {
        const int32_t w = s.blurWidth;
        const int32_t wave = s.meanWaveformScore;
        return s.maxDistance <= m && (w < 11 || wave <= 1000) && (w < 16 || wave <= 750) && (w < 26 || wave <= 250) &&
               lastPositionInLine(s, matches, n);
    }

private:
    SettingsView settings_;
};

class EAN13UPCA : public BcIReconstructionFromMatches {
public:
    explicit EAN13UPCA(const BcActiveSymbologyManager& manager)
        : ean13_(manager.isSymbologyEnabled(BcSymbology::ean13)), upca_(manager.isSymbologyEnabled(BcSymbology::upca)),
          upcaSettings_(manager, BcSymbology::upca) {}

protected:
    bool collectSymbolValues(const BcBlurryMatchLists& matches, const BcPatternTable& table, const BcMatchPath& path,
                             Values& values) const override {
        return collectDigitValues(matches, table, path, {0, 6}, values);
    }
    int32_t maxAcceptedDistance(int32_t) const override { return 1300; }
    std::shared_ptr<BcIBarcode> decode(const Values& values) const override {
        BcSymbologyDecoderEAN13UPCA decoder(ean13_, upca_, upcaSettings_.extension(kExtensionRemoveLeadingZero));
        decoder.setSymbolValues(values);
        decoder.run();
        return decoder.barcode();
    }
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists&, int32_t, int32_t) const override {
        const int32_t w = s.blurWidth;
        const int32_t mean = s.meanDistance;
        if (s.maxDistance > 1300)
            return false;
        if (w < 0)
            return true;
        return mean <= 1000 && (w < 20 || (mean <= 700 && (w < 23 || (mean <= 490 && (w < 35 || mean <= 300)))));
    }

private:
    bool ean13_;
    bool upca_;
    SettingsView upcaSettings_;
};

class EAN8 : public BcIReconstructionFromMatches {
protected:
    size_t positionsCollected(const BcBlurryMatchLists&, int32_t symbolCount) const override {
        return static_cast<size_t>(symbolCount);
    }
    bool collectSymbolValues(const BcBlurryMatchLists& matches, const BcPatternTable& table, const BcMatchPath& path,
                             Values& values) const override {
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
        if (w < 0)
            return true;
        return mean <= 850 && (w < 16 || mean <= 650) && (w < 25 || mean <= 450) && (w < 30 || mean <= 375) &&
               (w < 45 || mean <= 200);
    }
};

class UPCE : public BcIReconstructionFromMatches {
public:
    explicit UPCE(const BcActiveSymbologyManager& manager) : settings_(manager, BcSymbology::upce) {}

protected:
    size_t positionsCollected(const BcBlurryMatchLists&, int32_t symbolCount) const override {
        return static_cast<size_t>(symbolCount);
    }
    bool collectSymbolValues(const BcBlurryMatchLists& matches, const BcPatternTable& table, const BcMatchPath& path,
                             Values& values) const override {
        return collectDigitValues(matches, table, path, {0}, values);
    }
    std::shared_ptr<BcIBarcode> decode(const Values& values) const override {
        BcSymbologyDecoderUPCE decoder(settings_.extension(kExtensionReturnAsUpca),
                                       settings_.extension(kExtensionRemoveLeadingUpcaZero));
        return runDecoder(decoder, values);
    }
    bool accepts(const BcMatchStatistics& s, const BcBlurryMatchLists& matches, int32_t, int32_t m) const override {
        const int32_t w = s.blurWidth;
        const int32_t max = s.maxDistance;
        const int32_t wave = s.meanWaveformScore;
        if (max > m || (w >= 16 && (max > 800 || wave > 500)) || (w >= 26 && (max > 750 || wave > 300)) ||
            (w >= 41 && max > 600) || (w >= 26 && w > 30 && !gapAbove(s, 9)) || matches.size() < 6)
            return false;
        const int32_t last = matches[5].front().distance;
        return static_cast<float>(last) <= 1.6f * static_cast<float>((6 * s.meanDistance - last) / 5);
    }

private:
    SettingsView settings_;
};

}  // namespace

std::shared_ptr<BcIBarcode> BcIReconstructionFromMatches::reconstruct(const BcBlurryMatchLists& matches,
                                                                      const BcPatternTable* table,
                                                                      int32_t symbolCount,
                                                                      const BcBlurrySymbologyGeometry* symbology,
                                                                      bool checkQuality) const {
    if (symbology == nullptr || table == nullptr || matches.empty() ||
        std::any_of(matches.begin(), matches.end(), [](const auto& list) { return list.empty(); }))
        return nullptr;
    const size_t positions = positionsCollected(matches, symbolCount);
    Values values;
    if (positions > matches.size() || !collectSymbolValues(matches, *table, bestMatches(positions), values))
        return nullptr;
    std::shared_ptr<BcIBarcode> barcode = decode(values);
    if (!barcode || !checkQuality)
        return barcode;
    return passesQualityGate(distinctReadings(matches, *table), symbolCount, symbology->maxMatchDistance()) ? barcode
                                                                                                           : nullptr;
}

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
    if (!checkQuality || positions == 0)
        return true;
    if (matches.front().front().blurWidth > blurWidthLimit)
        return false;
    const int32_t limit = maxAcceptedDistance(maxMatchDistance);
    return std::none_of(matches.begin(), matches.begin() + static_cast<std::ptrdiff_t>(positions),
                        [limit](const auto& list) { return list.front().distance > limit; });
}

bool BcIReconstructionFromMatches::passesQualityGate(const BcBlurryMatchLists& matches, int32_t symbolCount,
                                                     int32_t maxMatchDistance) const {
    const BcMatchStatistics statistics = computeMatchStatistics(matches);
    return statistics.blurWidth <= blurWidthLimit && statistics.meanDistance <= maxMeanDistance(statistics.blurWidth) &&
           accepts(statistics, matches, symbolCount, maxMatchDistance);
}

BcMatchStatistics BcIReconstructionFromMatches::computeMatchStatistics(const BcBlurryMatchLists& matches) {
    BcMatchStatistics s;
    if (matches.empty())
        return s;
    int64_t distances = 0;
    int64_t waveformScores = 0;
    for (const auto& list : matches) {
        const BcBlurryPatternMatch& best = list.front();
        distances += best.distance;
        waveformScores += best.waveformScore;
        s.maxDistance = std::max(s.maxDistance, best.distance);
        s.maxWaveformScore = std::max(s.maxWaveformScore, best.waveformScore);
        s.maxDerivativeScore = std::max(s.maxDerivativeScore, best.derivativeScore);
        if (list.size() > 1) {
            const int32_t gap = list[1].distance - best.distance;
            s.minRunnerUpGap = s.minRunnerUpGap < 0 ? gap : std::min(s.minRunnerUpGap, gap);
        }
    }
    const auto count = static_cast<int64_t>(matches.size());
    s.meanDistance = static_cast<int32_t>(distances / count);
    s.meanWaveformScore = static_cast<int32_t>(waveformScores / count);
    s.blurWidth = matches.front().front().blurWidth;
    return s;
}

bool BcIReconstructionFromMatches::collectSymbolValues(const BcBlurryMatchLists& matches, const BcPatternTable& table,
                                                       const BcMatchPath& path, Values& values) const {
    values.clear();
    int32_t previous = -1;
    for (size_t i = 0; i < path.size(); ++i) {
        const BcPatternRow* chosen = chosenRow(matches, table, path, i);
        if (chosen == nullptr)
            return false;
        const BcPatternRow& row = *chosen;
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
        previous = row.values[1];
    }
    return true;
}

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

std::shared_ptr<BcIReconstructionFromMatches> createReconstruction(uint32_t symbologyBit,
                                                                   const BcActiveSymbologyManager& manager) {
    switch (static_cast<BcSymbology>(symbologyBit)) {
    case BcSymbology::ean13:
    case BcSymbology::upca:
        return std::make_shared<EAN13UPCA>(manager);
    case BcSymbology::ean8:
        return std::make_shared<EAN8>();
    case BcSymbology::upce:
        return std::make_shared<UPCE>(manager);
    case BcSymbology::code128:
        return std::make_shared<Code128>(manager);
    case BcSymbology::code39:
        return std::make_shared<Code39>(manager);
    case BcSymbology::code93:
        return std::make_shared<Code93>();
    case BcSymbology::itf:
        return std::make_shared<ITF>(manager);
    case BcSymbology::msiPlessey:
        return std::make_shared<MSIPlessey>(manager);
    default:
        std::abort();
    }
}
