#pragma once

#include "base/KbIImage.h"
#include "base/KbVector2.h"
#include "engine/BcBarcodeLocation.h"
#include "readers/twod/BitMatrix.h"

#include <memory>
#include <vector>

// Resamples the code of a 1D location with its reading direction along the matrix rows,
// enlarged until its thin bars span a few samples, and thresholds each sample halfway
// between the darkest and lightest samples near it on its row and on its column. The
// short thin bars of a 4-state code, blurred to a grey that a threshold over a square
// window mixes with the light ground above and below them, stay apart this way: along
// a row the window sees only the code's own bars and gaps, and along a column a bar's
// own core and the light beyond its end.
class BcCodeAlignedBinarizer {
public:
    BcCodeAlignedBinarizer();
    ~BcCodeAlignedBinarizer();

    // False, with an empty matrix, for a location without direction or height, too large
    // to resample, outside the image, over a code whose bars all run its whole height, as
    // a 1D code's do and a 4-state code's do not, or where no row shows bars at one pitch
    // that run on across the rows beside it.
    bool binarize(const KbIImage& image, const BcBarcodeLocation& location, zxing::BitMatrix& out);

    // The whole matrix as a location reading along +x from corner 0 at the origin: the
    // location given with margins for the quiet zones and for bars it cuts short.
    const BcBarcodeLocation& matrixLocation() const { return matrixLocation_; }
    // The image point of a matrix point.
    KbVector2<float> imagePoint(KbVector2<float> matrixPoint) const;
    // Samples per image pixel.
    int scale() const { return scale_; }

private:
    // Whether rows across the whole area show the same bars: a 1D code, not a 4-state one.
    bool barsRunTheWholeHeight(const KbIImage& image, int columns, int rows) const;
    // Whether a row across the location's height, rows samples from firstRow, shows bars
    // repeating at one pitch up to longestPitch samples, and the rows a little above and
    // below it the same bars, as a 4-state code's rows do.
    bool barsRepeat(const KbIImage& image, int columns, float firstRow, float rows, int longestPitch) const;
    // Grey samples, -1 outside the image; false when all are outside.
    bool sampleCode(const KbIImage& image, int columns, int rows, std::vector<int>& samples) const;

    KbVector2<float> origin_;
    KbVector2<float> along_;
    KbVector2<float> across_;
    int scale_ = 1;
    BcBarcodeLocation matrixLocation_;
    // Buffers kept from location to location: a location takes up to half a million samples.
    struct Work;
    std::unique_ptr<Work> work_;
};
