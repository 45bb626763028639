/*
 * Computes a colour for each label from polynomials in the label taken modulo 255, so a label has
 * the same colour in every image. Matrix rows become y and columns x; label 1, for example, gives
 * red 100, green 152 and blue 156.
 */
#include "imaging/KbColorizeLabels.h"

#include <cstdint>

namespace {

// 32-bit arithmetic that wraps instead of overflowing, so that any label has
// a colour.
int32_t wrapped(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
int32_t wrappedProduct(int32_t a, int32_t b) { return wrapped(int64_t{a} * b); }

// A negative sum leaves a negative remainder, which the cast raises by 256: label -10 gives green
// -126, stored as 130.
uint8_t channel(int32_t base, int32_t term, int32_t offset) {
    return static_cast<uint8_t>(wrapped(int64_t{base} + term + offset) % 255);
}

}  // namespace

std::shared_ptr<KbImageRGB8U> kbColorizeLabels(const KbIMatrix<int>& labels) {
    const int width = static_cast<int>(labels.cols());
    const int height = static_cast<int>(labels.rows());
    auto image = std::make_shared<KbImageRGB8U>(width, height, KbImageType::RGB8U);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int32_t c = labels(size_t(y), size_t(x));
            if (c == -1) {
                image->setPixel(x, y, 0);
                continue;
            }
            const int32_t base = wrappedProduct(50, c);
            // Read as unsigned before halving: 50000 squared is 2500000000, which is negative as
            // an int32_t.
            const auto square = static_cast<uint32_t>(wrappedProduct(c, c));
            // The red term is unsigned, which makes the whole red sum unsigned.
            const uint32_t redSum = static_cast<uint32_t>(base) + square / 2 + 50;
            const auto red = static_cast<uint8_t>(redSum % 255);
            const auto plus = [c](int n) { return wrapped(int64_t{c} + n); };
            const uint8_t green = channel(base, wrappedProduct(plus(4), plus(2)) / 2, 350);
            const uint8_t blue = channel(base, wrappedProduct(plus(4), plus(3)) / 3, 100);
            image->setRGB(x, y, red, green, blue, 255);
        }
    }
    return image;
}
