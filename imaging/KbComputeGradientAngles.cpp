#include "imaging/KbComputeGradientAngles.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// Signed 8-bit differences are half the 8-bit ones (127 for a full step).
constexpr float kMagnitudeScale = 2.007874f;

std::array<float, 101> buildAtanTable() {
    std::array<float, 101> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = std::atan(static_cast<float>(i) * 0.01f);
    return table;
}

// The arctangent of ratio in [0, 1], interpolated between the table's entries;
// a ratio of exactly 1 reads the last entry alone.
float tableAtan(const std::array<float, 101>& table, float ratio) {
    const float t = ratio * 100.0f;
    const int k = static_cast<int>(t);
    const float base = table[static_cast<size_t>(k)];
    if (t == static_cast<float>(k))
        return base;
    return base + (t - static_cast<float>(k)) * (table[static_cast<size_t>(k) + 1] - base);
}

size_t pairIndex(int8_t vertical, int8_t horizontal) {
    return static_cast<size_t>(static_cast<uint8_t>(vertical)) << 8 | static_cast<uint8_t>(horizontal);
}

// The angle of a gradient from the arctangent `base` of the smaller of |vertical| and
// |horizontal| over the larger, as gradientFrom turns it.
float angleFrom(float base, bool steep, bool leftward, bool downward) {
    float angle;
    if (steep)
        angle = leftward ? base + kHalfPi : kHalfPi - base;
    else
        angle = leftward ? kPi - base : base;
    return downward ? -angle : angle;
}

KbGradient gradientFrom(const std::array<float, 101>& table, int gy, int gx) {
    if (gy == 0 && gx == 0)
        return {};
    const int a = std::abs(gy);
    const int b = std::abs(gx);
    const float ratio = a > b ? static_cast<float>(b) / static_cast<float>(a)
                              : static_cast<float>(a) / static_cast<float>(b);
    const float angle = angleFrom(tableAtan(table, ratio), a > b, gx < 0, gy < 0);
    const float magnitude = std::sqrt(static_cast<float>(gx * gx + gy * gy)) * kMagnitudeScale;
    return {angle, magnitude};
}

// The gradient of every pair of signed bytes, index (vertical byte << 8) | horizontal byte.
// The arctangent and the magnitude depend on the two sizes alone, and the arctangent on
// their order neither: each is worked out once for the eight pairs of signs and order.
std::vector<KbGradient> buildPairTable() {
    std::vector<KbGradient> pairs(1 << 16);
    const std::array<float, 101>& table = kbGradientAtanTable();
    // Sizes a and b of vertical and horizontal with each sign that a signed byte holds.
    const auto place = [&](int a, int b, float base, float magnitude) {
        for (const int gy : {a, -a}) {
            for (const int gx : {b, -b}) {
                if (gx >= -128 && gx <= 127 && gy >= -128 && gy <= 127)
                    pairs[pairIndex(static_cast<int8_t>(gy), static_cast<int8_t>(gx))] = {
                        angleFrom(base, a > b, gx < 0, gy < 0), magnitude};
                if (b == 0)
                    break;
            }
            if (a == 0)
                break;
        }
    };
    for (int larger = 1; larger <= 128; ++larger)
        for (int smaller = 0; smaller <= larger; ++smaller) {
            const float base = tableAtan(table, static_cast<float>(smaller) / static_cast<float>(larger));
            const float magnitude =
                std::sqrt(static_cast<float>(larger * larger + smaller * smaller)) * kMagnitudeScale;
            place(larger, smaller, base, magnitude);
            place(smaller, larger, base, magnitude);
        }
    return pairs;
}

const std::vector<KbGradient>& pairTable() {
    static const std::vector<KbGradient>& pairs = *new std::vector<KbGradient>(buildPairTable());
    return pairs;
}

}  // namespace

const std::array<float, 101>& kbGradientAtanTable() {
    static const std::array<float, 101> table = buildAtanTable();
    return table;
}

KbComputeGradientAngles::KbComputeGradientAngles(std::shared_ptr<KbIImage> gradientY,
                                                 std::shared_ptr<KbIImage> gradientX, KbDescriptorGradient* output)
    : gradientY_(std::move(gradientY)), gradientX_(std::move(gradientX)), output_(output) {}

bool KbComputeGradientAngles::hasValidInput() const {
    return gradientY_ && gradientX_ && gradientY_->width() == gradientX_->width() &&
           gradientY_->height() == gradientX_->height();
}

KbGradient KbComputeGradientAngles::gradientOf(int vertical, int horizontal) {
    return gradientFrom(kbGradientAtanTable(), vertical, horizontal);
}

bool KbComputeGradientAngles::run() {
    // Reading other kinds as signed bytes would give garbage or read past their rows.
    if (!hasValidInput() || gradientY_->type() != KbImageType::Gray8S || gradientX_->type() != KbImageType::Gray8S)
        return false;
    const int width = gradientY_->width();
    const int height = gradientY_->height();
    output_->width = static_cast<uint64_t>(width);
    output_->height = static_cast<uint64_t>(height);
    output_->resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const auto* vertical = reinterpret_cast<const int8_t*>(std::as_const(*gradientY_).data());
    const auto* horizontal = reinterpret_cast<const int8_t*>(std::as_const(*gradientX_).data());
    KbGradient* out = output_->data();
    const KbGradient* pairs = pairTable().data();
    for (int y = 0; y < height; ++y) {
        const int8_t* verticalRow = vertical + gradientY_->pixelOffset(0, y);
        const int8_t* horizontalRow = horizontal + gradientX_->pixelOffset(0, y);
        KbGradient* outRow = out + static_cast<ptrdiff_t>(y) * width;
        int x = 0;
#if defined(__SSE2__)
        // The bytes of sixteen pixels interleaved, horizontal first, are their sixteen
        // pair indices as little-endian 16-bit lanes.
        alignas(16) uint16_t indices[16];
        for (; x + 16 <= width; x += 16) {
            const __m128i verticalBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(verticalRow + x));
            const __m128i horizontalBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(horizontalRow + x));
            // Flat runs, most of a clean frame, are the zero gradient of the pair (0, 0).
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(verticalBytes, horizontalBytes), _mm_setzero_si128())) ==
                0xFFFF) {
                for (int k = 0; k < 16; k += 2)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(outRow + x + k), _mm_setzero_si128());
                continue;
            }
            _mm_store_si128(reinterpret_cast<__m128i*>(indices), _mm_unpacklo_epi8(horizontalBytes, verticalBytes));
            _mm_store_si128(reinterpret_cast<__m128i*>(indices + 8), _mm_unpackhi_epi8(horizontalBytes, verticalBytes));
            for (int k = 0; k < 16; ++k)
                outRow[x + k] = pairs[indices[k]];
        }
#endif
        for (; x < width; ++x)
            outRow[x] = pairs[pairIndex(verticalRow[x], horizontalRow[x])];
    }
    return true;
}
