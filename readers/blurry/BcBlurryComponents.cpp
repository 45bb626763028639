/*
 * Installs a factory in the engine's component slot; each call of it constructs a new
 * BcBlurry1dReader from the arguments and hands out shared ownership.
 */
#include "readers/blurry/BcBlurryComponents.h"

#include "engine/BcEngineComponents.h"
#include "readers/blurry/BcBlurry1dReader.h"

void kbInstallBlurryReading(BcEngineComponents& components) {
    components.blurry1dReader = [](const BcActiveSymbologyManager& manager, BcIBlurry1dReader::CameraModel model,
                                   KbDeviceProperties::Camera camera, const std::string& dataDirectory) {
        return std::make_shared<BcBlurry1dReader>(manager, model, camera, dataDirectory);
    };
}
