#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"
#include "readers/sharp1d/BcPatternMatchingSoftAssign.h"

#include <memory>
#include <vector>

// EAN-13 and UPC-A (one code family): guards and digits read with one ink-spread
// correction measured on the guards; the digits as a whole must be wide enough
// and match well enough. Guard values are not reported.
class BcSharpSymbologyDetectorEAN13UPCA : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorEAN13UPCA();

    // Reads with the ink spread measured on the guards, and without it where that is at
    // most half a pixel and the read fails.
    bool readSymbols(const BcBinarizedWaveform& waveform, int64_t position, std::vector<int32_t>& values,
                     int32_t& endRun) final;

    int32_t digitsPerHalf() const { return digitsPerHalf_; }

protected:
    // The looser tolerances that the EAN-8 detector reads with.
    explicit BcSharpSymbologyDetectorEAN13UPCA(int32_t digitsPerHalf);

    // The mean ink spread of the guards around the digits from `position`.
    virtual float measureInkSpread(const BcBinarizedWaveform& waveform, int64_t position);
    // The digits from `position` and the end guard, every element corrected by `inkSpread`.
    virtual bool readDigits(const BcBinarizedWaveform& waveform, int64_t position, float inkSpread,
                            std::vector<int32_t>& values, int32_t& endRun);

    // Reads the digits of one half from p with `matcher`; false when one fails.
    bool readHalf(BcPatternMatchingSoftAssign& matcher, const BcBinarizedWaveform& waveform, int64_t& p,
                  std::vector<int32_t>& values, float& widthSum, float& costSum);

    // The end guard at p, then the verdict on the digits read: wide enough and
    // matched well enough. Sets endRun on success.
    bool finishRead(const BcBinarizedWaveform& waveform, int64_t p, std::vector<int32_t>& values, float widthSum,
                    float costSum, float minimumWidthSum, float maximumCostSum, int32_t& endRun);

    float elementTolerance_;
    float totalTolerance_;
    int32_t digitsPerHalf_;
    std::vector<BcSymbolPattern> leftPatterns_;
    std::vector<BcSymbolPattern> middlePatterns_;
    std::vector<BcSymbolPattern> rightPatterns_;
    std::shared_ptr<BcPatternMatchingSoftAssign> middleMatcher_;
    std::shared_ptr<BcPatternMatchingSoftAssign> leftMatcher_;
    std::shared_ptr<BcPatternMatchingSoftAssign> rightMatcher_;

private:
    BcSharpSymbologyDetectorEAN13UPCA(int32_t digitsPerHalf, float elementTolerance, float totalTolerance);
};
