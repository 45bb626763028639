#include "readers/sharp1d/BcScanlineSamplingLinear.h"

#include "base/KbIImage.h"

#include "imaging/KbRoundHalfAway.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Longer segments than any image holds make no scanline.
constexpr long long kMaxSamples = 1 << 20;

// Pixels read straight from a gray-addressable buffer.
struct MemoryPixels {
    const unsigned char* data;
    std::ptrdiff_t stride;
    std::ptrdiff_t channels;
    int width;
    int height;

    unsigned operator()(int x, int y) const { return data[(x + y * stride) * channels]; }
};

// Pixels read through the image's own getPixel.
struct ImagePixels {
    const KbIImage* image;
    int width;
    int height;

    unsigned operator()(int x, int y) const { return image->getPixel(x, y); }
};

// The pixel cell of a coordinate, limited to the image; a value that does not
// fit an int counts as below 0.
int cellOf(float coordinate, int size) {
    const float f = std::floor(coordinate);
    if (!(f >= -2147483648.0f && f < 2147483648.0f))
        return 0;
    return std::clamp(static_cast<int>(f), 0, size - 1);
}

template <typename Pixels>
unsigned bilinear(const Pixels& pixels, float x, float y) {
    // Inside the image's last column and row, the cell is the truncated position and
    // needs neither floor nor limits: most samples of a scanline lie there.
    const bool inside = x >= 0.0f && y >= 0.0f && x < static_cast<float>(pixels.width - 1) &&
                        y < static_cast<float>(pixels.height - 1);
    const int ix = inside ? static_cast<int>(x) : cellOf(x, pixels.width);
    const int iy = inside ? static_cast<int>(y) : cellOf(y, pixels.height);
    if (ix + 1 >= pixels.width || iy + 1 >= pixels.height)
        return pixels(ix, iy);
    const float fx = x - static_cast<float>(ix);
    const float fy = y - static_cast<float>(iy);
    const auto p00 = static_cast<float>(pixels(ix, iy));
    const auto p10 = static_cast<float>(pixels(ix + 1, iy));
    const auto p01 = static_cast<float>(pixels(ix, iy + 1));
    const auto p11 = static_cast<float>(pixels(ix + 1, iy + 1));
    const float v = ((p00 * (1 - fx) * (1 - fy) + p10 * fx * (1 - fy)) + p01 * (1 - fx) * fy) + p11 * fx * fy;
    // Rounded halves away from zero, as roundf, without the library call.
    if (!(v >= 0.5f))
        return 0;
    return v >= 254.5f ? 255u : static_cast<unsigned>(kbRoundHalfAway(v));
}

#if defined(__SSE2__)
// bilinear() at four points at once from their cells, the cells' right and lower neighbours
// and the points' offsets in them: the same operations in the same order on each lane, and so
// the same values.
__m128i weighCells(const MemoryPixels& pixels, __m128i ix, __m128i iy, __m128i nextX, __m128i nextY, __m128 fx,
                   __m128 fy) {
    alignas(16) int32_t cells[4][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(cells[0]), ix);
    _mm_store_si128(reinterpret_cast<__m128i*>(cells[1]), iy);
    _mm_store_si128(reinterpret_cast<__m128i*>(cells[2]), nextX);
    _mm_store_si128(reinterpret_cast<__m128i*>(cells[3]), nextY);
    alignas(16) int32_t corners[4][4];
    for (int lane = 0; lane < 4; ++lane) {
        corners[0][lane] = static_cast<int32_t>(pixels(cells[0][lane], cells[1][lane]));
        corners[1][lane] = static_cast<int32_t>(pixels(cells[2][lane], cells[1][lane]));
        corners[2][lane] = static_cast<int32_t>(pixels(cells[0][lane], cells[3][lane]));
        corners[3][lane] = static_cast<int32_t>(pixels(cells[2][lane], cells[3][lane]));
    }
    const auto corner = [&corners](int k) {
        return _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(corners[k])));
    };
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 gx = _mm_sub_ps(one, fx);
    const __m128 gy = _mm_sub_ps(one, fy);
    __m128 v = _mm_mul_ps(_mm_mul_ps(corner(0), gx), gy);
    v = _mm_add_ps(v, _mm_mul_ps(_mm_mul_ps(corner(1), fx), gy));
    v = _mm_add_ps(v, _mm_mul_ps(_mm_mul_ps(corner(2), gx), fy));
    v = _mm_add_ps(v, _mm_mul_ps(_mm_mul_ps(corner(3), fx), fy));
    // Rounded as bilinear() rounds: below 0.5 (or no number: max takes its second operand
    // then) is 0, anything from 254.5 on is 255.
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    return kbRoundHalfAway4(v);
}

// Four points all inside the image's last column and row: their cells are the truncated
// positions.
__m128i bilinearInside(const MemoryPixels& pixels, __m128 x, __m128 y) {
    const __m128i ix = _mm_cvttps_epi32(x);
    const __m128i iy = _mm_cvttps_epi32(y);
    const __m128i next = _mm_set1_epi32(1);
    return weighCells(pixels, ix, iy, _mm_add_epi32(ix, next), _mm_add_epi32(iy, next),
                      _mm_sub_ps(x, _mm_cvtepi32_ps(ix)), _mm_sub_ps(y, _mm_cvtepi32_ps(iy)));
}

// The cells of four coordinates as cellOf gives them: limited to 0 .. size - 1, and 0
// where the coordinate does not fit an int or is no number.
__m128i cellsOf(__m128 coordinate, int size) {
    const __m128 fits = _mm_and_ps(_mm_cmpge_ps(coordinate, _mm_set1_ps(-2147483648.0f)),
                                   _mm_cmplt_ps(coordinate, _mm_set1_ps(2147483648.0f)));
    const __m128 limited = _mm_min_ps(_mm_max_ps(_mm_and_ps(coordinate, fits), _mm_setzero_ps()),
                                      _mm_set1_ps(static_cast<float>(size - 1)));
    return _mm_cvttps_epi32(limited);
}

// Four points anywhere, beyond the image's last column and row or no number among them. A
// cell without a right or lower neighbour reads its own pixel alone, which its weight of
// one and the neighbours' of zero give exactly.
__m128i bilinearAnywhere(const MemoryPixels& pixels, __m128 x, __m128 y) {
    const __m128i ix = cellsOf(x, pixels.width);
    const __m128i iy = cellsOf(y, pixels.height);
    const __m128i lastX = _mm_set1_epi32(pixels.width - 1);
    const __m128i lastY = _mm_set1_epi32(pixels.height - 1);
    const __m128i next = _mm_set1_epi32(1);
    const __m128i atX = _mm_cmpeq_epi32(ix, lastX);
    const __m128i atY = _mm_cmpeq_epi32(iy, lastY);
    const __m128 alone = _mm_castsi128_ps(_mm_or_si128(atX, atY));
    const __m128 fx = _mm_andnot_ps(alone, _mm_sub_ps(x, _mm_cvtepi32_ps(ix)));
    const __m128 fy = _mm_andnot_ps(alone, _mm_sub_ps(y, _mm_cvtepi32_ps(iy)));
    // -1 where the cell is the last: the neighbour falls back onto it.
    return weighCells(pixels, ix, iy, _mm_add_epi32(ix, _mm_add_epi32(next, atX)),
                      _mm_add_epi32(iy, _mm_add_epi32(next, atY)), fx, fy);
}
#endif

template <int Band, typename Pixels>
void sampleOblique(const Pixels& pixels, const BcScanlineSegment& segment, Waveform<unsigned char>& out) {
    const auto dx = static_cast<float>(static_cast<long long>(segment.end.x) - segment.start.x);
    const auto dy = static_cast<float>(static_cast<long long>(segment.end.y) - segment.start.y);
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < FLT_EPSILON || d >= static_cast<float>(kMaxSamples)) {
        out = Waveform<unsigned char>();
        return;
    }
    const auto n = static_cast<std::size_t>(std::roundf(d));
    out = Waveform<unsigned char>(n + 1);
    const float inverse = 1.0f / d;
    const float ux = dx * inverse;
    const float uy = dy * inverse;
    float px = static_cast<float>(segment.start.x);
    float py = static_cast<float>(segment.start.y);
    constexpr int half = (Band - 1) / 2;
    // Sample i, stepping on to the next.
    const auto sampleAt = [&](std::size_t i) {
        unsigned sum = 0;
        for (int k = -half; k <= half; ++k)
            sum += bilinear(pixels, px + static_cast<float>(k) * uy, py + static_cast<float>(k) * -ux);
        out[i] = static_cast<unsigned char>(sum / Band);
        px += ux;
        py += uy;
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four samples at a time where their whole bands lie inside the image's last column
    // and row, which is most of a scanline; the positions step on one by one as above.
    if constexpr (std::is_same_v<Pixels, MemoryPixels>) {
        const __m128 zero = _mm_setzero_ps();
        const __m128 lastX = _mm_set1_ps(static_cast<float>(pixels.width - 1));
        const __m128 lastY = _mm_set1_ps(static_cast<float>(pixels.height - 1));
        for (; i + 4 <= n + 1; i += 4) {
            const float x1 = px + ux;
            const float x2 = x1 + ux;
            const float x3 = x2 + ux;
            const float y1 = py + uy;
            const float y2 = y1 + uy;
            const float y3 = y2 + uy;
            const __m128 x = _mm_setr_ps(px, x1, x2, x3);
            const __m128 y = _mm_setr_ps(py, y1, y2, y3);
            __m128 bandX[Band];
            __m128 bandY[Band];
            __m128 inside = _mm_castsi128_ps(_mm_set1_epi32(-1));
            for (int k = -half; k <= half; ++k) {
                const __m128 bx = _mm_add_ps(x, _mm_set1_ps(static_cast<float>(k) * uy));
                const __m128 by = _mm_add_ps(y, _mm_set1_ps(static_cast<float>(k) * -ux));
                inside = _mm_and_ps(inside, _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(bx, zero), _mm_cmpge_ps(by, zero)),
                                                       _mm_and_ps(_mm_cmplt_ps(bx, lastX), _mm_cmplt_ps(by, lastY))));
                bandX[k + half] = bx;
                bandY[k + half] = by;
            }
            if (_mm_movemask_ps(inside) != 0xf) {
                for (std::size_t j = i; j < i + 4; ++j)
                    sampleAt(j);
                continue;
            }
            __m128i sums = _mm_setzero_si128();
            for (int k = 0; k < Band; ++k)
                sums = _mm_add_epi32(sums, bilinearInside(pixels, bandX[k], bandY[k]));
            alignas(16) int32_t laneSums[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(laneSums), sums);
            for (std::size_t lane = 0; lane < 4; ++lane)
                out[i + lane] = static_cast<unsigned char>(static_cast<unsigned>(laneSums[lane]) / Band);
            px = x3 + ux;
            py = y3 + uy;
        }
    }
#endif
    for (; i <= n; ++i)
        sampleAt(i);
}

// First and end (exclusive) of the band of Band lines around `line`, moved
// inwards at the border of an image `size` lines across.
template <int Band>
std::pair<int, int> bandAround(int line, int size) {
    constexpr int half = (Band - 1) / 2;
    const long long first = static_cast<long long>(line) + half >= size ? size - Band : static_cast<long long>(line) - half;
    if (first < 0)
        return {0, std::min(size, Band)};
    return {static_cast<int>(first), static_cast<int>(first + Band)};
}

// The means of three rows of bytes at positions [from, from + count), in order, or at
// [from - count + 1, from] from the last, sixteen at a time; returns how many were done.
long long meansOfThreeRows(const std::array<const unsigned char*, 3>& rows, long long from, long long count, int step,
                           unsigned char* out) {
    long long i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // sum / 3 for sums up to 765: the high half of sum * 43691, halved.
    const __m128i third = _mm_set1_epi16(static_cast<short>(43691));
    const auto mean = [&](long long first) {
        __m128i low = zero;
        __m128i high = zero;
        for (const unsigned char* row : rows) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + first));
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(bytes, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(bytes, zero));
        }
        low = _mm_srli_epi16(_mm_mulhi_epu16(low, third), 1);
        high = _mm_srli_epi16(_mm_mulhi_epu16(high, third), 1);
        return _mm_packus_epi16(low, high);
    };
    for (; i + 16 <= count; i += 16) {
        if (step > 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mean(from + i));
            continue;
        }
        // Sixteen positions ending at from - i, written last first: the bytes reversed.
        __m128i bytes = mean(from - i - 15);
        bytes = _mm_or_si128(_mm_slli_epi16(bytes, 8), _mm_srli_epi16(bytes, 8));
        bytes = _mm_shufflehi_epi16(_mm_shufflelo_epi16(bytes, 0x1b), 0x1b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi32(bytes, 0x4e));
    }
#endif
    return i;
}

// Samples along a row (AlongRow) or a column: no interpolation, the band of
// lines across averaged by the nominal band width.
template <int Band, bool AlongRow, typename Pixels>
void sampleStraight(const Pixels& pixels, int line, int from, int to, Waveform<unsigned char>& out) {
    const long long count = std::llabs(static_cast<long long>(to) - from) + 1;
    if (count > kMaxSamples) {
        out = Waveform<unsigned char>();
        return;
    }
    out = Waveform<unsigned char>(static_cast<std::size_t>(count));
    const int along = AlongRow ? pixels.width : pixels.height;
    const auto [first, end] = bandAround<Band>(line, AlongRow ? pixels.height : pixels.width);
    const int step = from <= to ? 1 : -1;
    // Rows of bytes in memory are averaged many at a time where no position needs limiting:
    // samples [fast, fast + done).
    long long fast = 0;
    long long done = 0;
    if constexpr (Band == 3 && AlongRow && std::is_same_v<Pixels, MemoryPixels>) {
        if (pixels.channels == 1 && end - first == 3) {
            const std::array<const unsigned char*, 3> rows{pixels.data + first * pixels.stride,
                                                           pixels.data + (first + 1) * pixels.stride,
                                                           pixels.data + (first + 2) * pixels.stride};
            // The samples whose positions lie in [0, along).
            fast = std::max(0LL, step > 0 ? -static_cast<long long>(from) : static_cast<long long>(from) - (along - 1));
            const long long inside =
                std::min(count, step > 0 ? static_cast<long long>(along) - from : static_cast<long long>(from) + 1);
            if (inside > fast)
                done = meansOfThreeRows(rows, from + step * fast, inside - fast, step, out.data() + fast);
        }
    }
    for (long long i = 0; i < count; ++i) {
        if (i == fast)
            i += done;
        if (i >= count)
            break;
        const int position = static_cast<int>(std::clamp<long long>(from + step * i, 0, along - 1));
        unsigned sum = 0;
        for (int across = first; across < end; ++across)
            sum += AlongRow ? pixels(position, across) : pixels(across, position);
        out[static_cast<std::size_t>(i)] = static_cast<unsigned char>(sum / Band);
    }
}

// Calls body with the band width as a compile-time constant; false for a width
// without a routine.
template <typename Body>
bool withBand(int bandWidth, Body body) {
    switch (bandWidth) {
    case 1:
        body(std::integral_constant<int, 1>{});
        return true;
    case 3:
        body(std::integral_constant<int, 3>{});
        return true;
    case 5:
        body(std::integral_constant<int, 5>{});
        return true;
    case 7:
        body(std::integral_constant<int, 7>{});
        return true;
    case 11:
        body(std::integral_constant<int, 11>{});
        return true;
    default:
        return false;
    }
}

// Calls body with the image's pixels, read from memory when the image allows it.
template <typename Body>
void withPixels(const KbIImage& image, Body body) {
    if (image.isGray() && image.data() != nullptr)
        body(MemoryPixels{image.data(), image.stride(), image.channels(), image.width(), image.height()});
    else
        body(ImagePixels{&image, image.width(), image.height()});
}

bool hasPixels(const KbIImage* image) { return image != nullptr && image->width() > 0 && image->height() > 0; }

// Runs sample(pixels, band) with the route and band width of the sampler; a
// band width without a routine leaves `out` alone, an image without pixels
// empties it.
template <typename Sample>
void sampleWith(const KbIImage* image, int bandWidth, Waveform<unsigned char>& out, Sample sample) {
    if (!withBand(bandWidth, [](auto) {}))
        return;
    if (!hasPixels(image)) {
        out = Waveform<unsigned char>();
        return;
    }
    withPixels(*image, [&](const auto& pixels) { withBand(bandWidth, [&](auto band) { sample(pixels, band); }); });
}

} // namespace

BcScanlineSamplingLinear::BcScanlineSamplingLinear(const KbIImage* image, int bandWidth)
    : image_(image), bandWidth_(bandWidth) {}

void BcScanlineSamplingLinear::sampleVertical(int x, int y0, int y1, Waveform<unsigned char>& out) {
    sampleWith(image_, bandWidth_, out, [&](const auto& pixels, auto band) {
        sampleStraight<decltype(band)::value, false>(pixels, x, y0, y1, out);
    });
}

void BcScanlineSamplingLinear::sampleHorizontal(int y, int x0, int x1, Waveform<unsigned char>& out) {
    sampleWith(image_, bandWidth_, out, [&](const auto& pixels, auto band) {
        sampleStraight<decltype(band)::value, true>(pixels, y, x0, x1, out);
    });
}

void BcScanlineSamplingLinear::sampleSegment(const BcScanlineSegment& segment, Waveform<unsigned char>& out) {
    sampleWith(image_, bandWidth_, out, [&](const auto& pixels, auto band) {
        sampleOblique<decltype(band)::value>(pixels, segment, out);
    });
}

int BcScanlineSamplingLinear::interpolateBilinear(float x, float y) const {
    if (!hasPixels(image_))
        return 0;
    int value = 0;
    withPixels(*image_, [&](const auto& pixels) { value = static_cast<int>(bilinear(pixels, x, y)); });
    return value;
}

void BcScanlineSamplingLinear::interpolateBilinear(std::span<const KbVector2<float>> points,
                                                   std::span<float> values) const {
    const std::size_t count = std::min(points.size(), values.size());
    if (!hasPixels(image_)) {
        std::fill_n(values.begin(), count, 0.0f);
        return;
    }
    withPixels(*image_, [&](const auto& pixels) {
        std::size_t i = 0;
#if defined(__SSE2__)
        // Four points at a time, most cheaply where all lie inside the image's last column and row.
        if constexpr (std::is_same_v<std::decay_t<decltype(pixels)>, MemoryPixels>) {
            const __m128 zero = _mm_setzero_ps();
            const __m128 lastX = _mm_set1_ps(static_cast<float>(pixels.width - 1));
            const __m128 lastY = _mm_set1_ps(static_cast<float>(pixels.height - 1));
            for (; i + 4 <= count; i += 4) {
                const __m128 x = _mm_setr_ps(points[i].x, points[i + 1].x, points[i + 2].x, points[i + 3].x);
                const __m128 y = _mm_setr_ps(points[i].y, points[i + 1].y, points[i + 2].y, points[i + 3].y);
                const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, zero), _mm_cmpge_ps(y, zero)),
                                                 _mm_and_ps(_mm_cmplt_ps(x, lastX), _mm_cmplt_ps(y, lastY)));
                const __m128i sampled = _mm_movemask_ps(inside) == 0xf ? bilinearInside(pixels, x, y)
                                                                       : bilinearAnywhere(pixels, x, y);
                _mm_storeu_ps(&values[i], _mm_cvtepi32_ps(sampled));
            }
        }
#endif
        for (; i < count; ++i)
            values[i] = static_cast<float>(bilinear(pixels, points[i].x, points[i].y));
    });
}
