/*
 * Runs the inherited guard-and-digit reader with four digits per half, under EAN-8's own
 * description and symbology.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorEAN8.h"

#include "symbologies/descriptions/BcSymbologyDescriptionEAN8.h"

BcSharpSymbologyDetectorEAN8::BcSharpSymbologyDetectorEAN8() : BcSharpSymbologyDetectorEAN13UPCA(4) {
    setDescription(std::make_unique<BcSymbologyDescriptionEAN8>());
    setSymbology(BcSymbology::ean8);
}
