#pragma once

#include "engine/BcReaderResult.h"

#include <cstdint>
#include <memory>
#include <vector>

// Defined by the blurry 1D reader, which alone fills and reads these records.
struct BcBlurryRecord;

// One code of a frame as the session and the C interface see it.
class BcRecognitionResult : public BcReaderResult {
public:
    // Which reader produced the code.
    static constexpr int32_t kSourceNone = 0;
    static constexpr int32_t kSourceSharp1d = 1;
    static constexpr int32_t kSourceSharp2d = 2;
    static constexpr int32_t kSourceBlurry1d = 3;

    using BlurryRecords = std::vector<std::shared_ptr<const BcBlurryRecord>>;

    BcRecognitionResult(std::shared_ptr<BcBarcodeLocation> location, std::shared_ptr<BcIBarcode> barcode);

    // Both carry a barcode with the same data bytes and the same symbology.
    bool isSameCode(const BcRecognitionResult& other) const;
    // Located only, with a score too low for the code to count as seen; a NaN score
    // counts as seen.
    bool hasNegligibleLocalization() const;
    // Takes over the other result when its status is better (lower) than this one's.
    void takeBetterResult(int32_t source, const std::shared_ptr<BcReaderResult>& other);

    void setLocations(std::shared_ptr<BcBarcodeLocation> location, std::shared_ptr<BcBarcodeLocation> refined);
    void setBlurryData(int32_t value, BlurryRecords records);

    // Seconds on the session clock when the session reported the code; -1 before.
    float timestamp() const { return timestamp_; }
    void setTimestamp(float seconds) { timestamp_ = seconds; }
    // Number of the frame that reported the code; 0 before.
    uint32_t frameId() const { return frameId_; }
    void setFrameId(uint32_t id) { frameId_ = id; }
    int32_t source() const { return source_; }
    void setSource(int32_t source) { source_ = source; }
    int32_t blurryValue() const { return blurryValue_; }
    const BlurryRecords& blurryRecords() const { return blurryRecords_; }

private:
    BlurryRecords blurryRecords_;
    float timestamp_ = -1.0f;
    uint32_t frameId_ = 0;
    int32_t source_ = kSourceNone;
    int32_t blurryValue_ = -1;
};
