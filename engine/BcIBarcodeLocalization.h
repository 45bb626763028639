#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbRectangle.h"
#include "engine/BcDebugImages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BcBarcodeLocation;
class KbIImage;

// What one localizer run found: 1D locations (kind 1), then 2D locations (kind 2).
struct BcBarcodeLocalizationResult {
    std::vector<std::shared_ptr<BcBarcodeLocation>> locations;
};

// A localizer as the pipeline and its manager drive it: where codes may lie in a frame.
class BcIBarcodeLocalization : public KbIAlgorithm {
public:
    virtual BcDebugImages debugImages() const { return {}; }
    // The finest level's probability images among the debug images; empty when
    // there are none.
    std::shared_ptr<KbIImage> debug1dProbabilityImage() const { return debugImage("debug_1d_probability_0"); }
    std::shared_ptr<KbIImage> debug2dProbabilityImage() const { return debugImage("debug_2d_probability_0"); }

    // Options the manager sets from the engine properties.
    virtual void setHighQualityGradients(bool enabled) = 0;
    virtual void setGpuEnabled(bool enabled) = 0;
    virtual void setSvm2dBlockClassification(bool enabled) = 0;
    // The localization levels, finest first.
    virtual void setLocalizationLevels(std::vector<uint16_t> levels) = 0;
    // The longer side the search area is scaled down to.
    virtual void setPreScalingMaxSize(uint32_t size) = 0;
    virtual void setOrientationBins(uint16_t bins) = 0;
    // The post-processing of 1D candidates.
    virtual void setRelativePolarityFilter(bool enabled) = 0;
    // Drops the cached intermediate objects.
    virtual void releaseResources() = 0;
    // The state of its GPU set-up; 0 when new.
    virtual int32_t status() const = 0;

    void setImage(std::shared_ptr<KbIImage> image) { image_ = std::move(image); }
    // Frame pixels; all zero means the whole frame.
    const KbRectangle<int>& area() const { return area_; }
    void setArea(const KbRectangle<int>& area) { area_ = area; }
    bool areaChanged() const { return areaChanged_; }
    void setAreaChanged(bool changed) { areaChanged_ = changed; }
    void setLocalize1d(bool localize) { localize1d_ = localize; }
    void setLocalize2d(bool localize) { localize2d_ = localize; }
    // Also 4-state postal codes, whose short thin bars need a search of their own.
    void setLocalizeFourState(bool localize) { localizeFourState_ = localize; }
    // With 2D codes, also those smaller than a localization cell.
    void setLocalizeSmall2d(bool localize) { localizeSmall2d_ = localize; }
    // The output of the last run.
    const std::shared_ptr<BcBarcodeLocalizationResult>& result() const { return result_; }

protected:
    std::shared_ptr<KbIImage> image_;
    KbRectangle<int> area_;
    bool areaChanged_ = true;
    bool localize1d_ = true;
    bool localize2d_ = false;
    bool localizeFourState_ = false;
    bool localizeSmall2d_ = false;
    std::shared_ptr<BcBarcodeLocalizationResult> result_;

private:
    std::shared_ptr<KbIImage> debugImage(const std::string& name) const {
        const BcDebugImages images = debugImages();
        const auto found = images.find(name);
        return found == images.end() ? nullptr : found->second;
    }
};
