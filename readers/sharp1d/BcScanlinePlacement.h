#pragma once

#include "imaging/BcScanlineSegment.h"

#include <cstdint>
#include <vector>

class BcBarcodeLocation;
class KbIImage;

// How scanlines are laid over a code location in an image.
struct ScanlinePlacementParameters {
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    // Scanline length over code length: 1.2 adds a tenth of the code at each end.
    float extensionFactor = 1.2f;
    // Share of the code height the log-spaced scanlines spread over.
    float spreadFactor = 1.0f;
    // Keep the scanlines inside the image.
    bool fitToImage = true;
};

// Each mode appends its segments to `out`, emptying it first when clearFirst.
// Segments run in the location's reading direction (from the midpoint of
// corners 0 and 3 to that of corners 1 and 2).

// `count` segments joining the start side to the end side at the centres of
// equal strips; fitted segments are clipped and kept when 10 pixels or longer.
void computeScanlineSegmentsAcross(const ScanlinePlacementParameters& parameters, const BcBarcodeLocation& location,
                                   int count, std::vector<BcScanlineSegment>& out, bool clearFirst);

// Segments parallel to the centre line, one per `spacing` pixels of height,
// minCount to maxCount of them, over the location squeezed into the image;
// fitted, all are dropped when shorter than 10 pixels.
void computeParallelScanlineSegments(const ScanlinePlacementParameters& parameters, const BcBarcodeLocation& location,
                                     int minCount, int maxCount, std::vector<BcScanlineSegment>& out, bool clearFirst,
                                     float spacing);

// Segments dense near the centre line and sparse towards the sides; for a
// location not higher than `count` pixels, the parallel mode with spacing 1.
void computeLogSpacedScanlineSegments(const ScanlinePlacementParameters& parameters, const BcBarcodeLocation& location,
                                      int minCount, int count, std::vector<BcScanlineSegment>& out, bool clearFirst);

// The parallel segments of a location in an image, fitted to it.
std::vector<BcScanlineSegment> makeParallelScanlineSegments(int maxCount, const KbIImage& image,
                                                            const BcBarcodeLocation& location, int spacing,
                                                            int minCount, float extensionFactor, float spreadFactor);
