#include "engine/BcReaderResult.h"

#include "engine/BcBarcodeLocation.h"
#include "engine/BcRecognitionResult.h"

#include <utility>

BcReaderResult::BcReaderResult(int32_t kind, std::shared_ptr<BcBarcodeLocation> location,
                               std::shared_ptr<BcIBarcode> barcode)
    : BcIResult(kind, std::move(location), std::move(barcode)) {}

std::shared_ptr<BcReaderResult> BcReaderResult::nothingAt(int32_t kind, const BcBarcodeLocation& location) {
    auto result = std::make_shared<BcReaderResult>(kind, std::make_shared<BcBarcodeLocation>(location), nullptr);
    result->setStatus(NO_BARCODE);
    return result;
}

const std::shared_ptr<BcBarcodeLocation>& BcReaderResult::getLocation() const {
    return refinedLocation_ ? refinedLocation_ : location();
}

void BcReaderResult::copyTo(BcRecognitionResult& target) const {
    target.setBarcode(barcode());
    // The refined location is the target's own: the height refinement moves it in place,
    // and a reading taken by two entries gives two results of one reader result.
    target.setLocations(location(), refinedLocation_ ? std::make_shared<BcBarcodeLocation>(*refinedLocation_) : nullptr);
    target.setStatus(status_);
    target.setReaderFlag(readerFlag_);
    target.setBlurryData(-1, {});
}
