#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"
#include "readers/sharp1d/BcPatternMatchingSoftAssign.h"

#include <memory>
#include <vector>

// The two- and five-digit EAN/UPC add-ons: start guard, digits joined by
// separators, and a quiet zone right after the last digit. Reports the
// two-digit add-on's bit for both.
class BcSharpSymbologyDetectorEANAddOn : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorEANAddOn(bool twoDigitEnabled, bool fiveDigitEnabled);

    bool readSymbols(const BcBinarizedWaveform& waveform, int64_t position, std::vector<int32_t>& values,
                     int32_t& endRun) override;

    bool twoDigitEnabled() const { return twoDigitEnabled_; }
    bool fiveDigitEnabled() const { return fiveDigitEnabled_; }

private:
    float elementTolerance_ = 0.6f;
    float totalTolerance_ = 0.25f;
    std::vector<BcSymbolPattern> separatorPatterns_;
    std::shared_ptr<BcPatternMatchingSoftAssign> separatorMatcher_;
    bool twoDigitEnabled_;
    bool fiveDigitEnabled_;
};
