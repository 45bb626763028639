#pragma once

#include "base/KbMatrixMN.h"
#include "base/KbQuadrilateral.h"
#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <utility>
#include <vector>

namespace zxing {
class PixelLine;
}

// One stretch of a line where bars and spaces of steady widths alternate.
struct BcBarSegment {
    KbVector2<float> start;
    KbVector2<float> end;
    int barWidth = 0;
    int spaceWidth = 0;
};

// A band of regularly spaced bars, such as the tracker band of a 4-state postal code:
// the middles of the two short sides of its rectangle (first to second runs along the
// scanned lines), its bar and space widths and its width across.
struct BcBarBand {
    KbVector2<float> firstEnd;
    KbVector2<float> secondEnd;
    int barWidth = 0;
    int spaceWidth = 0;
    int bandWidth = 0;
};

// Casts `count` parallel lines, line i from lineStart + i * step to lineEnd + i * step,
// and returns the bands of regular bars they cross that have a clear area beyond both
// ends. `along` is the unit direction of the lines.
std::vector<BcBarBand> scanParallelLinesForEdges(const zxing::BitMatrix& image, int count, KbVector2<float> lineStart,
                                                 KbVector2<float> lineEnd, KbVector2<float> along,
                                                 KbVector2<float> step);

// Adds the regular stretches of at least 12 runs on the line; true when one was added.
// A stretch that runs to the end of the line is not kept: its end is unknown.
bool collectRegularRunSegments(const zxing::PixelLine& line, std::vector<BcBarSegment>& segments);

// Groups the segments of neighbouring lines whose widths and ends agree and fits a band
// to each group of two segments or more.
std::vector<BcBarBand> groupSegmentsIntoBands(const zxing::BitMatrix& image, const std::vector<BcBarSegment>& segments,
                                              KbVector2<float> along, KbVector2<float> step);

// Whether walks of 2 * pitch pixels outward from the end, on the band's centre line and
// on lines 0.75 * max(pitch, width) to either side, meet only the band's own dark edge
// and then light pixels, but for (pitch - 2) / 3 dark ones, all inside the image.
bool isQuietBeyondBandEnd(const zxing::BitMatrix& image, KbVector2<float> end, int pitch, int width,
                          KbVector2<float> outward);

// The rectangle along the principal axes of the points that holds them all, its first
// side the longer one; false for fewer than two points.
bool fitOrientedRectangle(const std::vector<KbVector2<float>>& points, KbQuadrilateral<float>& quadrilateral);

// The scatter matrix of the points about their mean, and the mean.
std::pair<KbMatrixMN<float, 2, 2>, KbVector2<float>> pointScatter(const std::vector<KbVector2<float>>& points);
