/*
 * Computes gray images pixel by pixel: blends, ramps on one side of a threshold t, deviations from
 * it, and stretches towards the full 0 to 255 scale. Operations that scale by a range scan the
 * pixels first and write in a second pass. Where signed values are shifted into the gray scale,
 * zeroLevel reports where zero lands. The two conversions at the end create their image, while the
 * others write into an out image that must already cover the input's size.
 */
#include "base/KbGrayImageOperations.h"

#include "base/KbImageGray8U.h"
#include "base/KbMatrix.h"
#include "base/KbPixelMath.h"
#include "base/KbGrayPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

uint8_t pixel(const KbIImage& image, int x, int y) { return image.data()[image.pixelOffset(x, y)]; }

// The cast does not clamp: 256 would become 0, so callers have to keep the value within 0 to 255.
void store(KbIImage& image, int x, int y, float value) {
    image.data()[image.pixelOffset(x, y)] = static_cast<uint8_t>(kbRoundToInt(value));
}

// The function reads its inputs at one position before the store there, so out may be a source
// image. The row-by-row order matters too: kbNormalizedDifference steps an iterator along with it.
template <typename Function>
void mapPixels(const KbIImage& a, KbIImage& out, Function function) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            store(out, x, y, function(x, y, pixel(a, x, y)));
}

// The larger distance from t to either end of the gray scale.
float farthest(int t) { return float(std::max(t, 255 - t)); }

}  // namespace

void kbAverageImages(const KbIImage& a, const KbIImage& b, KbIImage& out) {
    mapPixels(a, out, [&](int x, int y, int va) { return float(pixel(b, x, y) + va) * 0.5f; });
}

void kbMaxImages(const KbIImage& a, const KbIImage& b, KbIImage& out) {
    mapPixels(a, out, [&](int x, int y, int va) { return float(std::max<int>(va, pixel(b, x, y))); });
}

void kbRampBelow(const KbIImage& a, int t, KbIImage& out) {
    // For t = 100 a pixel of 40 gives 60 * 255 / 100 = 153. Nothing lies below t = 0, which would
    // also divide by zero.
    mapPixels(a, out, [t](int, int, int va) { return t != 0 && va < t ? float(t - va) * 255.0f / float(t) : 0.0f; });
}

void kbRampAbove(const KbIImage& a, int t, KbIImage& out) {
    // Mirrors kbRampBelow: a pixel of 255 gives 255, and t = 255 is excluded because 255 - t is
    // the divisor.
    mapPixels(a, out, [t](int, int, int va) {
        return t != 255 && va > t ? float(va - t) * 255.0f / float(255 - t) : 0.0f;
    });
}

void kbSquaredDeviation(const KbIImage& a, int t, KbIImage& out) {
    // For t from 0 to 255 this is at least 128, so the division holds. With t = 55, m is 200 and a
    // pixel of 155 gives 100 * 255 * 100 / 40000 = 63.75, stored as 64.
    const float m = farthest(t);
    mapPixels(a, out, [&](int, int, int va) { return float(va - t) * 255.0f * float(va - t) / (m * m); });
}

void kbAbsoluteDeviation(const KbIImage& a, int t, KbIImage& out) {
    const float m = farthest(t);
    mapPixels(a, out, [&](int, int, int va) { return va == t ? 0.0f : float(std::abs(va - t)) * 255.0f / m; });
}

void kbMinMaxGray(const KbIImage& image, int& maximum, int& minimum) {
    // An image without pixels keeps these values, with the maximum below the minimum.
    maximum = 0;
    minimum = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            maximum = std::max<int>(maximum, pixel(image, x, y));
            minimum = std::min<int>(minimum, pixel(image, x, y));
        }
}

void kbNormalizedDifference(const KbIImage& a, const KbIImage& b, KbIImage& out, int& zeroLevel) {
    // The differences are kept because none can be scaled before the range is known.
    std::vector<int> differences;
    differences.reserve(size_t(a.width()) * size_t(std::max(a.height(), 0)));
    int smallest = 256;
    int largest = -256;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            differences.push_back(pixel(a, x, y) - pixel(b, x, y));
            smallest = std::min(smallest, differences.back());
            largest = std::max(largest, differences.back());
        }
    const float range = float(largest - smallest);
    // Differences from -50 to 150 give 50 * 255 / 200 = 63.75, so zeroLevel is 64. If all are
    // positive, say 20 to 122, it is -50, outside the gray scale.
    zeroLevel = largest == smallest ? 0 : kbRoundToInt(float(-smallest) * 255.0f / range);
    auto difference = differences.begin();
    mapPixels(a, out, [&](int, int, int) {
        const int d = *difference++;
        return largest == smallest ? 0.0f : float(d - smallest) * 255.0f / range;
    });
}

void kbStretchContrast(const KbIImage& a, KbIImage& out) {
    int maximum = 0;
    int minimum = 0;
    kbMinMaxGray(a, maximum, minimum);
    const float f = std::sqrt(float(maximum - minimum));
    if (f == 0.0f) {
        out.clear();
        return;
    }
    // The square root lifts the dark part: between 50 and 150 a pixel of 75 gives 5 / 10 * 255 =
    // 127.5, stored as 128, where a linear stretch would give 64.
    const float scale = 255.0f / f;
    mapPixels(a, out, [&](int, int, int va) { return std::sqrt(float(va - minimum)) * scale; });
}

// The maximum starts at the smallest positive float, not the most negative
// one, so it never falls below that tiny value.
void kbNormalizeFloatMap(const KbIMatrix<float>& matrix, KbIImage& out, int& zeroLevel) {
    float minimum = std::numeric_limits<float>::max();
    float maximum = std::numeric_limits<float>::min();
    for (size_t r = 0; r < matrix.rows(); ++r)
        for (size_t c = 0; c < matrix.cols(); ++c) {
            minimum = std::min(minimum, matrix(r, c));
            maximum = std::max(maximum, matrix(r, c));
        }
    if (maximum == minimum) {
        zeroLevel = 0;
        out.clear();
        return;
    }
    // Entries from -1 to 3 give a scale of 63.75: -1 becomes 0, 3 becomes 255, and zeroLevel is
    // 64.
    const float scale = 255.0f / (maximum - minimum);
    zeroLevel = kbRoundToInt((0.0f - minimum) * scale);
    for (size_t r = 0; r < matrix.rows(); ++r)
        for (size_t c = 0; c < matrix.cols(); ++c)
            store(out, int(c), int(r), (matrix(r, c) - minimum) * scale);
}

void kbDivideByLocalScale(const KbIImage& v, int t, const KbIImage& s, KbIImage& out, int& zeroLevel,
                          float epsilon) {
    KbMatrix<float> quotients(size_t(std::max(v.height(), 0)), size_t(std::max(v.width(), 0)));
    for (int y = 0; y < v.height(); ++y)
        for (int x = 0; x < v.width(); ++x) {
            // A positive epsilon keeps the divisor above 0 where s is 0. With t = 100 and epsilon
            // = 1, v = 120 over s = 9 gives 20 / 10 = 2; v equal to t gives 0, the value zeroLevel
            // stands for.
            const float divisor = float(pixel(s, x, y)) + epsilon;
            quotients(y, x) = divisor != 0.0f ? float(pixel(v, x, y) - t) / divisor : 0.0f;
        }
    kbNormalizeFloatMap(quotients, out, zeroLevel);
}

std::shared_ptr<KbImageRGB8U> kbBitMatrixToImage(const KbBitMatrix& bits) {
    auto image = std::make_shared<KbImageRGB8U>(bits.width, bits.height, KbImageType::RGB8U);
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x)
            image->setPixel(x, y, bits.get(x, y) ? 255 : 0);
    return image;
}

bool kbInvertImage(KbColorModel colorModel, const KbIImage& source, std::shared_ptr<KbIImage>& out) {
    const int width = source.width();
    const int height = source.height();
    if (colorModel == KbColorModel::Gray) {
        auto gray = std::make_shared<KbImageGray8U>(width, height);
        const KbGrayPixels in(source);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                gray->setPixel(x, y, 255 - in(x, y));
        out = gray;
        return true;
    }
    // A model other than Gray and Rgb yields RGBA. Alpha is passed on as it is, since inverting it
    // would turn opaque pixels transparent.
    auto colour = std::make_shared<KbImageRGB8U>(
        width, height, colorModel == KbColorModel::Rgb ? KbImageType::RGB8U : KbImageType::RGBA8U);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r, g, b, a;
            source.getRGB(x, y, r, g, b, a);
            colour->setRGB(x, y, 255 - r, 255 - g, 255 - b, a);
        }
    // Assigned after the last read, so out may be the pointer that owns source.
    out = colour;
    return true;
}
