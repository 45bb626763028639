#include "readers/multiline/BcStackedRowDirection.h"

#include "base/KbGrayPixels.h"
#include "base/KbIImage.h"
#include "engine/BcBarcodeLocation.h"
#include "imaging/BcScanlineSegment.h"
#include "readers/sharp1d/BcIBinarizeWaveform.h"
#include "readers/sharp1d/BcScanlineBorderMargin.h"
#include "readers/sharp1d/BcScanlinePlacement.h"
#include "readers/sharp1d/BcScanlineSamplingLinear.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Below this share of aligned gradient energy the edges point every way (noise). It is
// low: the edges between rows run across the bar edges and cancel part of them.
constexpr double kMinCoherence = 0.05;
// A large area is sampled on some of its pixel rows only, so that the estimate costs
// about as much as this many pixels. The rows lie a whole number and a golden fraction
// apart: a whole-number spacing can keep in step with the rows of a code turned a quarter
// and miss every one of their edges.
constexpr int64_t kSampleBudget = 250000;
constexpr double kGoldenFraction = 0.6180339887;

// Pixels whose squared gradients a 32-bit sum holds: a Scharr gradient reaches 16 x 255.
constexpr int kStretch = 128;
static_assert(int64_t{kStretch} * (16 * 255) * (16 * 255) <= std::numeric_limits<int32_t>::max());

// Scanlines along a location reach a tenth of its length beyond either end.
constexpr float kScanlineExtension = 1.2f;

KbRectangle<int> boundingBox(const KbQuadrilateral<int>& corners) {
    int left = corners[0].x;
    int right = left;
    int top = corners[0].y;
    int bottom = top;
    for (std::size_t i = 1; i < 4; ++i) {
        left = std::min(left, corners[i].x);
        right = std::max(right, corners[i].x);
        top = std::min(top, corners[i].y);
        bottom = std::max(bottom, corners[i].y);
    }
    return {left, top, right - left, bottom - top};
}

bool sameSamples(const BcScanline& a, const BcScanline& b) {
    return std::equal(a.samples().begin(), a.samples().end(), b.samples().begin(), b.samples().end());
}

} // namespace

std::optional<KbVector2<float>> stackedRowDirection(const KbIImage& image, const KbRectangle<int>& area) {
    const int x0 = std::max(1, area.x);
    const int y0 = std::max(1, area.y);
    const int x1 = std::min(image.width() - 1, area.x + area.width);
    const int y1 = std::min(image.height() - 1, area.y + area.height);
    const int64_t pixels = int64_t{std::max(0, x1 - x0)} * std::max(0, y1 - y0);
    const double spacing =
        pixels <= kSampleBudget ? 1.0 : double((pixels + kSampleBudget - 1) / kSampleBudget) + kGoldenFraction;
    // Whole numbers throughout: the sums stay exact, and the rows' loop is plain
    // arithmetic over three rows of bytes. A gradient fits 16 bits, so each stretch of a
    // row sums its squares and products in 32 bits, which packs many pixels per step.
    int64_t sumXX = 0;
    int64_t sumYY = 0;
    int64_t sumXY = 0;
    const KbGrayPixels gray(image);
    thread_local std::vector<unsigned char> rows;
    const auto width = static_cast<size_t>(image.width());
    rows.resize(3 * width);
    unsigned char* above = rows.data();
    unsigned char* middle = above + width;
    unsigned char* below = middle + width;
    for (int i = 0;; ++i) {
        const int y = y0 + static_cast<int>(double(i) * spacing);
        if (y >= y1)
            break;
        gray.copyRow(y - 1, above);
        gray.copyRow(y, middle);
        gray.copyRow(y + 1, below);
        for (int stretch = x0; stretch < x1; stretch += kStretch) {
            const int end = std::min(x1, stretch + kStretch);
            int32_t xx = 0;
            int32_t yy = 0;
            int32_t xy = 0;
            for (int x = stretch; x < end; ++x) {
                // Scharr's weights: the least bias toward the pixel axes among 3 x 3 kernels.
                const auto gx = static_cast<int16_t>(3 * (above[x + 1] - above[x - 1] + below[x + 1] - below[x - 1]) +
                                                     10 * (middle[x + 1] - middle[x - 1]));
                const auto gy = static_cast<int16_t>(3 * (below[x - 1] - above[x - 1] + below[x + 1] - above[x + 1]) +
                                                     10 * (below[x] - above[x]));
                xx += gx * gx;
                yy += gy * gy;
                xy += gx * gy;
            }
            sumXX += xx;
            sumYY += yy;
            sumXY += xy;
        }
    }
    const int64_t cos2 = sumXX - sumYY;
    const int64_t sin2 = 2 * sumXY;
    const int64_t energy = sumXX + sumYY;
    const double aligned = std::hypot(double(cos2), double(sin2));
    if (energy <= 0 || aligned < kMinCoherence * double(energy))
        return std::nullopt;
    const double angle = std::atan2(double(sin2), double(cos2)) / 2.0;
    return KbVector2<float>{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

std::shared_ptr<BcBarcodeLocation> locationAlongImageRows(const KbIImage& image, const BcBarcodeLocation& location,
                                                          float reach,
                                                          std::optional<std::optional<KbVector2<float>>>* known) {
    std::optional<std::optional<KbVector2<float>>> found;
    std::optional<std::optional<KbVector2<float>>>& direction = known != nullptr ? *known : found;
    if (!direction)
        direction.emplace(stackedRowDirection(image, boundingBox(location.quadrilateral())));
    const std::optional<KbVector2<float>>& rows = *direction;
    if (!rows)
        return nullptr;
    const KbVector2<int> size = location.getSize();
    const int side = static_cast<int>(std::lround(reach * static_cast<float>(std::max(size.x, size.y))));
    return std::make_shared<BcBarcodeLocation>(KbAngle(std::atan2(rows->y, rows->x)), location.getCenter(),
                                               KbVector2<int>{side, side}, location.kind());
}

std::shared_ptr<BcBarcodeLocation> bandAcrossRows(const KbIImage& image, const BcBarcodeLocation& alongRows,
                                                  const BcBarcodeLocation& location) {
    const KbVector2<float> rows = alongRows.getDirection();
    const KbVector2<int> centre = alongRows.getCenter();
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    const auto take = [&](KbVector2<int> p) {
        const float across = static_cast<float>(p.y - centre.y) * rows.x - static_cast<float>(p.x - centre.x) * rows.y;
        low = std::min(low, across);
        high = std::max(high, across);
    };
    // The location cut to the image is bounded by its sides cut to the image and by the
    // image's corners that lie within it.
    const KbQuadrilateral<int>& corners = location.quadrilateral();
    const KbRectangle<int> frame{0, 0, image.width(), image.height()};
    for (std::size_t i = 0; i < 4; ++i) {
        BcScanlineSegment side;
        if (clipSegmentToRect({corners[i], corners[(i + 1) % 4]}, frame, side)) {
            take(side.start);
            take(side.end);
        }
    }
    for (const KbVector2<int> corner : {KbVector2<int>{0, 0}, KbVector2<int>{frame.width - 1, 0},
                                        KbVector2<int>{frame.width - 1, frame.height - 1},
                                        KbVector2<int>{0, frame.height - 1}})
        if (corners.containsConvex(corner))
            take(corner);
    // Nothing beyond the location along the rows is read after the probe either.
    const float reach = static_cast<float>(alongRows.getHeight()) / 2.0f;
    low = std::max(low, -reach);
    high = std::min(high, reach);
    if (low > high)
        return nullptr;
    const float middle = (low + high) / 2.0f;
    const KbVector2<int> bandCentre{centre.x - static_cast<int>(std::lround(middle * rows.y)),
                                    centre.y + static_cast<int>(std::lround(middle * rows.x))};
    const int height = std::max(1, static_cast<int>(std::lround(high - low)));
    return std::make_shared<BcBarcodeLocation>(KbAngle(std::atan2(rows.y, rows.x)), bandCentre,
                                               KbVector2<int>{alongRows.getLength(), height}, alongRows.kind());
}

BinarizedScanlinesAlong binarizedScanlinesOf(std::list<BcScanline> scanlines,
                                             const std::vector<std::unique_ptr<BcIBinarizeWaveform>>& binarizers,
                                             std::size_t minRunCount) {
    BinarizedScanlinesAlong along;
    along.scanlines = std::move(scanlines);
    for (const std::unique_ptr<BcIBinarizeWaveform>& binarizer : binarizers) {
        binarizer->reset();
        const BcScanline* previous = nullptr;
        bool previousKept = false;
        for (const BcScanline& scanline : along.scanlines) {
            // Scanlines closer than a pixel, as many are over a small area, often sample
            // alike: a twin of the one before takes its runs, or is dropped as it was.
            if (previous != nullptr && sameSamples(*previous, scanline)) {
                if (previousKept) {
                    BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection::Entry twin =
                        along.binarized.entries.back();
                    twin.scanline = &scanline;
                    along.binarized.entries.push_back(std::move(twin));
                }
                previous = &scanline;
                continue;
            }
            BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection::Entry entry;
            binarizer->binarize(scanline.samples(), entry.runs);
            entry.scanline = &scanline;
            previous = &scanline;
            previousKept = entry.runs.runCount() >= minRunCount;
            if (previousKept)
                along.binarized.entries.push_back(std::move(entry));
        }
    }
    return along;
}

std::vector<BcScanlineSegment> segmentsAlong(const KbIImage& image, const BcBarcodeLocation& location, int count) {
    std::vector<BcScanlineSegment> segments;
    const ScanlinePlacementParameters parameters{image.width(), image.height(), kScanlineExtension, 1.0f, true};
    computeScanlineSegmentsAcross(parameters, location, count, segments, true);
    return segments;
}

bool appendedAsTwinOfLast(std::list<BcScanline>& scanlines, const BcScanlineSegment& segment) {
    if (scanlines.empty() || scanlines.back().segment() != segment)
        return false;
    scanlines.emplace_back(scanlines.back());
    return true;
}

namespace {

// Whether a corner of the location lies on the image border or beyond it.
bool reachesImageBorder(const KbIImage& image, const BcBarcodeLocation& location) {
    for (std::size_t i = 0; i < 4; ++i) {
        const KbVector2<int>& p = location.corner(i);
        if (p.x <= 0 || p.y <= 0 || p.x >= image.width() - 1 || p.y >= image.height() - 1)
            return true;
    }
    return false;
}

// Whether both ends of the samples are lighter than halfway between their darkest and
// lightest: the border cuts no module there, and a light margin would only outweigh the
// ground in the binarizers' histograms, as for a small symbol in a large scan area.
bool endsLight(const Waveform<unsigned char>& samples) {
    if (samples.size() < 2)
        return true;
    const auto [darkest, lightest] = std::minmax_element(samples.begin(), samples.end());
    const int half = (static_cast<int>(*darkest) + static_cast<int>(*lightest)) / 2;
    return samples[0] > half && samples[samples.size() - 1] > half;
}

// Each scanline that leaves the image with a dark end replaced by its copy extended beyond
// the border.
void extendAtImageBorder(std::list<BcScanline>& scanlines, const KbIImage& image) {
    for (BcScanline& scanline : scanlines) {
        if (endsLight(scanline.samples()))
            continue;
        if (std::optional<BcScanline> extended = extendBeyondImageBorder(scanline, image.width(), image.height()))
            scanline = std::move(*extended);
    }
}

} // namespace

BinarizedScanlinesAlong binarizedScanlinesAlong(const std::shared_ptr<KbIImage>& image,
                                                const std::shared_ptr<BcBarcodeLocation>& location, int count,
                                                int bandWidth,
                                                const std::vector<std::unique_ptr<BcIBinarizeWaveform>>& binarizers,
                                                std::size_t minRunCount) {
    std::list<BcScanline> scanlines;
    if (image != nullptr && location != nullptr) {
        BcScanlineSamplingLinear sampler(image.get(), bandWidth);
        for (const BcScanlineSegment& segment : segmentsAlong(*image, *location, count)) {
            if (appendedAsTwinOfLast(scanlines, segment))
                continue;
            Waveform<unsigned char> samples;
            sampler.sample(segment, samples);
            scanlines.emplace_back(samples, segment);
        }
        // Only a location on the border holds a symbol that the border may cut: elsewhere the
        // ground beyond the segments' reach is the image's own, and is read as it is.
        if (reachesImageBorder(*image, *location))
            extendAtImageBorder(scanlines, *image);
    }
    return binarizedScanlinesOf(std::move(scanlines), binarizers, minRunCount);
}
