/*
 * Appends runs of equal bytes to a waveform. A pattern is walked element by element, flipping
 * between bar and space, and each element becomes one run. Fractional widths are turned into whole
 * pixels before a run is drawn, so the runs themselves deal in integers only.
 */
#include "symbologies/encoders/BcModulePatterns.h"

#include <algorithm>
#include <cmath>

namespace {

unsigned char elementPixel(bool bar) { return bar ? kBarPixel : kSpacePixel; }

} // namespace

void appendModuleRun(uint64_t count, uint64_t width, Waveform<unsigned char>& waveform, unsigned char value) {
    const uint64_t pixels = count * width;
    const size_t start = waveform.size();
    waveform.resize(start + pixels);
    // The pointer is taken after the resize, so that it belongs to the grown row.
    std::fill_n(waveform.data() + start, pixels, value);
}

uint64_t elementPixels(float modules, uint64_t moduleWidth) {
    const float pixels = modules * static_cast<float>(moduleWidth);
    // Written as a negation so that NaN, which fails every comparison, also ends here.
    if (!(pixels > 0))
        return 0;
    constexpr float kBeyondRange = 18446744073709551616.0f; // 2^64
    // Converting a float of 2^64 or more to uint64_t is undefined, so such widths saturate.
    if (pixels >= kBeyondRange)
        return UINT64_MAX;
    return static_cast<uint64_t>(std::ceil(pixels));
}

bool isWholePixelCount(float modules, uint64_t moduleWidth) {
    const float pixels = modules * static_cast<float>(moduleWidth);
    return std::isfinite(pixels) && pixels >= 0 && std::floor(pixels) == pixels;
}

void appendModulePattern(std::span<const uint8_t> widths, bool barFirst, uint64_t moduleWidth,
                         Waveform<unsigned char>& waveform) {
    bool bar = barFirst;
    for (const uint8_t width : widths) {
        appendModuleRun(width, moduleWidth, waveform, elementPixel(bar));
        bar = !bar;
    }
}

void appendWideNarrowPattern(std::span<const uint8_t> classes, bool barFirst, uint64_t moduleWidth, float wideRatio,
                             Waveform<unsigned char>& waveform) {
    const uint64_t widePixels = elementPixels(wideRatio, moduleWidth);
    bool bar = barFirst;
    for (const uint8_t widthClass : classes) {
        // Both widths are already pixels, hence the module width of 1.
        appendModuleRun(widthClass == 1 ? moduleWidth : widePixels, 1, waveform, elementPixel(bar));
        bar = !bar;
    }
}
