/*
 * Narrows when the extended blurry search runs: fixed focus turns it on only with the front-facing
 * camera, and otherwise the direction hint decides.
 */
#include "engine/BcRecognitionPipelineManagerLowEnd.h"

#include "base/KbDeviceProperties.h"

#include <utility>

BcRecognitionPipelineManagerLowEnd::BcRecognitionPipelineManagerLowEnd(std::shared_ptr<KbDeviceProperties> device,
                                                                       std::shared_ptr<BcDeviceClassifier> classifier)
    : BcRecognitionPipelineManager(std::move(device), std::move(classifier)) {
    // Virtual calls made in the base constructor did not reach this class, so the pipeline is
    // built again.
    rebuildPipeline();
}

bool BcRecognitionPipelineManagerLowEnd::extendedBlurrySearch() const {
    if (deviceProperties().mode() == 1 && deviceProperties().camera() == KbDeviceProperties::FrontFacing)
        return true;
    return hintAllowsExtendedBlurrySearch(codeDirectionHint());
}
