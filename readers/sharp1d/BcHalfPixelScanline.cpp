/*
 * Doubles a scanline's sampling density: samples 10 and 13 become 10, 12, 13, the added 1 rounding
 * halves up.
 */
#include "readers/sharp1d/BcHalfPixelScanline.h"

BcScanline halfPixelScanline(const BcScanline& scanline) {
    const Waveform<unsigned char>& samples = scanline.samples();
    const std::size_t count = samples.size();
    // Zero is handled apart because 2 * 0 - 1 would wrap in the unsigned count.
    Waveform<unsigned char> half(count == 0 ? 0 : 2 * count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        half[2 * i] = samples[i];
        if (i + 1 < count)
            half[2 * i + 1] = static_cast<unsigned char>((samples[i] + samples[i + 1] + 1) / 2);
    }
    BcScanline result(scanline.segment(), half, scanline.inverted());
    result.setSynthetic(scanline.synthetic());
    return result;
}
