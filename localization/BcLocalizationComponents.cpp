/*
 * Plugs localization into the engine's component set: two factories that build a new object on
 * each call, and two functions stored as they are.
 */
#include "localization/BcLocalizationComponents.h"

#include "engine/BcEngineComponents.h"
#include "localization/BcBarcodeLocalizationHog.h"
#include "localization/BcLocationHeightRefiner.h"
#include "localization/BcLocationVariants.h"

void kbInstallLocalization(BcEngineComponents& components) {
    components.localizer = [] { return std::make_shared<BcBarcodeLocalizationHog>(); };
    // The refiner borrows the frame, which the manager keeps alive while it refines.
    components.heightRefiner = [](const std::shared_ptr<KbIImage>& image) -> std::unique_ptr<BcILocationHeightRefiner> {
        // The refiner is built from a reference, so a null image is answered with no refiner.
        if (!image)
            return nullptr;
        return std::make_unique<BcLocationHeightRefiner>(*image);
    };
    components.rotatedLocations = generateRotatedLocations;
    components.shiftedLocations = generateShiftedLocations;
}
