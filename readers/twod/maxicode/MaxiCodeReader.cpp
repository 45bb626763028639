#include "readers/twod/maxicode/MaxiCodeReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcSymbology.h"
#include "readers/twod/GridSampler.h"
#include "readers/twod/maxicode/Detector.h"
#include "symbologies/descriptions/BcSymbologyExtensions.h"

#include <array>

namespace zxing::maxicode {

namespace {

// At about three pixels a module a grid fitted a pixel off samples whole rows of
// wrong modules. Such a symbol is sampled again through slightly moved grids, the
// smallest moves first; the codewords' correction tells the right one.
constexpr std::array<float, 3> nudgeScales = {1.0f, 1.015f, 0.985f};
constexpr std::array<float, 3> nudgeTurns = {0.0f, 1.0f, -1.0f};
constexpr std::array<float, 5> nudgeShifts = {0.0f, 0.4f, -0.4f, 0.8f, -0.8f};

} // namespace

Ref<DecoderResult> MaxiCodeReader::decodeNudged(const BitMatrix& image, std::vector<KbVector2<float>>& corners) const {
    GridSampler sampler;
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

Ref<Result> MaxiCodeReader::decode(const BitMatrix& image) {
    const auto settings = registry_->symbologySettings().at(uint32_t(BcSymbology::maxicode));
    Ref<BitMatrix> mirrored;
    if (settings->isExtensionEnabled(kExtensionMirrored)) {
        mirrored = image.clone();
        mirrored->mirror();
    }
    const BitMatrix& work = mirrored ? *mirrored : image;
    const Ref<DetectorResult> detected = Detector(work).detect();
    if (!detected)
        return {};
    const ArrayRef<Ref<ResultPoint>> corners = detected->getPoints();
    std::vector<KbVector2<float>> points;
    for (int i = 0; i < corners.size(); ++i)
        points.push_back({corners[i]->getX(), corners[i]->getY()});
    Ref<DecoderResult> decoded = decoder_.decode(detected->getBits());
    if (!decoded)
        decoded = decodeNudged(work, points);
    if (!decoded)
        return {};
    return Ref<Result>(
        new Result(decoded->getText(), decoded->getRawBytes(), Result::maxiCodeFormat, std::move(points)));
}

} // namespace zxing::maxicode
