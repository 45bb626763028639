#pragma once

// Running an encoder in the tests, and reading its row as modules.

#include "symbologies/encoders/BcISymbologyEncoder.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace encodertest {

// Bars of a row, one entry per pixel, with the trailing light pixels dropped as
// zint's dumps drop them.
inline std::vector<bool> barPixels(const Waveform<unsigned char>& row) {
    std::vector<bool> bars;
    for (const unsigned char pixel : row)
        bars.push_back(pixel == 0);
    while (!bars.empty() && !bars.back())
        bars.pop_back();
    return bars;
}

// Runs the encoder on text with the given quiet zones and module width; the
// caller asserts on the result.
inline bool encode(BcISymbologyEncoder& encoder, std::string_view text, uint64_t moduleWidth = 1,
                   uint64_t quietZone = 0) {
    encoder.setText(text);
    encoder.setModuleWidth(moduleWidth);
    encoder.setLeftQuietZone(quietZone);
    encoder.setRightQuietZone(quietZone);
    return encoder.run();
}

} // namespace encodertest
