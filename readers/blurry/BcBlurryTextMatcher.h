#pragma once

#include "base/Waveform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class BcBlurrySymbologyGeometry;
class BcIPatternTableSource;
class BcISymbologyEncoder;

// A diagnostic: how far an observed waveform lies from the blurred rendering of a given text
// at one blur level, by the cross-correlation of waveform and derivative (0 best, 10000
// worst). ITF and MSI Plessey have no rendering here.
class BcBlurryTextMatcher {
public:
    BcBlurryTextMatcher(const BcIPatternTableSource& source, const BcBlurrySymbologyGeometry& symbology);
    ~BcBlurryTextMatcher();

    bool isSupported() const { return encoder_ != nullptr; }
    // None for a symbology without a rendering or a text its encoder refuses; the last
    // distance when the level has no table yet.
    std::optional<int32_t> distanceTo(const KbVector<unsigned char>& waveform, const std::string& text, int32_t level);

    int32_t lastDistance() const { return lastDistance_; }
    int32_t lastShift() const { return lastShift_; }
    // The blurred and normalised rendering of the last text.
    const Waveform<unsigned char>& rendering() const { return rendering_; }

private:
    const BcIPatternTableSource& source_;
    const BcBlurrySymbologyGeometry& symbology_;
    std::unique_ptr<BcISymbologyEncoder> encoder_;
    int32_t lastDistance_ = -1;
    int32_t lastShift_ = 0;
    Waveform<unsigned char> rendering_;
};
