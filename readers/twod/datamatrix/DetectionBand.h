#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <cstdint>

namespace zxing::datamatrix {

// A strip of the image: from origin, `length` pixels along the unit vector `along`
// and `width` units of `across` to one side.
struct DetectionBand {
    KbVector2<float> origin;
    KbVector2<float> along;
    KbVector2<float> across;
    float width = 0;
    float length = 0;
    // The pixel value looked for: 1 = set.
    uint8_t colour = 1;
};

struct BandEdge {
    KbVector2<float> start;
    KbVector2<float> end;
    bool found = false;
};

// Moves the band's origin across it to the offset whose line along the band holds
// the most pixels of the band's colour (the first such offset; none when no pixel
// matches). A band that reaches far past the picture stays where it is.
void alignBandToLine(const BitMatrix& image, DetectionBand& band);

// The line where the band's colour ends, met scanning from the band's middle back
// against `across`: the first pixel of another colour per position along the band,
// a position taken only where its neighbours stopped no earlier, and a line fitted
// through those points. Its start lies on the cross-section through the band origin.
// A band that reaches far past the picture finds none.
BandEdge sampleBandProfile(const BitMatrix& image, const DetectionBand& band);

} // namespace zxing::datamatrix
