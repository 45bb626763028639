#pragma once

#include "base/KbIAlgorithm.h"
#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcMicroPdf417Row.h"
#include "readers/sharp1d/BcPatternMatchingSimilarEdgeDistanceBits.h"
#include "readers/sharp1d/BcPatternMatchingSimilarEdgeDistanceBitsPDF417.h"
#include "symbologies/descriptions/BcSymbologyDescriptionMicroPDF417.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Reads the elements of the MicroPDF417 rows that a binarized scanline crosses.
// Rows open with a row address pattern (the left one or, where that is damaged,
// the centre one). With the column count known a row is read by the symbol's
// layout; without it every plausible sequence of codewords and row address
// patterns is explored and reported as a candidate row. Scanlines are searched
// in both directions unless the direction is known.
class BcSharpSymbologyDetectorMicroPDF417 : public KbIAlgorithm {
public:
    BcSharpSymbologyDetectorMicroPDF417();

    bool hasValidInput() const override { return true; }
    bool hasValidParameters() const override { return true; }
    // Refills rows() from waveform(); always true.
    bool run() override;
    // As run(), from the row starts an earlier run found on the same waveform in either
    // direction rather than searching them again; those in a direction not searched now
    // are left out.
    bool runFromRowStarts(const std::vector<BcMicroPdf417RowEntry>& starts);

    const BcBinarizedWaveform& waveform() const { return waveform_; }
    void setWaveform(const BcBinarizedWaveform& waveform) { waveform_ = waveform; }
    // The column count less one (0 to 3); -1 when unknown.
    int32_t columnIndex() const { return columnIndex_; }
    void setColumnIndex(int32_t index) { columnIndex_ = index; }
    // The step, modulo 52, between the row address indices of one row; -1 when unknown.
    int32_t rowHint() const { return rowHint_; }
    void setRowHint(int32_t hint) { rowHint_ = hint; }
    // With the column count known: the code lies reversed on the scanline.
    bool knownReversed() const { return knownReversed_; }
    void setKnownReversed(bool reversed) { knownReversed_ = reversed; }
    bool searchReversed() const { return searchReversed_; }
    void setSearchReversed(bool search) { searchReversed_ = search; }

    const std::vector<BcMicroPdf417Row>& rows() const { return rows_; }
    // With the column count known: the left row address patterns of every row start
    // found and the right ones of every row read up to its end.
    const std::vector<BcMicroPdf417SidePattern>& sidePatterns() const { return sidePatterns_; }
    // The row address patterns that may open a row, found by the last run.
    const std::vector<BcMicroPdf417RowEntry>& rowStarts() const { return rowStarts_; }

private:
    // The state of one step of the exploration.
    struct Exploration {
        const BcBinarizedWaveform* waveform = nullptr;
        BcMicroPdf417Row path;
        int startIndex = -1;
        int centreIndex = -1;
    };

    // Whether rows are searched in this direction with the settings as they stand.
    bool searches(bool reversed) const;
    // Appends the row address patterns that may open a row to rowStarts_.
    void findRowStarts(const BcBinarizedWaveform& waveform, bool reversed);
    // Refills rows() and sidePatterns() from rowStarts_.
    bool readFromRowStarts();
    bool readRowWithLayout(const BcBinarizedWaveform& waveform, BcMicroPdf417Row& row);
    void explore(const BcBinarizedWaveform& waveform, const BcMicroPdf417RowEntry& start);
    bool exploreStep(Exploration& state, int64_t position, int elementsRead, bool centreRead, int codewordsAfterCentre);
    // Keeps the pattern when it lies outermost of its kind in its reading direction so far.
    void addSidePattern(const BcBinarizedWaveform& waveform, int32_t kind, int value, int64_t outerEdgeRun,
                        bool reversed);
    // A codeword entry, or an erasure when none matches, at `position`.
    BcMicroPdf417RowEntry codewordAt(const BcBinarizedWaveform& waveform, int64_t position, bool reversed);

    BcSymbologyDescriptionMicroPDF417 description_;
    std::shared_ptr<BcPatternMatchingSimilarEdgeDistanceBits> centreRapMatcher_;
    std::shared_ptr<BcPatternMatchingSimilarEdgeDistanceBits> leftRapMatcher_;
    std::shared_ptr<BcPatternMatchingSimilarEdgeDistanceBits> endMatcher_;
    std::shared_ptr<BcPatternMatchingSimilarEdgeDistanceBitsPDF417> codewordMatcher_;
    int32_t columnIndex_ = -1;
    int32_t rowHint_ = -1;
    bool knownReversed_ = false;
    float rapRatioTolerance_ = 0.2f;
    bool searchReversed_ = true;
    BcBinarizedWaveform waveform_;
    BcBinarizedWaveform reversedWaveform_;
    std::vector<BcMicroPdf417Row> rows_;
    std::vector<BcMicroPdf417SidePattern> sidePatterns_;
    // The outermost left and right patterns, forwards and reversed, with their edges in
    // the reading direction; a look-alike in the data lies within the symbol.
    struct OuterPattern {
        BcMicroPdf417SidePattern pattern;
        int32_t edge = -1;
    };
    std::array<OuterPattern, 4> outerPatterns_;
    // Work areas, kept between scanlines: a texture holds row address look-alikes by the
    // thousand, and each would take its own allocations. The width of the runs before each
    // run, the patterns that may open a row, and the path of the exploration.
    std::vector<uint16_t> runsBefore_;
    std::vector<BcMicroPdf417RowEntry> rowStarts_;
    Exploration exploration_;
};
