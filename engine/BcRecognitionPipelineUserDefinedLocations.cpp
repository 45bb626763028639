/*
 * Supplies the locations given by the caller as the localizations of a frame. The constructor
 * hands the readers to the base class and keeps the locations, from which localize() builds a
 * fresh list on each call.
 */
#include "engine/BcRecognitionPipelineUserDefinedLocations.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcLocalizationResult.h"
#include "engine/BcScanArea.h"

#include <utility>

BcRecognitionPipelineUserDefinedLocations::BcRecognitionPipelineUserDefinedLocations(
    const BcActiveSymbologyManager& registry, std::shared_ptr<BcISharp1dReader> sharp1d,
    std::shared_ptr<BcIBlurry1dReader> blurry, std::shared_ptr<BcISharp2dReader> sharp2d, int32_t codeDirectionHint,
    const KbRectangle<float>& codeLocation1dArea, std::vector<std::shared_ptr<BcBarcodeLocation>> userDefinedLocations)
    : BcRecognitionPipelineDynamicSearchAndInject(registry, nullptr, std::move(sharp1d), std::move(blurry),
                                                  std::move(sharp2d), codeDirectionHint, {0, 0}, {0, 0},
                                                  codeLocation1dArea, codeLocation1dArea),
      userDefinedLocations_(std::move(userDefinedLocations)) {}

bool BcRecognitionPipelineUserDefinedLocations::localize(Localizations& localizations) {
    localizations.clear();
    // Works on a copy because kind and corners are changed: the same location may be needed for
    // both kinds, and the original must stay unclipped for a frame of another size.
    const auto add = [&](const BcBarcodeLocation& location, int32_t kind) {
        auto copy = std::make_shared<BcBarcodeLocation>(location);
        copy->setKind(kind);
        clipToImage(*copy, imageWidth(), imageHeight());
        localizations.push_back(std::make_shared<BcLocalizationResult>(std::move(copy)));
    };
    for (const std::shared_ptr<BcBarcodeLocation>& location : userDefinedLocations_) {
        if (!location)
            continue;
        // With both kinds enabled, three locations give six results, the 1D one first in each
        // pair.
        if (symbologyManager().has1dSymbologyEnabled())
            add(*location, BcBarcodeLocation::kKind1d);
        if (symbologyManager().has2dSymbologyEnabled())
            add(*location, BcBarcodeLocation::kKind2d);
    }
    return true;
}
