#include "readers/twod/aztec/AztecReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcSymbology.h"
#include "engine/BcSymbologyExtensions.h"
#include "readers/twod/aztec/Detector.h"

namespace zxing::aztec {

Ref<Result> AztecReader::decode(const BitMatrix& image) {
    Detector detector(image);
    detector.setGreyView(grey);
    bool mirrored = false;
    {
        const auto settings = registry_->symbologySettings().at(uint32_t(BcSymbology::aztec));
        mirrored = settings->isExtensionEnabled(kExtensionMirrored);
    }
    const Ref<AztecDetectorResult> detected = detector.detect(mirrored, locationCoversImage);
    sawBullsEye_ = detector.foundBullsEye();
    if (!detected)
        return {};
    Ref<AztecDetectorResult> read = detected;
    Ref<DecoderResult> decoded = decoder_.decode(read);
    const auto resample = [&](Ref<AztecDetectorResult> (Detector::*sampling)() const) {
        if (decoded)
            return;
        if (const Ref<AztecDetectorResult> again = (detector.*sampling)()) {
            read = again;
            decoded = decoder_.decode(read);
        }
    };
    const auto resampleEachWay = [&] {
        // The axis walk of a full-range symbol can settle on a skewed axis: on a small one, and
        // on any whose reference grid blurs away, as at two pixels a module seen obliquely. Its
        // mode-message ring alone then places the layers, near ones at least.
        if (!detected->isCompact())
            resample(&Detector::resampleFromRing);
        // Seen obliquely, the ring scaled about the bull's-eye's mean point leans towards the
        // near side, and the outer layers land half a module off; the ring grown under its own
        // perspective places them.
        resample(&Detector::resampleFromPerspectiveRing);
        // At under two pixels a module seen obliquely, a ring a few modules across places the
        // outer layers too roughly; the symbol's own outline against its quiet zone places them.
        resample(&Detector::resampleFromOutline);
    };
    resampleEachWay();
    // Modules of a pixel and a half lose light ones between dark ones to the binarization; the
    // grey picture still shows them, each against its neighbours.
    if (!decoded && grey.image) {
        detector.sampleFromGrey();
        resample(&Detector::resampleDetected);
        resampleEachWay();
        // Seen obliquely at under two pixels a module, none of those grids holds the far side to
        // a fraction of a module; the bull's-eye and reference lines the grey shows do.
        resample(&Detector::resampleOnFixedModules);
        // Where the fixed modules are too few or too near the middle to hold the outer layers, as
        // in a compact symbol, the layers themselves hold them, fitted outwards from the ring.
        resample(&Detector::resampleOnAllModules);
    }
    if (!decoded)
        return {};
    const ArrayRef<Ref<ResultPoint>> corners = read->getPoints();
    std::vector<KbVector2<float>> points;
    for (int i = 0; i < corners.size(); ++i)
        points.push_back({corners[i]->getX(), corners[i]->getY()});
    return Ref<Result>(new Result(decoded->getText(), decoded->getRawBytes(), Result::aztecFormat, std::move(points)));
}

}  // namespace zxing::aztec
