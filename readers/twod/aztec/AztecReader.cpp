#include "readers/twod/aztec/AztecReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcSymbology.h"
#include "readers/twod/aztec/Detector.h"
#include "symbologies/descriptions/BcSymbologyExtensions.h"

namespace zxing::aztec {

Ref<Result> AztecReader::decode(const BitMatrix& image) {
    Detector detector(image);
    bool mirrored = false;
    {
        const auto settings = registry_->symbologySettings().at(uint32_t(BcSymbology::aztec));
        mirrored = settings->isExtensionEnabled(kExtensionMirrored);
    }
    const Ref<AztecDetectorResult> detected = detector.detect(mirrored, locationCoversImage);
    if (!detected)
        return {};
    const ArrayRef<Ref<ResultPoint>> corners = detected->getPoints();
    const Ref<DecoderResult> decoded = decoder_.decode(detected);
    if (!decoded)
        return {};
    std::vector<KbVector2<float>> points;
    for (int i = 0; i < corners.size(); ++i)
        points.push_back({corners[i]->getX(), corners[i]->getY()});
    return Ref<Result>(new Result(decoded->getText(), decoded->getRawBytes(), Result::aztecFormat, std::move(points)));
}

}  // namespace zxing::aztec
