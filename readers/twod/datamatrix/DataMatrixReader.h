#pragma once

#include "base/KbRectangle.h"
#include "readers/twod/Reader.h"
#include "readers/twod/ResultPoint.h"
#include "readers/twod/datamatrix/Decoder.h"
#include "readers/twod/datamatrix/GreyModules.h"
#include "readers/twod/datamatrix/SymbolCandidate.h"

#include <array>
#include <optional>
#include <vector>

class BcActiveSymbologyManager;

namespace zxing::datamatrix {

// Reads one Data Matrix symbol from a binarized region, through its L finder, through
// the white-region detector, or both, as the two modes say.
class DataMatrixReader : public Reader {
public:
    explicit DataMatrixReader(const BcActiveSymbologyManager& symbologyManager);

    // Throws std::out_of_range when the manager holds no Data Matrix settings.
    Ref<Result> decode(const BitMatrix& image) override;

    Ref<Result> decodeWithLFinder(const BitMatrix& image, bool mirrored, bool colorInverted,
                                  bool debugControlCharacters);
    Ref<Result> decodeWithDetector(const BitMatrix& image, bool mirrored, bool debugControlCharacters);

    // The corners of the last detection.
    const ArrayRef<Ref<ResultPoint>>& getPoints() const { return points_; }
    // Around the symbol of small modules that the last decode found by its L but could not
    // read, in the decoded image's coordinates; empty otherwise.
    const std::vector<KbRectangle<int>>& unreadSmallSymbols() const { return unreadSmallSymbols_; }

    // 0 and 1 take the tolerant finder settings and fall back to the detector; 2 (the
    // default) follows the localization mode.
    int mode = 2;
    // With mode 2: 0 the detector only, 1 the L finder only, 2 both.
    int localizationMode = 1;
    // The grey the next images decoded were binarized from, when the caller has it (its margin
    // is the reader's own).
    BcGrayView grey;

private:
    // Corners are reported `margin` pixels up and left of where they lie in the look's fitted
    // image; the second look scans all of the image and follows rougher boundaries.
    Ref<Result> decodeWithLFinder(const LFinderLook& look, bool mirrored, bool colorInverted,
                                  bool debugControlCharacters, bool secondLook, int margin,
                                  std::vector<LCornerCandidate>& tried,
                                  std::optional<LCornerCandidate>& unfittedFinder);

    // Samples the candidate in each way in turn until one decodes; the candidate lies `margin`
    // pixels in from the image `fitted` and the grey.
    Ref<Result> readCandidate(const DataMatrixCandidate& candidate, const BitMatrix& fitted, int margin,
                              bool debugControlCharacters);

    // Each notes the window around a symbol in unreadSmallSymbols_ (in the image that the
    // look's fitted image holds `margin` pixels in), when its modules may be small.
    void noteUnreadSymbol(const DataMatrixCandidate& candidate, int margin, int width, int height);
    void noteUnfittedFinder(const LCornerCandidate& finder, int margin, int width, int height);
    void noteWindow(const std::array<KbVector2<float>, 4>& corners, float reachPixels, int margin, int width,
                    int height);

    Decoder decoder_;
    ArrayRef<Ref<ResultPoint>> points_;
    std::vector<KbRectangle<int>> unreadSmallSymbols_;
    const BcActiveSymbologyManager* symbologyManager_;
};

} // namespace zxing::datamatrix
