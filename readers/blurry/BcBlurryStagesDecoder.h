#pragma once

#include "base/KbVector.h"
#include "base/Waveform.h"
#include "readers/blurry/BcIPatternTableAccessor.h"
#include "readers/blurry/BcReconstructionFromMatches.h"

#include <cstdint>
#include <functional>
#include <vector>

class BcBlurrySymbologyGeometry;
class BcIPatternTableSource;

// Matches the windows of a resampled code waveform against pattern-table rows: a cheap sum
// of absolute differences narrows the rows, then the cross-correlation of waveform and
// derivative ranks the rest. Buffers are reused between positions.
class BcBlurryStageProcessor {
public:
    explicit BcBlurryStageProcessor(const BcIPatternTableSource& source) : source_(source) {}
    virtual ~BcBlurryStageProcessor() = default;

    // The best rows of candidateRows at the context's position, best first (ties in row
    // order); keep limits the second pass below the symbology's own count (-1: no limit).
    void matchPosition(const BcBlurrySymbologyGeometry& symbology, const BcPatternPositionContext& context,
                       const KbVector<unsigned char>& waveform, const BcPatternRowList& candidateRows, int32_t keep,
                       std::vector<BcBlurryPatternMatch>& out);

    // Rows farther than 1.2 times the symbology's largest match distance do not compete.
    bool filterByDistance = true;

protected:
    const BcIPatternTableSource& source_;

private:
    void matchTwoPasses(const BcPatternTable& table, const BcPatternRowList& rows, int32_t keep,
                        std::vector<BcBlurryPatternMatch>& out);
    bool matchRows(const BcPatternTable& table, const BcPatternRowList& rows, bool correlation, int32_t keep,
                   std::vector<BcBlurryPatternMatch>& out);

    const BcBlurrySymbologyGeometry* symbology_ = nullptr;
    int32_t level_ = -1;
    KbVector<unsigned char> segment_;
    Waveform<unsigned char> innerDerivative_;
    BcPatternRowList secondPassRows_;
    std::vector<int32_t> distances_;
    std::vector<int32_t> waveformScores_;
    std::vector<int32_t> derivativeScores_;
    std::vector<int32_t> shifts_;
    std::vector<std::pair<int32_t, int32_t>> ranked_;
};

// Where the decoded code lies: between its ends as the fine matcher places them at the chosen
// level, or between the edges as located.
enum class BcCodeEnds { refined, located };

// Decodes one crop of a scanline for one symbology and symbol count into per-position match
// lists: ranks the blur levels, places the code's ends at a level and matches every position
// against the rows its neighbour allows.
class BcBlurryBarcodeStagesDecoder : public BcBlurryStageProcessor {
public:
    using BcBlurryStageProcessor::BcBlurryStageProcessor;

    // The levels whose rows fit the symbology's probe position of the crop well enough, the
    // best fitting first (the lower level on ties).
    std::vector<int32_t> rankBlurLevels(const BcBlurrySymbologyGeometry& symbology,
                                        const KbVector<unsigned char>& resampled, int32_t symbolCount);

    // Whether the lists of the leading positions matched so far can still make a code.
    using Viability = std::function<bool(const BcBlurryMatchLists& lists, size_t positionsMatched)>;

    // Decodes the crop [startEdge, endEdge) of fullWaveform, or the ends the fine matcher places
    // in it, position after position. Empty when the ends cannot be placed, a position has no
    // match at the level, or the positions matched so far are not viable.
    BcBlurryMatchLists decode(const BcBlurrySymbologyGeometry& symbology, int32_t symbolCount,
                              const Waveform<unsigned char>& fullWaveform,
                              int32_t startEdge, int32_t endEdge, int32_t level,
                              BcCodeEnds ends = BcCodeEnds::refined, const Viability& viable = nullptr);

    bool falsePositiveFilter = true;
    // The code's ends on the full waveform as the last decode placed them; -1 when it placed none.
    int32_t refinedStart() const { return refinedStart_; }
    int32_t refinedEnd() const { return refinedEnd_; }

private:
    std::vector<BcBlurryPatternMatch> levelMatches_;
    int32_t refinedStart_ = -1;
    int32_t refinedEnd_ = -1;
};
