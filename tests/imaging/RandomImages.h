/*
 * Builds small gray images from a seed or from listed values, and flattens images back into
 * standard vectors so that tests can compare them with one equality check. Both directions use row
 * order, so the value for (x, y) stands at x + y * width.
 */
#pragma once

#include "base/KbImageGray32F.h"
#include "base/KbImageGray8U.h"
#include "base/KbVector.h"

#include <algorithm>
#include <random>
#include <vector>

// Reproducible test images: a fixed seed per call site.

inline KbImageGray8U randomGray(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    // Draws int because the standard distribution does not accept character types.
    std::uniform_int_distribution<int> byte(0, 255);
    KbImageGray8U image(width, height);
    for (int i = 0; i < width * height; ++i)
        image.data()[i] = static_cast<unsigned char>(byte(random));
    return image;
}

// Bytes from a few levels only, so that histograms have gaps and ties.
inline KbImageGray8U randomLevels(int width, int height, std::vector<unsigned char> levels, unsigned seed) {
    std::mt19937 random(seed);
    // Both bounds are inclusive, and levels must not be empty or size() - 1 would wrap around.
    std::uniform_int_distribution<size_t> pick(0, levels.size() - 1);
    KbImageGray8U image(width, height);
    for (int i = 0; i < width * height; ++i)
        image.data()[i] = levels[pick(random)];
    return image;
}

// The values go in row by row, and there must be no more of them than width * height.
inline KbImageGray8U grayOf(int width, int height, const std::vector<unsigned char>& values) {
    KbImageGray8U image(width, height);
    std::copy(values.begin(), values.end(), image.data());
    return image;
}

inline std::vector<unsigned char> bytesOf(const KbImageGray8U& image) {
    std::vector<unsigned char> bytes;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            bytes.push_back(image.getPixel(x, y));
    return bytes;
}

inline std::vector<float> valuesOf(const KbImageGray32F& image) {
    std::vector<float> values;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            values.push_back(image.getValue(x, y));
    return values;
}

// The vector is created at full size first, since std::copy assigns to existing elements.
inline KbVector<unsigned char> byteVector(const std::vector<unsigned char>& bytes) {
    KbVector<unsigned char> v(bytes.size());
    std::copy(bytes.begin(), bytes.end(), v.begin());
    return v;
}
