#include "base/KbComputeTransitionDepth.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Depths keep their sample's colour as parity, so along a row a neighbour lowers a depth to
// its own across no change of colour and to one more across a change:
//   left[c] = min(grown[c], left[c - 1] + change[c]).
// With D the running count of changes this is D[c] + the running least of grown - D, which
// eight samples at a time take in a few shifts (and the same from the right).
namespace {

#if defined(__SSE2__)
constexpr int lanes = 8;
// The running counts of changes along a row fit 16 bits up to this many samples; wider
// rows take the plain loops.
constexpr int widestGroupedRow = 0x7FFF;

__m128i loadBytes(const unsigned char* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

void storeBytes(unsigned char* p, __m128i words) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(words, words));
}

// Lane 0 (first) or lane 7 (last) in every lane.
__m128i broadcastFirst(__m128i v) {
    return _mm_unpacklo_epi64(_mm_shufflelo_epi16(v, 0), _mm_shufflelo_epi16(v, 0));
}
__m128i broadcastLast(__m128i v) {
    const __m128i high = _mm_shufflehi_epi16(v, 0xFF);
    return _mm_unpackhi_epi64(high, high);
}

// Lanes moved towards the last lane (up) or the first, the vacated ones cleared.
template <bool up, int bytes>
__m128i moved(__m128i x) {
    if constexpr (up)
        return _mm_slli_si128(x, bytes);
    else
        return _mm_srli_si128(x, bytes);
}

// Running sums and least values from the first lane up, or from the last lane down; the
// lanes shifted in for the least values hold the largest value.
template <bool up>
__m128i runningSums(__m128i x) {
    x = _mm_add_epi16(x, moved<up, 2>(x));
    x = _mm_add_epi16(x, moved<up, 4>(x));
    return _mm_add_epi16(x, moved<up, 8>(x));
}
template <bool up>
__m128i runningLeast(__m128i x) {
    const __m128i high = _mm_set1_epi16(0x7FFF);
    x = _mm_min_epi16(x, _mm_or_si128(moved<up, 2>(x), moved<!up, 14>(high)));
    x = _mm_min_epi16(x, _mm_or_si128(moved<up, 4>(x), moved<!up, 12>(high)));
    return _mm_min_epi16(x, _mm_or_si128(moved<up, 8>(x), moved<!up, 8>(high)));
}
#endif

// The bits at every step-th position of a row, one byte each. Steps of one and two, which
// the callers use, take a word at a time: sixteen bits spread over sixteen bytes at once.
void unpackSamples(const uint32_t* row, int columns, int step, unsigned char* out) {
#if defined(__SSE2__)
    if (step <= 2) {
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
            uint32_t word = row[w];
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
    for (int c = 0, x = 0; c < columns; ++c, x += step) {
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
    __m128i changesBefore = _mm_setzero_si128();
    __m128i leastBefore = _mm_set1_epi16(colour[0]);
    for (; c + lanes <= columns && columns <= widestGroupedRow; c += lanes) {
        const __m128i here = loadBytes(colour + c);
        const __m128i grown = _mm_and_si128(_mm_add_epi16(loadBytes(line + c), _mm_xor_si128(loadBytes(above + c), here)),
                                            _mm_set1_epi16(0xFF));
        const __m128i changes =
            _mm_add_epi16(runningSums<true>(_mm_xor_si128(here, loadBytes(colour + c - 1))), changesBefore);
        const __m128i least = _mm_min_epi16(runningLeast<true>(_mm_sub_epi16(grown, changes)), leastBefore);
        storeBytes(line + c, _mm_add_epi16(changes, least));
        changesBefore = broadcastLast(changes);
        leastBefore = broadcastLast(least);
    }
#endif
    for (int left = line[c - 1]; c < columns; ++c) {
        const int grown = static_cast<unsigned char>(line[c] + (above[c] ^ colour[c]));
        left = std::min(grown, left + (colour[c] ^ colour[c - 1]));
        line[c] = static_cast<unsigned char>(left);
    }
}

// The row's depths lowered from the right, written (or lowered) into out as well.
template <bool lower>
void sweepFromRight(const unsigned char* colour, unsigned char* line, unsigned char* out, int columns) {
    int c = columns - 2;
    line[columns - 1] = colour[columns - 1];
    out[columns - 1] = lower ? std::min(out[columns - 1], line[columns - 1]) : line[columns - 1];
#if defined(__SSE2__)
    __m128i changesAfter = _mm_setzero_si128();
    __m128i leastAfter = _mm_set1_epi16(colour[columns - 1]);
    for (; c - (lanes - 1) >= 0 && columns <= widestGroupedRow; c -= lanes) {
        const int base = c - (lanes - 1);
        const __m128i changes =
            _mm_add_epi16(runningSums<false>(_mm_xor_si128(loadBytes(colour + base), loadBytes(colour + base + 1))), changesAfter);
        const __m128i least = _mm_min_epi16(runningLeast<false>(_mm_sub_epi16(loadBytes(line + base), changes)), leastAfter);
        const __m128i right = _mm_add_epi16(changes, least);
        storeBytes(line + base, right);
        const __m128i stored = lower ? _mm_min_epi16(loadBytes(out + base), right) : right;
        storeBytes(out + base, stored);
        changesAfter = broadcastFirst(changes);
        leastAfter = broadcastFirst(least);
    }
#endif
    for (int right = line[c + 1]; c >= 0; --c) {
        right = std::min<int>(line[c], right + (colour[c] ^ colour[c + 1]));
        line[c] = static_cast<unsigned char>(right);
        out[c] = lower ? std::min(out[c], line[c]) : line[c];
    }
}

}  // namespace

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
    // The samples' colours, read from the bits once: the two passes read each row four times.
    // A row's last group may write past its end, into the next row or the padding.
    std::vector<unsigned char> samples(size_t(rows) * size_t(columns) + KbBitMatrix::bitsPerWord);
    for (int r = 0; r < rows; ++r)
        unpackSamples(bits.bits.data() + size_t(r) * size_t(step_) * size_t(bits.rowSize), columns, step_,
                      &samples[size_t(r) * size_t(columns)]);
    const auto sampleRow = [&](int r) { return samples.data() + size_t(r) * size_t(columns); };
    depth = KbMatrix<unsigned char>(size_t(rows), size_t(columns));
    const auto depthRow = [&](int r) { return &depth(size_t(r), 0); };
    std::vector<unsigned char> line(sampleRow(0), sampleRow(0) + columns);

    // Top down, each row grown from the one above and lowered along itself; then bottom up,
    // lowering what the first pass wrote.
    std::copy(line.begin(), line.end(), depthRow(0));
    for (int r = 1; r < rows; ++r) {
        sweepFromLeft(sampleRow(r), sampleRow(r - 1), line.data(), columns);
        sweepFromRight<false>(sampleRow(r), line.data(), depthRow(r), columns);
    }
    if (singleDirection_)
        return Outcome::computed;
    if (shallowLimit >= 0) {
        const unsigned char* const all = depthRow(0);
        if (*std::max_element(all, all + size_t(rows) * size_t(columns)) <= shallowLimit)
            return Outcome::shallow;
    }

    line.assign(sampleRow(rows - 1), sampleRow(rows - 1) + columns);
    unsigned char* const bottom = depthRow(rows - 1);
    for (int c = 0; c < columns; ++c)
        bottom[c] = std::min(bottom[c], line[size_t(c)]);
    for (int r = rows - 2; r >= 0; --r) {
        sweepFromLeft(sampleRow(r), sampleRow(r + 1), line.data(), columns);
        sweepFromRight<true>(sampleRow(r), line.data(), depthRow(r), columns);
    }
    return Outcome::computed;
}
