#pragma once

#include "readers/blurry/BcBlurrySymbologyGeometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class BcActiveSymbologyManager;

// The symbologies the blurry reader can read.
inline constexpr uint32_t blurrySymbologyMask = 0x8FF;

// The blurry reader's geometry objects, one per symbology it reads (EAN-13 and UPC-A share
// one, under the EAN-13 bit), and the ones the scanner settings ask for now, in the order
// the reader tries them. Used on the recognition thread only.
class BcBlurrySymbologyRegistry {
public:
    explicit BcBlurrySymbologyRegistry(const BcActiveSymbologyManager& manager);

    // Rebuilds the active list from the enabled symbologies, leaving out those whose
    // settings opt out of blurry decoding.
    void updateActiveSymbologies();

    const std::vector<BcBlurrySymbologyGeometry*>& activeSymbologies() const { return activeSymbologies_; }
    // Null for a bit without an object (UPC-A's is EAN-13's).
    BcBlurrySymbologyGeometry* symbology(uint32_t bit) const;

private:
    bool wanted(uint32_t bit) const;

    const BcActiveSymbologyManager& manager_;
    std::map<uint32_t, std::unique_ptr<BcBlurrySymbologyGeometry>> symbologies_;
    std::vector<BcBlurrySymbologyGeometry*> activeSymbologies_;
};
