#pragma once

#include "readers/sharp1d/BcIBinarizeWaveform.h"

#include <array>
#include <cstddef>

// Thresholds a sharpened profile at the valley between the two peaks of its
// 32-bin histogram. The valley search leans towards the light peak (mode 0),
// the dark peak (mode 1) or neither (mode 2); a cycling binarizer moves to the
// next mode before every scanline.
class BcBinarizeWaveformHistogram : public BcIBinarizeWaveform {
public:
    enum Mode { kCloserToWhite = 0, kCloseToBlack = 1, kMiddle = 2 };

    BcBinarizeWaveformHistogram(bool cycleModes, int mode);

    bool binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) override;
    // As binarize(), for samples taken at half-pixel steps: each sample is sharpened against
    // the samples a pixel away, as a sample taken at pixel steps is against its neighbours.
    bool binarizeHalfPixelSteps(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out);
    // Back to mode 0 when cycling.
    void reset() override;
    // "histogram_" and the current mode's text.
    std::string name() const override;

    int mode() const { return mode_; }
    // The threshold of the current mode over the filled bins.
    int threshold() const;

private:
    // Sharpens each sample against the samples Reach steps away.
    template <std::size_t Reach>
    bool binarizeSharpenedAt(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out);

    bool cycleModes_;
    Waveform<unsigned char> buffer_;
    int mode_;
    std::array<int, 32> bins_{};
};
