#include "readers/twod/maxicode/MaxiCodeReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcSymbology.h"
#include "engine/BcSymbologyExtensions.h"
#include "readers/twod/maxicode/Detector.h"
#include "readers/twod/maxicode/ModuleGridFit.h"
#include "readers/twod/maxicode/RingCentreScan.h"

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
// A bull's-eye this close to the region's centre (pixels) is the one read from there.
constexpr float minimumHintDistance = 3;
// Print and the symbol's own modules can pass for a few bull's-eyes.
constexpr size_t ringCentresTried = 3;

std::vector<KbVector2<float>> cornersOf(const DetectorResult& detected) {
    const ArrayRef<Ref<ResultPoint>> points = detected.getPoints();
    std::vector<KbVector2<float>> corners;
    for (int i = 0; i < points.size(); ++i)
        corners.push_back({points[i]->getX(), points[i]->getY()});
    return corners;
}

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
    corners = cornersOf(detected);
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
    sawBullsEye_ = false;
    // The region's centre, then the bull's-eyes that the rows cross: a location need
    // not be centred on the bull's-eye, and the whole frame holds it anywhere.
    const KbVector2<float> centre{float(work.getWidth() / 2), float(work.getHeight() / 2)};
    if (Ref<Result> result = readAround(work, centre))
        return result;
    for (const KbVector2<float> found : findRingCentres(work, ringCentresTried))
        if (std::hypot(found.x - centre.x, found.y - centre.y) > minimumHintDistance)
            if (Ref<Result> result = readAround(work, found))
                return result;
    return {};
}

Ref<Result> MaxiCodeReader::readAround(const BitMatrix& image, KbVector2<float> hint) {
    bool ringRunsIntoPrint = false;
    auto bullsEye = findBullsEye(image, hint, &ringRunsIntoPrint);
    // At about two pixels a module the traced ring border leaks through gaps in the rings
    // or into print; the ring met by rays all round is the surer one there.
    if (bullsEye && !ringsAreConcentric(image, *bullsEye))
        if (const auto ring = fitRingFromRays(image, bullsEye->centre)) {
            const BullsEye rayFitted{bullsEye->centre, *ring};
            if (ringsAreConcentric(image, rayFitted))
                bullsEye = rayFitted;
        }
    // A ring run into print is a bull's-eye all the same: the enlarged region may read it.
    sawBullsEye_ = sawBullsEye_ || bullsEye || ringRunsIntoPrint;
    if (!bullsEye)
        return {};
    std::vector<KbVector2<float>> corners;
    Ref<DecoderResult> decoded;
    if (const Ref<DetectorResult> detected = Detector::detectAround(image, *bullsEye)) {
        decoded = decoder_.decode(detected->getBits());
        if (decoded)
            corners = cornersOf(*detected);
    }
    // The searches for symbols of a few pixels a module cost far more: only round
    // what is surely a bull's-eye.
    if (!decoded && ringsAreConcentric(image, *bullsEye))
        if (const Ref<DetectorResult> detected = Detector::detectByModulePatches(image, *bullsEye))
            decoded = decodeDetected(image, *detected, corners);
    if (!decoded)
        return {};
    return Ref<Result>(new Result(decoded->getText(), decoded->getRawBytes(), Result::maxiCodeFormat, std::move(corners)));
}

} // namespace zxing::maxicode
