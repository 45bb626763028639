#pragma once

#include "engine/BcRecognitionPipelineDynamicSearchAndInject.h"

#include <memory>
#include <vector>

class BcBarcodeLocation;

// Reads only the locations the caller gave, with the 1D readers and with the 2D reader.
class BcRecognitionPipelineUserDefinedLocations : public BcRecognitionPipelineDynamicSearchAndInject {
public:
    BcRecognitionPipelineUserDefinedLocations(const BcActiveSymbologyManager& registry,
                                              std::shared_ptr<BcISharp1dReader> sharp1d,
                                              std::shared_ptr<BcIBlurry1dReader> blurry,
                                              std::shared_ptr<BcISharp2dReader> sharp2d, int32_t codeDirectionHint,
                                              const KbRectangle<float>& codeLocation1dArea,
                                              std::vector<std::shared_ptr<BcBarcodeLocation>> userDefinedLocations);

    // Each location once for the 1D readers and once for the 2D reader, as far as
    // symbologies of each are enabled; copies, kept inside the frame.
    bool localize(Localizations& localizations) override;

private:
    std::vector<std::shared_ptr<BcBarcodeLocation>> userDefinedLocations_;
};
