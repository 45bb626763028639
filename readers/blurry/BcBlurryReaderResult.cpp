/*
 * Builds a blurry 1D result around a location, without scanline entries yet.
 */
#include "readers/blurry/BcBlurryReaderResult.h"

#include "engine/BcIResult.h"

BcBlurryReaderResult::BcBlurryReaderResult(std::shared_ptr<BcBarcodeLocation> location)
    : BcReaderResult(BcIResult::kKindBlurry1d, std::move(location), nullptr) {}
