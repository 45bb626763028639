#include "readers/twod/maxicode/MaxiCodeReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcSymbology.h"
#include "readers/twod/maxicode/Detector.h"
#include "symbologies/descriptions/BcSymbologyExtensions.h"

namespace zxing::maxicode {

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
    const Ref<DecoderResult> decoded = decoder_.decode(detected->getBits());
    if (!decoded)
        return {};
    const ArrayRef<Ref<ResultPoint>> corners = detected->getPoints();
    std::vector<KbVector2<float>> points;
    for (int i = 0; i < corners.size(); ++i)
        points.push_back({corners[i]->getX(), corners[i]->getY()});
    return Ref<Result>(
        new Result(decoded->getText(), decoded->getRawBytes(), Result::maxiCodeFormat, std::move(points)));
}

} // namespace zxing::maxicode
