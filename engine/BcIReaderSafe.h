#pragma once

#include "base/KbIAlgorithm.h"
#include "engine/BcDebugImages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class BcActiveSymbologyManager;
class BcBarcodeLocation;
class BcReaderResult;
class KbIImage;

// A reader that keeps no state between calls and may therefore run on another thread
// than the one that drives the pipeline.
class BcIReaderSafe : public KbIAlgorithm2<BcIReaderSafe, std::vector<std::shared_ptr<BcReaderResult>>> {
public:
    using Results = std::vector<std::shared_ptr<BcReaderResult>>;

    BcIReaderSafe(const BcActiveSymbologyManager& registry, uint32_t symbologies)
        : symbologyManager_(registry), supportedSymbologies_(symbologies) {}

    virtual BcDebugImages getDebugImages() const { return {}; }
    virtual bool hasValidInput(const KbIImage& image) const = 0;
    virtual bool hasValidParameters() const = 0;
    // No value when the reader failed; an empty list when it found nothing.
    virtual std::optional<Results> run(const KbIImage& image, const BcBarcodeLocation& location) = 0;

    const BcActiveSymbologyManager& symbologyManager() const { return symbologyManager_; }
    uint32_t supportedSymbologies() const { return supportedSymbologies_; }

private:
    const BcActiveSymbologyManager& symbologyManager_;
    uint32_t supportedSymbologies_;
};
