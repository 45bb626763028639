#include "readers/twod/maxicode/MaxiCodeReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcSymbology.h"
#include "engine/BcSymbologyExtensions.h"
#include "readers/twod/RingSampling.h"
#include "readers/twod/maxicode/Detector.h"
#include "readers/twod/maxicode/ModuleGridFit.h"

#include <array>
#include <cmath>

namespace zxing::maxicode {

namespace {

// At about three pixels a module a grid fitted a pixel off samples whole rows of
// wrong modules. Such a symbol is sampled again through slightly moved grids, the
// smallest moves first; the codewords' correction tells the right one.
constexpr std::array<float, 3> nudgeScales = {1.0f, 1.015f, 0.985f};
constexpr std::array<float, 3> nudgeTurns = {0.0f, 1.0f, -1.0f};
constexpr std::array<float, 5> nudgeShifts = {0.0f, 0.4f, -0.4f, 0.8f, -0.8f};
// A nest of rings this close to the region's centre (pixels) holds the same bull's-eye.
constexpr float minimumHintDistance = 3;

} // namespace

Ref<DecoderResult> MaxiCodeReader::decodeNudged(const BitMatrix& image, std::vector<KbVector2<float>>& corners) const {
    ClampingGridSampler sampler;
    for (const float scale : nudgeScales)
        for (const float turn : nudgeTurns)
            for (const float dy : nudgeShifts)
                for (const float dx : nudgeShifts) {
                    if (scale == 1.0f && turn == 0.0f && dx == 0.0f && dy == 0.0f)
                        continue;
                    const Ref<PerspectiveTransform> transform = nudgedCornerTransform(corners, scale, turn, {dx, dy});
                    if (!transform)
                        return {};
                    const Ref<BitMatrix> bits = sampler.sampleGridRect(image, symbolColumns, symbolRows, *transform);
                    if (!bits)
                        continue;
                    if (Ref<DecoderResult> decoded = decoder_.decode(bits)) {
                        for (size_t i = 0; i < symbolGridCorners.size(); ++i)
                            corners[i] = transform->transform(symbolGridCorners[i]);
                        return decoded;
                    }
                }
    return {};
}

Ref<DecoderResult> MaxiCodeReader::decodeDetected(const BitMatrix& image, const DetectorResult& detected,
                                                  std::vector<KbVector2<float>>& corners) const {
    const ArrayRef<Ref<ResultPoint>> points = detected.getPoints();
    corners.clear();
    for (int i = 0; i < points.size(); ++i)
        corners.push_back({points[i]->getX(), points[i]->getY()});
    if (Ref<DecoderResult> decoded = decoder_.decode(detected.getBits()))
        return decoded;
    const Ref<PerspectiveTransform> detectedGrid = cornerTransform(corners);
    if (!detectedGrid)
        return {};
    const Ref<PerspectiveTransform> refitted = fitGridOnModules(image, *detectedGrid);
    for (size_t i = 0; i < symbolGridCorners.size(); ++i)
        corners[i] = refitted->transform(symbolGridCorners[i]);
    ClampingGridSampler sampler;
    if (const Ref<BitMatrix> bits = sampler.sampleGridRect(image, symbolColumns, symbolRows, *refitted))
        if (Ref<DecoderResult> decoded = decoder_.decode(bits))
            return decoded;
    return decodeNudged(image, corners);
}

Ref<Result> MaxiCodeReader::decode(const BitMatrix& image) {
    const auto settings = registry_->symbologySettings().at(uint32_t(BcSymbology::maxicode));
    Ref<BitMatrix> mirrored;
    if (settings->isExtensionEnabled(kExtensionMirrored)) {
        mirrored = image.clone();
        mirrored->mirror();
    }
    const BitMatrix& work = mirrored ? *mirrored : image;
    // The region's centre, then the deepest nest of rings: a location need not be
    // centred on the bull's-eye.
    std::vector<KbVector2<float>> hints = {{float(work.getWidth() / 2), float(work.getHeight() / 2)}};
    // Rings two pixels wide need every pixel.
    const auto nest = findDeepestRingCentre(work, 1);
    if (nest && std::hypot(nest->x - hints[0].x, nest->y - hints[0].y) > minimumHintDistance)
        hints.push_back(*nest);
    for (const KbVector2<float> hint : hints) {
        const Ref<DetectorResult> detected = Detector(work, hint).detect();
        if (!detected)
            continue;
        std::vector<KbVector2<float>> corners;
        if (const Ref<DecoderResult> decoded = decodeDetected(work, *detected, corners))
            return Ref<Result>(
                new Result(decoded->getText(), decoded->getRawBytes(), Result::maxiCodeFormat, std::move(corners)));
    }
    return {};
}

} // namespace zxing::maxicode
