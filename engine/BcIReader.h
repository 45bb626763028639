#pragma once

#include "base/KbIAlgorithm.h"
#include "engine/BcDebugImages.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class BcActiveSymbologyManager;
class BcBarcodeLocation;
class BcReaderResult;
class KbIImage;

// A reader that keeps its input and output: the caller sets the image and the
// location, runs it, and takes the results.
class BcIReader : public KbIAlgorithm {
public:
    using Results = std::vector<std::shared_ptr<BcReaderResult>>;

    // symbologies is the set of BcSymbology bits the reader can read.
    BcIReader(const BcActiveSymbologyManager& registry, uint32_t symbologies)
        : symbologyManager_(registry), supportedSymbologies_(symbologies) {}

    virtual BcDebugImages getDebugImages() const { return {}; }

    const std::shared_ptr<KbIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<KbIImage> image) { image_ = std::move(image); }
    const std::shared_ptr<BcBarcodeLocation>& location() const { return location_; }
    void setLocation(std::shared_ptr<BcBarcodeLocation> location) { location_ = std::move(location); }
    // The output of the last run.
    const Results& results() const { return results_; }
    const BcActiveSymbologyManager& symbologyManager() const { return symbologyManager_; }
    // The reader runs only when this meets the enabled symbologies.
    uint32_t supportedSymbologies() const { return supportedSymbologies_; }

protected:
    std::shared_ptr<KbIImage> image_;
    std::shared_ptr<BcBarcodeLocation> location_;
    Results results_;

private:
    const BcActiveSymbologyManager& symbologyManager_;
    uint32_t supportedSymbologies_;
};
