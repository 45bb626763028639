#pragma once

#include "base/KbRectangle.h"
#include "base/KbVector2.h"
#include "engine/BcISharpMultiScanlineSymbologyReader.h"
#include "imaging/BcScanline.h"
#include "imaging/BcScanlineSegment.h"
#include "readers/sharp1d/BcBinarizedScanlineCollection.h"

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class BcBarcodeLocation;
class BcIBinarizeWaveform;
class KbIImage;

// The unit direction the rows of a stacked code run in within an area of the image:
// the mean orientation of the luminance gradients, each counted at twice its angle so
// that the two edges of a bar agree. A row holds far more bar edges than row edges, so
// the mean runs across the bars whatever way the area itself was found. None when the
// area, clipped to the image, holds no edges or no single orientation.
std::optional<KbVector2<float>> stackedRowDirection(const KbIImage& image, const KbRectangle<int>& area);

// A square `reach` times as wide as the location's longer side, on its centre, reading
// along the rows the image shows over the location's bounding box: a 2D location has no
// reading direction and a 1D one may run along the columns; a reach above 1 takes in a
// symbol the location covers only in part. None when the image shows no rows. The rows'
// direction is taken from `known` when it holds one, and kept there otherwise.
std::shared_ptr<BcBarcodeLocation> locationAlongImageRows(const KbIImage& image, const BcBarcodeLocation& location,
                                                          float reach,
                                                          std::optional<std::optional<KbVector2<float>>>* known = nullptr);

// The location `alongRows` reads along, narrowed across the rows to the band that
// `location`, cut to the image, spans there: scanlines spread over it all meet the image
// where both locations do. None when they share no part of the image.
std::shared_ptr<BcBarcodeLocation> bandAcrossRows(const KbIImage& image, const BcBarcodeLocation& alongRows,
                                                  const BcBarcodeLocation& location);

// Scanlines and the binarized entries that point into them. A move keeps the scanlines
// where they are, a copy would not: there is none.
struct BinarizedScanlinesAlong {
    std::list<BcScanline> scanlines;
    BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection binarized;

    BinarizedScanlinesAlong() = default;
    BinarizedScanlinesAlong(BinarizedScanlinesAlong&&) = default;
    BinarizedScanlinesAlong& operator=(BinarizedScanlinesAlong&&) = default;
    BinarizedScanlinesAlong(const BinarizedScanlinesAlong&) = delete;
    BinarizedScanlinesAlong& operator=(const BinarizedScanlinesAlong&) = delete;
};

// The scanlines, each binarized by every binarizer in turn (reset first); those of at
// least minRunCount runs are kept. The binarizers' runs depend on the samples alone, none
// carrying anything from one scanline to the next: a scanline sampled as the one before
// it is given that one's runs.
BinarizedScanlinesAlong binarizedScanlinesOf(std::list<BcScanline> scanlines,
                                             const std::vector<std::unique_ptr<BcIBinarizeWaveform>>& binarizers,
                                             std::size_t minRunCount);

// `count` segments along the location, one per equal strip from its start side to its
// end side, a fifth longer than the location and cut to the image. Segments laid
// parallel over a location first pressed into the image corner by corner would bend off
// the rows of a turned location that reaches past it.
std::vector<BcScanlineSegment> segmentsAlong(const KbIImage& image, const BcBarcodeLocation& location, int count);

// Segments a strip apart round to the same pixels where the strips are narrower than one:
// a scanline on the last one's segment is appended as its copy, not sampled again.
bool appendedAsTwinOfLast(std::list<BcScanline>& scanlines, const BcScanlineSegment& segment);

// The binarizedScanlinesOf the segmentsAlong the location, sampled `bandWidth` pixels wide.
// Where the location reaches the image border, a scanline that leaves the image with a
// dark end is extended beyond the border: a symbol whose rows start on the border keeps
// a quiet zone there.
BinarizedScanlinesAlong binarizedScanlinesAlong(const std::shared_ptr<KbIImage>& image,
                                                const std::shared_ptr<BcBarcodeLocation>& location, int count,
                                                int bandWidth,
                                                const std::vector<std::unique_ptr<BcIBinarizeWaveform>>& binarizers,
                                                std::size_t minRunCount);
