#pragma once

#include "engine/BcIResult.h"
#include "engine/BcRecognitionStatus.h"

#include <cstdint>
#include <memory>

class BcRecognitionResult;

// What a reader found at one location.
class BcReaderResult : public BcIResult {
public:
    BcReaderResult(int32_t kind, std::shared_ptr<BcBarcodeLocation> location, std::shared_ptr<BcIBarcode> barcode);
    // What a reader of the kind hands back for a location where it read nothing.
    static std::shared_ptr<BcReaderResult> nothingAt(int32_t kind, const BcBarcodeLocation& location);

    const std::shared_ptr<BcBarcodeLocation>& getLocation() const override;

    // Hands the barcode, the location (shared), a copy of the refined location, the status
    // and the reader flag to the target and clears its blurry data; its kind, children,
    // timestamp, frame id and source stay.
    virtual void copyTo(BcRecognitionResult& target) const;

    // Set by a reader that located the code more exactly than the localizer did.
    const std::shared_ptr<BcBarcodeLocation>& refinedLocation() const { return refinedLocation_; }
    void setRefinedLocation(std::shared_ptr<BcBarcodeLocation> location) { refinedLocation_ = std::move(location); }
    bool hasRefinedLocation() const { return refinedLocation_ != nullptr; }

    int32_t status() const { return status_; }
    void setStatus(int32_t status) { status_ = status; }
    int32_t readerValue() const { return readerValue_; }
    void setReaderValue(int32_t value) { readerValue_ = value; }
    // Passed to the height refinement of the code's location.
    bool readerFlag() const { return readerFlag_; }
    void setReaderFlag(bool flag) { readerFlag_ = flag; }

private:
    std::shared_ptr<BcBarcodeLocation> refinedLocation_;
    int32_t status_ = UNKNOWN;
    int32_t readerValue_ = -1;
    bool readerFlag_ = false;
};
