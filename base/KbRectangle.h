#pragma once

// An axis-aligned rectangle; (x, y) is its top-left corner.
template <typename T>
struct KbRectangle {
    T x{};
    T y{};
    T width{};
    T height{};

    friend bool operator==(const KbRectangle&, const KbRectangle&) = default;
};

// Brings a rectangle given in units of the image size (relative when all four
// values lie in [0, 1]) into the unit square, in place, and returns it: each
// value is clamped to [0, 1] (NaN stays NaN), then width and height are cut so
// that the rectangle ends at 1.
KbRectangle<float> kbClampNormalizedRect(KbRectangle<float>& rect);
