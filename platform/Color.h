#pragma once

#include <algorithm>
#include <cstdint>

namespace korvane::platform {

// A colour with straight (not premultiplied) components in [0, 1].
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static Color white(double alpha = 1) { return {1, 1, 1, alpha}; }
    static Color black(double alpha = 1) { return {0, 0, 0, alpha}; }
    static Color clear() { return {0, 0, 0, 0}; }

    Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
    bool operator==(const Color&) const = default;
};

// A component as the byte the canvas stores, rounded.
inline uint8_t colorByte(double component) {
    return static_cast<uint8_t>(std::clamp(component, 0.0, 1.0) * 255 + 0.5);
}

} // namespace korvane::platform
