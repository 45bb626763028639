#pragma once

#include "base/Waveform.h"
#include "engine/BcBlurrySegmentResult.h"

#include <cstdint>
#include <memory>
#include <vector>

class BcBlurrySymbologyGeometry;
class BcIPatternTableAccessor;
class BcIPatternTableSource;

// Moves rough start and end positions on a profile to the steepest neighbouring edge of a
// lightly smoothed copy: the start to the sample right of the largest single fall towards
// it from the left, the end to the sample after the largest single rise after it.
void findStartEndEdges(const Waveform<unsigned char>& waveform, BcBlurryEdge start, BcBlurryEdge end,
                       BcBlurrySegmentResult& out);
// Moves rough start and end positions on a more strongly smoothed copy of a profile outwards
// along the ramps they lie on: the start left while the profile falls by at least 5 a sample
// towards it, the end right while it rises by at least 5 a sample after it.
void findStartEndRamps(const Waveform<unsigned char>& waveform, BcBlurryEdge start, BcBlurryEdge end,
                       BcBlurrySegmentResult& out);
// The rough positions as the only candidates.
void makeUnmatchedStartEnd(BcBlurryEdge start, BcBlurryEdge end, BcBlurrySegmentResult& out);

// Asks every active blurry symbology where a code between two rough positions starts and
// ends: one answer per symbology that answers, in the given order.
class BcFineLocalizationAllSymbologies {
public:
    explicit BcFineLocalizationAllSymbologies(std::vector<const BcBlurrySymbologyGeometry*> symbologies)
        : symbologies_(std::move(symbologies)) {}

    std::vector<BcBlurrySegmentResult> localize(const Waveform<unsigned char>& waveform, BcBlurryEdge start,
                                                BcBlurryEdge end) const;

private:
    std::vector<const BcBlurrySymbologyGeometry*> symbologies_;
};

// Places a code's start and end on a profile by sliding the start and end patterns of a
// level's pattern table over it near the rough positions.
class BcIFineLocalizationMatchPatterns {
public:
    BcIFineLocalizationMatchPatterns(const BcIPatternTableSource& source, const BcBlurrySymbologyGeometry& symbology)
        : source_(source), symbology_(symbology) {}
    virtual ~BcIFineLocalizationMatchPatterns() = default;

    // Needs end > start. Writes the refined positions (profile samples, within 0..length)
    // where it can; the caller starts them at -1.
    virtual void match(const Waveform<unsigned char>& waveform, int32_t level, int32_t start, int32_t end,
                       int32_t& refinedStart, int32_t& refinedEnd) const = 0;

    // The symbol count whose code width sets the scale; written before match.
    int32_t symbolCount = -1;

protected:
    // The profile resampled to the table's scale (its samples worked out only where windows
    // are taken), with the rough positions on that scale.
    struct Scaled {
        const Waveform<unsigned char>* profile = nullptr;
        int32_t resampledLength = 0;
        float scale = 0;
        int32_t start = 0;
        int32_t end = 0;
        int32_t length = 0;
    };
    // A pattern's placement found in a window, and its distance; distance 10000 for none.
    struct Placement {
        int32_t position = -1;
        int32_t distance = 10000;
    };

    Scaled scaled(const Waveform<unsigned char>& waveform, int32_t start, int32_t end) const;
    // Slides the first (start side) or last bytes of each row over [first, end) of the
    // scaled profile and keeps the best placement (the first on ties): the pattern's first
    // sample at the start, the sample after it at the end.
    Placement bestRow(const Scaled& profile, int32_t first, int32_t end, const std::vector<uint16_t>& rows,
                      int32_t bytes, bool startSide, const BcIPatternTableAccessor& accessor) const;
    // Back to profile samples, within 0..length.
    static int32_t unscaled(const Scaled& profile, int32_t position);

    const BcIPatternTableSource& source_;
    const BcBlurrySymbologyGeometry& symbology_;
};

// Tries the symbology's start (end) rows in one window around each rough position.
class BcFineLocalizationMatchPatterns : public BcIFineLocalizationMatchPatterns {
public:
    using BcIFineLocalizationMatchPatterns::BcIFineLocalizationMatchPatterns;
    void match(const Waveform<unsigned char>& waveform, int32_t level, int32_t start, int32_t end,
               int32_t& refinedStart, int32_t& refinedEnd) const override;
};

// For the many guard rows of EAN/UPC tables: scores every few rows coarsely, then the rows
// that follow the three best.
class BcFineLocalizationMatchPatternsHierarchical : public BcIFineLocalizationMatchPatterns {
public:
    using BcIFineLocalizationMatchPatterns::BcIFineLocalizationMatchPatterns;
    void match(const Waveform<unsigned char>& waveform, int32_t level, int32_t start, int32_t end,
               int32_t& refinedStart, int32_t& refinedEnd) const override;

private:
    struct Candidate {
        int32_t distance;
        int32_t row;
    };
    std::vector<Candidate> scoreCoarseRows(const Scaled& profile, const BcIPatternTableAccessor& accessor,
                                           bool startSide) const;
    int32_t matchFineRows(const Scaled& profile, const BcIPatternTableAccessor& accessor,
                          const std::vector<Candidate>& coarse, bool startSide) const;
};

// The matcher the symbology asks for, over the source's tables.
std::unique_ptr<BcIFineLocalizationMatchPatterns> createFineMatcher(const BcBlurrySymbologyGeometry& symbology,
                                                                     const BcIPatternTableSource& source);
