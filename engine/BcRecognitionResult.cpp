/*
 * Compares the codes of a frame and decides which reader's result a code keeps, with the status
 * order as the measure of quality.
 */
#include "engine/BcRecognitionResult.h"

#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"

#include <limits>
#include <string_view>
#include <utility>

BcRecognitionResult::BcRecognitionResult(std::shared_ptr<BcBarcodeLocation> location,
                                         std::shared_ptr<BcIBarcode> barcode)
    : BcReaderResult(kKindRecognition, std::move(location), std::move(barcode)) {}

bool BcRecognitionResult::isSameCode(const BcRecognitionResult& other) const {
    if (!isRecognized() || !other.isRecognized())
        return false;
    // The string_view makes this a comparison of the identifiers' text.
    return barcode()->data() == other.barcode()->data() &&
           symbologyToIdentifier(barcode()->symbology()) == std::string_view(symbologyToIdentifier(other.barcode()->symbology()));
}

bool BcRecognitionResult::hasNegligibleLocalization() const {
    return !isRecognized() && hasLocation() && location()->score() < std::numeric_limits<float>::epsilon();
}

void BcRecognitionResult::takeBetterResult(int32_t source, const std::shared_ptr<BcReaderResult>& other) {
    // An equal status is not enough: a result with status 0 replaces one with 2, but a second 2
    // leaves the first and its source in place.
    if (!other || other->status() >= status())
        return;
    source_ = source;
    other->copyTo(*this);
}

void BcRecognitionResult::setLocations(std::shared_ptr<BcBarcodeLocation> location,
                                       std::shared_ptr<BcBarcodeLocation> refined) {
    setLocation(std::move(location));
    setRefinedLocation(std::move(refined));
}

void BcRecognitionResult::setBlurryData(int32_t value, BlurryRecords records) {
    blurryValue_ = value;
    blurryRecords_ = std::move(records);
}
