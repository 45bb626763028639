/*
 * Answers the trackable queries from a result's location and barcode; corners and direction go
 * through the virtual getLocation, so a refined location wins there.
 */
#include "engine/BcIResult.h"

#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcSymbology.h"

#include <utility>

BcIResult::BcIResult(int32_t kind, std::shared_ptr<BcBarcodeLocation> location, std::shared_ptr<BcIBarcode> barcode)
    : location_(std::move(location)), barcode_(std::move(barcode)), kind_(kind) {}

KbQuadrilateral<int> BcIResult::getCorners() const { return getLocation()->quadrilateral(); }

KbVector2<float> BcIResult::getDirection() const { return getLocation()->getDirection(); }

// Reads location_ directly, so it must be set; only the low eight bits pass, 0x102 giving 2.
int32_t BcIResult::getKind() const { return location_->kind() & 0xFF; }

std::string BcIResult::getIdentifier() const {
    if (!barcode_)
        return {};
    return std::string(symbologyToIdentifier(barcode_->symbology())) + ":" + barcode_->data();
}
