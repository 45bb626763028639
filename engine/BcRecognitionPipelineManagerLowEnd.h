#pragma once

#include "engine/BcRecognitionPipelineManager.h"

// The manager for weak devices: it localizes only every fourth frame and reads the scan
// areas on every frame.
class BcRecognitionPipelineManagerLowEnd : public BcRecognitionPipelineManager {
public:
    // Rebuilds the first pipeline with its own search periods, which the base
    // constructor cannot reach.
    BcRecognitionPipelineManagerLowEnd(std::shared_ptr<KbDeviceProperties> device,
                                       std::shared_ptr<BcDeviceClassifier> classifier);

    // The fixed-focus shortcut applies only to front-facing cameras.
    bool extendedBlurrySearch() const override;
    BcSearchPeriods defaultSearchPeriods() const override { return {4, 1}; }
};
