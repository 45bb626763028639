#include "base/KbComputeTransitionDepth.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Depths keep their sample's colour as parity, so along a row a neighbour lowers a depth to
// its own across no change of colour and to one more across a change:
//   left[c] = min(grown[c], left[c - 1] + change[c]).
// Each sample applies x -> min(a, x + b) to its neighbour's depth; two such steps make one,
// (a1, b1) then (a2, b2) giving (min(a2, a1 + b2), b1 + b2), so sixteen samples at a time take
// the row in four doubling steps of byte lanes (and the same from the right). Sums saturate at
// 255, where the min keeps the other, in-range value: the result is the scalar loop's.
namespace {

#if defined(__SSE2__)
constexpr int lanes = 16;

__m128i load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store(unsigned char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Lanes moved towards the last lane (up) or the first, the vacated ones cleared.
template <bool up, int bytes>
__m128i moved(__m128i x) {
    if constexpr (up)
        return _mm_slli_si128(x, bytes);
    else
        return _mm_srli_si128(x, bytes);
}

// The steps composed from the first lane up (or the last lane down): a lane's a becomes
// the depth its step yields from a neighbour outside the group at 255.
template <bool up>
__m128i composeSteps(__m128i a, __m128i b) {
    const __m128i none = _mm_set1_epi8(char(0xFF));
    a = _mm_min_epu8(a, _mm_adds_epu8(_mm_or_si128(moved<up, 1>(a), moved<!up, 15>(none)), b));
    b = _mm_add_epi8(b, moved<up, 1>(b));
    a = _mm_min_epu8(a, _mm_adds_epu8(_mm_or_si128(moved<up, 2>(a), moved<!up, 14>(none)), b));
    b = _mm_add_epi8(b, moved<up, 2>(b));
    a = _mm_min_epu8(a, _mm_adds_epu8(_mm_or_si128(moved<up, 4>(a), moved<!up, 12>(none)), b));
    b = _mm_add_epi8(b, moved<up, 4>(b));
    return _mm_min_epu8(a, _mm_adds_epu8(_mm_or_si128(moved<up, 8>(a), moved<!up, 8>(none)), b));
}

// The step's a lowered, in the first lane (up) or the last, from the previous group's
// depth at the other end: that lane then starts from it.
template <bool up>
__m128i enteredFrom(__m128i previous, __m128i a, __m128i change) {
    const __m128i none = _mm_set1_epi8(char(0xFF));
    const __m128i entering = _mm_or_si128(moved<!up, 15>(previous), moved<up, 1>(none));
    return _mm_min_epu8(a, _mm_adds_epu8(entering, change));
}
#endif

// The bits at every step-th position of a row from firstX on, one byte each. Steps of one and
// two, which the callers use, take a word at a time: sixteen bits spread over sixteen bytes at
// once. Up to 31 bytes past out[columns - 1] may be written.
void unpackSamples(const uint32_t* row, int rowSize, int firstX, int columns, int step, unsigned char* out) {
#if defined(__SSE2__)
    if (step <= 2) {
        // The 32 bits from firstX + 32 w on.
        const int firstWord = firstX >> KbBitMatrix::logBitsPerWord;
        const int shift = firstX & KbBitMatrix::bitMask;
        const auto wordAt = [&](int w) {
            const int i = firstWord + w;
            uint32_t word = row[i] >> shift;
            if (shift != 0 && i + 1 < rowSize)
                word |= row[i + 1] << (KbBitMatrix::bitsPerWord - shift);
            return word;
        };
        const __m128i bitOfByte = _mm_set_epi8(char(0x80), 0x40, 0x20, 0x10, 8, 4, 2, 1, char(0x80), 0x40, 0x20,
                                               0x10, 8, 4, 2, 1);
        const auto spread = [&](uint32_t sixteen, unsigned char* to) {
            __m128i v = _mm_cvtsi32_si128(int(sixteen));
            v = _mm_unpacklo_epi8(v, v);
            v = _mm_unpacklo_epi16(v, v);
            v = _mm_unpacklo_epi32(v, v);
            const __m128i set = _mm_cmpeq_epi8(_mm_and_si128(v, bitOfByte), bitOfByte);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_and_si128(set, _mm_set1_epi8(1)));
        };
        for (int c = 0, w = 0; c < columns; ++w) {
            uint32_t word = wordAt(w);
            if (step == 1) {
                spread(word & 0xFFFF, out + c);
                spread(word >> 16, out + c + 16);
                c += 32;
                continue;
            }
            // The even bits, gathered into the low half.
            word &= 0x55555555u;
            word = (word | (word >> 1)) & 0x33333333u;
            word = (word | (word >> 2)) & 0x0F0F0F0Fu;
            word = (word | (word >> 4)) & 0x00FF00FFu;
            word = (word | (word >> 8)) & 0x0000FFFFu;
            spread(word, out + c);
            c += 16;
        }
        return;
    }
#endif
    for (int c = 0, x = firstX; c < columns; ++c, x += step) {
        const uint32_t word = row[x >> KbBitMatrix::logBitsPerWord];
        out[c] = static_cast<unsigned char>((word >> (x & KbBitMatrix::bitMask)) & 1u);
    }
}

// The row's depths grown from the previous row's (line) where the colour changes between
// them, lowered from the left. line[0] is the border sample.
void sweepFromLeft(const unsigned char* colour, const unsigned char* above, unsigned char* line, int columns) {
    int c = 1;
    line[0] = colour[0];
#if defined(__SSE2__)
    // The last lane holds the depth left of the group.
    __m128i previous = _mm_slli_si128(_mm_cvtsi32_si128(colour[0]), 15);
    for (; c + lanes <= columns; c += lanes) {
        const __m128i here = load(colour + c);
        const __m128i change = _mm_xor_si128(here, load(colour + c - 1));
        // Byte sums wrap as the scalar loop's.
        const __m128i grown = _mm_add_epi8(load(line + c), _mm_xor_si128(load(above + c), here));
        previous = composeSteps<true>(enteredFrom<true>(previous, grown, change), change);
        store(line + c, previous);
    }
#endif
    for (int left = line[c - 1]; c < columns; ++c) {
        const int grown = static_cast<unsigned char>(line[c] + (above[c] ^ colour[c]));
        left = std::min(grown, left + (colour[c] ^ colour[c - 1]));
        line[c] = static_cast<unsigned char>(left);
    }
}

// The row's depths lowered from the right, written (or lowered) into out as well; the
// largest value out then holds.
template <bool lower>
unsigned char sweepFromRight(const unsigned char* colour, unsigned char* line, unsigned char* out, int columns) {
    int c = columns - 2;
    line[columns - 1] = colour[columns - 1];
    out[columns - 1] = lower ? std::min(out[columns - 1], line[columns - 1]) : line[columns - 1];
    unsigned char most = out[columns - 1];
#if defined(__SSE2__)
    // The first lane holds the depth right of the group.
    __m128i previous = _mm_cvtsi32_si128(colour[columns - 1]);
    __m128i mostOfLanes = _mm_setzero_si128();
    for (; c - (lanes - 1) >= 0; c -= lanes) {
        const int base = c - (lanes - 1);
        const __m128i change = _mm_xor_si128(load(colour + base), load(colour + base + 1));
        previous = composeSteps<false>(enteredFrom<false>(previous, load(line + base), change), change);
        store(line + base, previous);
        const __m128i written = lower ? _mm_min_epu8(load(out + base), previous) : previous;
        store(out + base, written);
        mostOfLanes = _mm_max_epu8(mostOfLanes, written);
    }
    mostOfLanes = _mm_max_epu8(mostOfLanes, _mm_srli_si128(mostOfLanes, 8));
    mostOfLanes = _mm_max_epu8(mostOfLanes, _mm_srli_si128(mostOfLanes, 4));
    mostOfLanes = _mm_max_epu8(mostOfLanes, _mm_srli_si128(mostOfLanes, 2));
    mostOfLanes = _mm_max_epu8(mostOfLanes, _mm_srli_si128(mostOfLanes, 1));
    most = std::max(most, static_cast<unsigned char>(_mm_cvtsi128_si32(mostOfLanes)));
#endif
    for (int right = line[c + 1]; c >= 0; --c) {
        right = std::min<int>(line[c], right + (colour[c] ^ colour[c + 1]));
        line[c] = static_cast<unsigned char>(right);
        out[c] = lower ? std::min(out[c], line[c]) : line[c];
        most = std::max(most, out[c]);
    }
    return most;
}

}  // namespace

std::optional<KbRectangle<int>> KbComputeTransitionDepth::windowWithinPlainGround(const KbBitMatrix& bits) const {
    if (step_ < 1 || bits.width <= 0 || bits.height <= 0)
        return std::nullopt;
    const int columns = (bits.width + step_ - 1) / step_;
    const int rows = (bits.height + step_ - 1) / step_;
    const uint32_t ground = bits.get(0, 0) ? ~0u : 0u;
    // The sampled bits of a row, word by word; any of them off the ground in a column over the rows.
    std::vector<uint32_t> sampled(size_t(bits.rowSize), 0u);
    for (int x = 0; x < bits.width; x += step_)
        sampled[size_t(x >> KbBitMatrix::logBitsPerWord)] |= 1u << (x & KbBitMatrix::bitMask);
    std::vector<uint32_t> anyInColumn(size_t(bits.rowSize), 0u);
    int top = rows, bottom = -1;
    for (int r = 0; r < rows; ++r) {
        const uint32_t* const row = bits.bits.data() + size_t(r) * size_t(step_) * size_t(bits.rowSize);
        uint32_t any = 0;
        for (size_t w = 0; w < sampled.size(); ++w) {
            const uint32_t offGround = (row[w] ^ ground) & sampled[w];
            anyInColumn[w] |= offGround;
            any |= offGround;
        }
        if (any == 0)
            continue;
        top = std::min(top, r);
        bottom = r;
    }
    if (bottom < 0)
        return std::nullopt;
    int left = columns, right = -1;
    for (size_t w = 0; w < anyInColumn.size(); ++w) {
        if (anyInColumn[w] == 0)
            continue;
        const int first = int(w) * KbBitMatrix::bitsPerWord;
        left = std::min(left, (first + std::countr_zero(anyInColumn[w])) / step_);
        right = (first + KbBitMatrix::bitMask - std::countl_zero(anyInColumn[w])) / step_;
    }
    const int x = std::max(left - 1, 0);
    const int y = std::max(top - 1, 0);
    return KbRectangle<int>{x, y, std::min(right + 2, columns) - x, std::min(bottom + 2, rows) - y};
}

bool KbComputeTransitionDepth::compute(const KbBitMatrix& bits, KbMatrix<unsigned char>& depth) const {
    return computeUnlessShallow(bits, -1, depth) == Outcome::computed;
}

KbComputeTransitionDepth::Outcome KbComputeTransitionDepth::computeUnlessShallow(const KbBitMatrix& bits,
                                                                                 int shallowLimit,
                                                                                 KbMatrix<unsigned char>& depth) const {
    if (step_ < 1)
        return Outcome::refused;
    const int columns = (bits.width + step_ - 1) / step_;
    const int rows = (bits.height + step_ - 1) / step_;
    if (columns <= 2 || rows <= 2)
        return Outcome::refused;
    KbMatrix<unsigned char> whole(static_cast<size_t>(rows), static_cast<size_t>(columns));
    int deepest = 0;
    const Outcome outcome = computeWindowUnlessShallow(bits, {0, 0, columns, rows}, shallowLimit, whole, deepest);
    depth = std::move(whole);
    return outcome;
}

KbComputeTransitionDepth::Outcome KbComputeTransitionDepth::computeWindowUnlessShallow(
    const KbBitMatrix& bits, const KbRectangle<int>& window, int shallowLimit, KbMatrix<unsigned char>& depth,
    int& deepest) const {
    const int columns = window.width;
    const int rows = window.height;
    if (step_ < 1 || columns <= 2 || rows <= 2)
        return Outcome::refused;
    // The samples' colours, read from the bits once: the two passes read each row four times.
    // A row's last group may write past its end, into the next row or the padding. Every
    // sample is written before it is read, so the buffers are kept from call to call rather
    // than allocated and cleared for every image.
    thread_local std::vector<unsigned char> samples;
    thread_local std::vector<unsigned char> line;
    const size_t sampleCount = size_t(rows) * size_t(columns) + KbBitMatrix::bitsPerWord;
    if (samples.size() < sampleCount)
        samples.resize(sampleCount);
    if (line.size() < size_t(columns))
        line.resize(size_t(columns));
    for (int r = 0; r < rows; ++r)
        unpackSamples(bits.bits.data() + size_t(window.y + r) * size_t(step_) * size_t(bits.rowSize), bits.rowSize,
                      window.x * step_, columns, step_, &samples[size_t(r) * size_t(columns)]);
    const auto sampleRow = [&](int r) { return samples.data() + size_t(r) * size_t(columns); };
    const auto depthRow = [&](int r) { return &depth(size_t(r), 0); };

    // Top down, each row grown from the one above and lowered along itself; then bottom up,
    // lowering what the first pass wrote.
    std::copy(sampleRow(0), sampleRow(0) + columns, line.data());
    std::copy(sampleRow(0), sampleRow(0) + columns, depthRow(0));
    int most = *std::max_element(sampleRow(0), sampleRow(0) + columns);
    for (int r = 1; r < rows; ++r) {
        sweepFromLeft(sampleRow(r), sampleRow(r - 1), line.data(), columns);
        most = std::max<int>(most, sweepFromRight<false>(sampleRow(r), line.data(), depthRow(r), columns));
    }
    deepest = most;
    if (singleDirection_)
        return Outcome::computed;
    if (shallowLimit >= 0 && most <= shallowLimit)
        return Outcome::shallow;

    std::copy(sampleRow(rows - 1), sampleRow(rows - 1) + columns, line.data());
    unsigned char* const bottom = depthRow(rows - 1);
    most = 0;
    for (int c = 0; c < columns; ++c) {
        bottom[c] = std::min(bottom[c], line[size_t(c)]);
        most = std::max<int>(most, bottom[c]);
    }
    for (int r = rows - 2; r >= 0; --r) {
        sweepFromLeft(sampleRow(r), sampleRow(r + 1), line.data(), columns);
        most = std::max<int>(most, sweepFromRight<true>(sampleRow(r), line.data(), depthRow(r), columns));
    }
    deepest = most;
    return Outcome::computed;
}
