#pragma once

#include "base/KbRectangle.h"
#include "engine/BcIRecognitionPipeline.h"
#include "engine/BcSearchPeriods.h"

#include <cstdint>
#include <memory>

class BcIBarcodeLocalization;

// The default pipeline: the localizer finds candidate codes, and the configured scan
// areas are added as extra places to read, each on its own schedule.
class BcRecognitionPipelineDynamicSearchAndInject : public BcIRecognitionPipeline {
public:
    // Areas are relative to the frame. Without a localizer only the scan areas are read.
    BcRecognitionPipelineDynamicSearchAndInject(const BcActiveSymbologyManager& registry,
                                                std::shared_ptr<BcIBarcodeLocalization> localizer,
                                                std::shared_ptr<BcISharp1dReader> sharp1d,
                                                std::shared_ptr<BcIBlurry1dReader> blurry,
                                                std::shared_ptr<BcISharp2dReader> sharp2d, int32_t codeDirectionHint,
                                                BcSearchPeriods searchPeriods1d, BcSearchPeriods searchPeriods2d,
                                                const KbRectangle<float>& codeLocation1dArea,
                                                const KbRectangle<float>& codeLocation2dArea);

    bool localize(Localizations& localizations) override;

private:
    // Counts the frame against the period: due on the first frame and every period-th
    // one after it; never with period 0.
    static bool isPeriodDue(int32_t period, int32_t& counter);
    // Adds the due scan areas; a 2D location the 2D scan area reads over is marked so.
    void injectScanAreas(Localizations& localizations, bool inject1d, bool inject2d) const;

    std::shared_ptr<BcIBarcodeLocalization> localizer_;
    int32_t codeDirectionHint_;
    KbRectangle<float> codeLocation1dArea_;
    KbRectangle<float> codeLocation2dArea_;
    BcSearchPeriods searchPeriods1d_;
    BcSearchPeriods searchPeriods2d_;
    int32_t localization1dCounter_ = 0;
    int32_t localization2dCounter_ = 0;
    int32_t injection1dCounter_ = 0;
    int32_t injection2dCounter_ = 0;
};
