/*
 * Builds one geometry object per readable symbology, keyed by its bit, then derives from the
 * settings the ordered list the reader works through. The constructor fills the map before it
 * builds that list, because the list borrows raw pointers from the map. Later updates rebuild only
 * the list, so the objects and pointers to them last as long as the registry.
 */
#include "readers/blurry/BcBlurrySymbologyRegistry.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcSymbologyExtensions.h"
#include "readers/blurry/BcBlurrySymbologies.h"

namespace {

// MSI Plessey comes last, under its own rule.
constexpr uint32_t activationOrder[] = {0x1, 0x2, 0x8, 0x20, 0x10, 0x40, 0x80};
constexpr uint32_t upca = 0x4;
constexpr uint32_t msiPlessey = 0x800;

}  // namespace

BcBlurrySymbologyRegistry::BcBlurrySymbologyRegistry(const BcActiveSymbologyManager& manager) : manager_(manager) {
    std::unique_ptr<BcBlurrySymbologyGeometry> objects[] = {
        std::make_unique<BcBlurrySymbologyEAN13UPCA>(), std::make_unique<BcBlurrySymbologyEAN8>(),
        std::make_unique<BcBlurrySymbologyUPCE>(),      std::make_unique<BcBlurrySymbologyCode39>(),
        std::make_unique<BcBlurrySymbologyCode128>(),   std::make_unique<BcBlurrySymbologyCode93>(),
        std::make_unique<BcBlurrySymbologyITF>(),       std::make_unique<BcBlurrySymbologyMSIPlessey>(),
    };
    for (auto& object : objects) {
        const uint32_t bit = object->getSymbology();
        symbologies_[bit] = std::move(object);
    }
    updateActiveSymbologies();
}

BcBlurrySymbologyGeometry* BcBlurrySymbologyRegistry::symbology(uint32_t bit) const {
    const auto found = symbologies_.find(bit);
    return found == symbologies_.end() ? nullptr : found->second.get();
}

// Needs a non-null settings entry, the symbology enabled, and no opt-out extension in that entry.
bool BcBlurrySymbologyRegistry::wanted(uint32_t bit) const {
    const auto settings = manager_.symbologySettings().find(bit);
    if (settings == manager_.symbologySettings().end() || !settings->second)
        return false;
    return manager_.isSymbologyEnabled(static_cast<BcSymbology>(bit)) &&
           !settings->second->isExtensionEnabled(kExtensionNoBlurryDecoding);
}

void BcBlurrySymbologyRegistry::updateActiveSymbologies() {
    // The EAN-13 object cannot be listed twice: the UPC-A branch needs EAN-13 disabled, the loop
    // needs it enabled. If EAN-13 is enabled but opts out of blurry decoding, UPC-A is not read
    // either.
    activeSymbologies_.clear();
    // UPC-A alone is read through the EAN-13 object; with EAN-13 enabled, EAN-13's settings decide.
    if (wanted(upca) && !manager_.isSymbologyEnabled(BcSymbology::ean13))
        activeSymbologies_.push_back(symbology(0x1));
    for (const uint32_t bit : activationOrder)
        if (wanted(bit))
            activeSymbologies_.push_back(symbology(bit));
    // MSI Plessey is decoded blurred only with a checksum to confirm it.
    if (!wanted(msiPlessey))
        return;
    // wanted() has just found a non-null entry for this bit, so at() does not throw.
    const auto& checksums = manager_.symbologySettings().at(msiPlessey)->checksums().values();
    if (!checksums.empty() && *checksums.begin() != 0)
        activeSymbologies_.push_back(symbology(msiPlessey));
}
