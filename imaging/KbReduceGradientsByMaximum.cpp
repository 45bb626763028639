#include "imaging/KbReduceGradientsByMaximum.h"

#include "base/KbGrayPixels.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

int halvedDown(int difference) { return ((difference + 256) >> 1) - 128; }

// A difference pair ordered by its squared magnitude, the pair's bytes below it,
// so that the strongest of a block is a plain maximum.
uint32_t keyOf(int vertical, int horizontal) {
    return static_cast<uint32_t>(vertical * vertical + horizontal * horizontal) << 16 |
           static_cast<uint32_t>(vertical & 0xff) << 8 | static_cast<uint32_t>(horizontal & 0xff);
}

// The sampled rows of a block row as (above, here, below) triples. A span, held by value: the
// loops over it then need not reload its ends after every store of their results.
using Rows = std::span<const unsigned char* const>;

// Where block k of count blocks over size samples starts.
int blockStart(int k, int size, int count) { return static_cast<int>(static_cast<int64_t>(k) * size / count); }

// Keys are kept with their top bit flipped, so that they compare as signed integers:
// a squared magnitude reaches 0x8000, the sign of a 32-bit lane.
constexpr uint32_t kFlip = 0x80000000u;

// The flipped strongest key of column x over the rows given as (above, here, below) triples.
int32_t strongestKeyAt(Rows rows, int x) {
    uint32_t key = 0;
    for (size_t r = 0; r < rows.size(); r += 3) {
        const unsigned char* here = rows[r + 1];
        key = std::max(key, keyOf(halvedDown(rows[r + 2][x] - rows[r][x]), halvedDown(here[x + 1] - here[x - 1])));
    }
    return static_cast<int32_t>(key ^ kFlip);
}

#if defined(__SSE2__)
__m128i load16(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The larger of each pair of signed 32-bit lanes.
__m128i maximum(__m128i a, __m128i b) {
    const __m128i larger = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(larger, a), _mm_andnot_si128(larger, b));
}

// The strongest so far raised by the flipped keys of eight pixels, given the pixels'
// differences (halving with an arithmetic shift rounds down, as halvedDown does).
void raise(__m128i verticalDifference, __m128i horizontalDifference, __m128i& low, __m128i& high) {
    const __m128i vertical = _mm_srai_epi16(verticalDifference, 1);
    const __m128i horizontal = _mm_srai_epi16(horizontalDifference, 1);
    const __m128i magnitude =
        _mm_xor_si128(_mm_add_epi16(_mm_mullo_epi16(vertical, vertical), _mm_mullo_epi16(horizontal, horizontal)),
                      _mm_set1_epi16(INT16_MIN));
    const __m128i bytes = _mm_or_si128(_mm_slli_epi16(vertical, 8), _mm_and_si128(horizontal, _mm_set1_epi16(0x00ff)));
    low = maximum(low, _mm_unpacklo_epi16(bytes, magnitude));
    high = maximum(high, _mm_unpackhi_epi16(bytes, magnitude));
}
#endif

// The flipped strongest key of each column x in [from, to) over the rows, into strongest.
void strongestColumnKeys(Rows rows, int from, int to, int32_t* strongest) {
    int x = from;
#if defined(__SSE2__)
    // Eight pixels at a time in 16-bit lanes.
    const __m128i zero = _mm_setzero_si128();
    const auto widen = [zero](const unsigned char* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    for (; x + 8 <= to; x += 8) {
        __m128i low = _mm_set1_epi32(static_cast<int32_t>(kFlip));
        __m128i high = low;
        for (size_t r = 0; r < rows.size(); r += 3) {
            const unsigned char* here = rows[r + 1];
            raise(_mm_sub_epi16(widen(rows[r + 2] + x), widen(rows[r] + x)),
                  _mm_sub_epi16(widen(here + x + 1), widen(here + x - 1)), low, high);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(strongest + x), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(strongest + x + 4), high);
    }
#endif
    for (; x < to; ++x)
        strongest[x] = strongestKeyAt(rows, x);
}

#if defined(__SSE2__)
// The flipped keys of the eight even columns x, x + 2, ..., x + 14 over the rows, the first
// four in low and the last four in high: the even bytes of a row and the odd ones apart in
// 16-bit lanes.
void evenKeysOfSixteen(Rows rows, int x, __m128i& low, __m128i& high) {
    const __m128i lowByte = _mm_set1_epi16(0x00ff);
    const auto even = [lowByte](const unsigned char* p) { return _mm_and_si128(load16(p), lowByte); };
    const auto odd = [](const unsigned char* p) { return _mm_srli_epi16(load16(p), 8); };
    // Raised in registers, stored once.
    __m128i lowKeys = _mm_set1_epi32(static_cast<int32_t>(kFlip));
    __m128i highKeys = lowKeys;
    for (size_t r = 0; r < rows.size(); r += 3) {
        const unsigned char* here = rows[r + 1];
        raise(_mm_sub_epi16(even(rows[r + 2] + x), even(rows[r] + x)), _mm_sub_epi16(odd(here + x), odd(here + x - 2)),
              lowKeys, highKeys);
    }
    low = lowKeys;
    high = highKeys;
}
#endif

// The same for the even columns x in [from, to) alone (from even), as where blocks are
// sampled every other column from even columns; the odd entries in between are left
// undefined.
void strongestEvenColumnKeys(Rows rows, int from, int to, int32_t* strongest) {
    int x = from;
#if defined(__SSE2__)
    for (; x + 16 <= to; x += 16) {
        __m128i low;
        __m128i high;
        evenKeysOfSixteen(rows, x, low, high);
        // Each key also lands on the odd column after its own.
        const auto store = [&](int at, __m128i keys) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(strongest + at), _mm_unpacklo_epi32(keys, keys));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(strongest + at + 4), _mm_unpackhi_epi32(keys, keys));
        };
        store(x, low);
        store(x + 8, high);
    }
#endif
    for (; x < to; x += 2)
        strongest[x] = strongestKeyAt(rows, x);
}

// The flipped strongest key of each of count blocks four columns wide from column from on
// (even), each sampled at its two even columns, into blocks; no column at or past to is
// read. A quarter-size grid of a frame reduces so.
void strongestKeysOfFourColumnBlocks(Rows rows, int from, int to, int count,
                                     int32_t* blocks) {
    int b = 0;
#if defined(__SSE2__)
    // Four blocks of sixteen columns at a time: lanes 0 and 1 of low hold the first block's
    // keys, lanes 2 and 3 the second's, and high the next two alike.
    for (; b + 4 <= count && from + 4 * b + 16 <= to; b += 4) {
        __m128i low;
        __m128i high;
        evenKeysOfSixteen(rows, from + 4 * b, low, high);
        low = maximum(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(2, 3, 0, 1)));
        high = maximum(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(2, 3, 0, 1)));
        const __m128 pairs = _mm_shuffle_ps(_mm_castsi128_ps(low), _mm_castsi128_ps(high), _MM_SHUFFLE(2, 0, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(blocks + b), _mm_castps_si128(pairs));
    }
#endif
    for (; b < count; ++b)
        blocks[b] = std::max(strongestKeyAt(rows, from + 4 * b), strongestKeyAt(rows, from + 4 * b + 2));
}

// The pair of differences of each of count flipped keys: the vertical byte into vertical,
// the horizontal one into horizontal.
void splitKeys(const int32_t* keys, int count, unsigned char* vertical, unsigned char* horizontal) {
    int j = 0;
#if defined(__SSE2__)
    // Sixteen at a time: each byte apart in a 32-bit lane, then packed twice.
    const __m128i lowByte = _mm_set1_epi32(0xff);
    const auto bytes = [&](int shift) {
        const auto lane = [&](int at) {
            const __m128i key = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + j + at));
            return _mm_and_si128(_mm_srli_epi32(key, shift), lowByte);
        };
        return _mm_packus_epi16(_mm_packs_epi32(lane(0), lane(4)), _mm_packs_epi32(lane(8), lane(12)));
    };
    for (; j + 16 <= count; j += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(vertical + j), bytes(8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(horizontal + j), bytes(0));
    }
#endif
    for (; j < count; ++j) {
        const auto key = static_cast<uint32_t>(keys[j]);
        vertical[j] = static_cast<unsigned char>(key >> 8 & 0xff);
        horizontal[j] = static_cast<unsigned char>(key & 0xff);
    }
}

} // namespace

bool KbReduceGradientsByMaximum::run() {
    if (samplesAcross_ < 1 || !hasValidInput() || gradientY_->type() != KbImageType::Gray8S ||
        gradientX_->type() != KbImageType::Gray8S)
        return false;
    const KbIImage& in = *input_;
    const int inWidth = in.width();
    const int inHeight = in.height();
    const int width = gradientY_->width();
    const int height = gradientY_->height();
    const int step = std::max(1, std::min(inWidth / width, inHeight / height) / samplesAcross_);
    const bool plain = kbIsPlainGray(in);
    const KbGrayPixels gray(in);
    std::vector<int> columnStarts(static_cast<size_t>(width) + 1);
    for (int j = 0; j <= width; ++j)
        columnStarts[static_cast<size_t>(j)] = std::max(blockStart(j, inWidth, width), 1);
    columnStarts.back() = std::max(inWidth - 1, 1);
    const int* const starts = columnStarts.data();
    // Blocks sampled every other column from even columns (the first block apart) need
    // keys on even columns only.
    bool evenColumns = step == 2 && width > 1;
    for (int j = 1; j < width; ++j)
        evenColumns = evenColumns && starts[j] % 2 == 0;
    // Among those, blocks four columns wide after the first (the last one three or four)
    // hold two sampled columns each and are reduced sixteen columns at a time.
    const int lastBlockWidth = starts[width] - starts[width - 1];
    bool fourColumnBlocks = evenColumns && lastBlockWidth > 2 && lastBlockWidth <= 4;
    for (int j = 1; j < width; ++j)
        fourColumnBlocks = fourColumnBlocks && starts[j] - starts[1] == 4 * (j - 1);
    // The blocks whose keys come from the keys of their columns.
    const int byColumns = fourColumnBlocks ? 1 : width;
    // The strongest key of each input column over the sampled rows of a block, then of
    // each block over its sampled columns.
    std::vector<int32_t> columnRow(static_cast<size_t>(inWidth), static_cast<int32_t>(kFlip));
    int32_t* const columns = columnRow.data();
    std::vector<int32_t> blockRow(static_cast<size_t>(width));
    int32_t* const blocks = blockRow.data();
    std::vector<const unsigned char*> rows;
    std::vector<unsigned char> copies;
    for (int i = 0; i < height; ++i) {
        const int first = std::max(blockStart(i, inHeight, height), 1);
        const int rowEnd = std::min(blockStart(i + 1, inHeight, height), inHeight - 1);
        rows.clear();
        if (!plain && first < rowEnd)
            copies.resize(static_cast<size_t>(rowEnd - first + 2) * static_cast<size_t>(inWidth));
        // Rows of an image that is not plain gray are copied first, each once.
        const auto rowAt = [&](int y) -> const unsigned char* {
            if (plain)
                return kbGrayRow(in, y);
            unsigned char* out = copies.data() + static_cast<size_t>(y - first + 1) * static_cast<size_t>(inWidth);
            gray.copyRow(y, out);
            return out;
        };
        for (int y = first; y < rowEnd; y += step)
            for (const int r : {y - 1, y, y + 1})
                rows.push_back(rowAt(r));
        if (fourColumnBlocks) {
            strongestColumnKeys(rows, starts[0], starts[1], columns);
            strongestKeysOfFourColumnBlocks(rows, starts[1], inWidth - 1, width - 1, blocks + 1);
        } else if (evenColumns) {
            strongestColumnKeys(rows, starts[0], starts[1], columns);
            strongestEvenColumnKeys(rows, starts[1], inWidth - 1, columns);
        } else {
            strongestColumnKeys(rows, 1, inWidth - 1, columns);
        }
        for (int j = 0; j < byColumns; ++j) {
            int32_t strongest = static_cast<int32_t>(kFlip);
            for (int x = starts[j]; x < starts[j + 1]; x += step)
                strongest = std::max(strongest, columns[x]);
            blocks[j] = strongest;
        }
        splitKeys(blocks, width, kbGrayRow(*gradientY_, i), kbGrayRow(*gradientX_, i));
    }
    return true;
}
