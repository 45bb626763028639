#pragma once

#include "base/KbRectangle.h"
#include "base/KbVector2.h"
#include "engine/BcISharpMultiScanlineSymbologyReader.h"

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class BcBarcodeLocation;
class BcIBinarizeWaveform;
class BcScanline;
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
// symbol the location covers only in part. None when the image shows no rows.
std::shared_ptr<BcBarcodeLocation> locationAlongImageRows(const KbIImage& image, const BcBarcodeLocation& location,
                                                          float reach);

// `count` scanlines along the location, one per equal strip from its start side to its
// end side, a fifth longer than the location, sampled `bandWidth` pixels wide and cut
// to the image. Scanlines laid parallel over a location first pressed into the image
// corner by corner would bend off the rows of a turned location that reaches past it.
std::list<BcScanline> scanlinesAlongLocation(const std::shared_ptr<KbIImage>& image,
                                             const std::shared_ptr<BcBarcodeLocation>& location, int count,
                                             int bandWidth);

// Appends every scanline as binarized by each binarizer in turn (reset first), keeping
// those of at least minRunCount runs; the entries point into `scanlines`.
void binarizeWithEach(const std::list<BcScanline>& scanlines,
                      const std::vector<std::unique_ptr<BcIBinarizeWaveform>>& binarizers, std::size_t minRunCount,
                      BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection& out);
