#include "localization/BcLocalizationComponents.h"

#include "engine/BcEngineComponents.h"
#include "localization/BcBarcodeLocalizationHog.h"
#include "localization/BcLocationVariants.h"

void kbInstallLocalization(BcEngineComponents& components) {
    components.localizer = [] { return std::make_shared<BcBarcodeLocalizationHog>(); };
    components.rotatedLocations = generateRotatedLocations;
    components.shiftedLocations = generateShiftedLocations;
}
