#pragma once

#include "engine/KbITrackable.h"

#include <cstdint>
#include <memory>
#include <vector>

class BcBarcodeLocation;
class BcIBarcode;

// A located code, possibly with its decoded barcode. Localizers and readers create
// results; inside a frame they are shared through shared pointers, and the results a
// frame reports are shared through their reference count.
class BcIResult : public KbITrackable {
public:
    // Origin of a result.
    static constexpr int32_t kKindRecognition = 0;
    static constexpr int32_t kKindLocalization = 1;
    static constexpr int32_t kKindSharp1d = 2;
    static constexpr int32_t kKindSharp2d = 3;
    static constexpr int32_t kKindBlurry1d = 4;

    BcIResult(int32_t kind, std::shared_ptr<BcBarcodeLocation> location, std::shared_ptr<BcIBarcode> barcode);

    // The location the result reports: a reader's refined location when it has one.
    // Every creator sets a location; the tracker and the session rely on it.
    virtual const std::shared_ptr<BcBarcodeLocation>& getLocation() const { return location_; }

    KbQuadrilateral<int> getCorners() const override;
    KbVector2<float> getDirection() const override;
    // From the location as localized, never the refined one.
    int32_t getKind() const override;
    // Empty without a barcode, else the symbology identifier, ":" and the data bytes.
    std::string getIdentifier() const override;

    // The location as localized.
    const std::shared_ptr<BcBarcodeLocation>& location() const { return location_; }
    const std::shared_ptr<BcIBarcode>& barcode() const { return barcode_; }
    void setBarcode(std::shared_ptr<BcIBarcode> barcode) { barcode_ = std::move(barcode); }
    // Results read inside this one, as a localization collects its readers' results.
    std::vector<std::shared_ptr<BcIResult>>& children() { return children_; }
    const std::vector<std::shared_ptr<BcIResult>>& children() const { return children_; }
    int32_t kind() const { return kind_; }

    bool isRecognized() const { return barcode_ != nullptr; }
    bool hasLocation() const { return location_ != nullptr; }

protected:
    void setLocation(std::shared_ptr<BcBarcodeLocation> location) { location_ = std::move(location); }

private:
    std::shared_ptr<BcBarcodeLocation> location_;
    std::shared_ptr<BcIBarcode> barcode_;
    std::vector<std::shared_ptr<BcIResult>> children_;
    int32_t kind_;
};

// True when a non-empty entry of the list is recognized.
template <typename Results>
bool anyResultRecognized(const Results& results) {
    for (const auto& result : results)
        if (result && result->isRecognized())
            return true;
    return false;
}
