#include "readers/twod/dotcode/BcDotCodeDecoder.h"

#include "readers/twod/dotcode/BcDotCodeReedSolomon.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <variant>

namespace {

// The dot pattern of each codeword value, nine dots with five of them on.
constexpr std::array<uint16_t, 113> codewordPatterns = {
    0x155, 0x0ab, 0x0ad, 0x0b5, 0x0d5, 0x156, 0x15a, 0x16a, 0x1aa, 0x0ae, 0x0b6, 0x0ba, 0x0d6, 0x0da, 0x0ea,
    0x12b, 0x12d, 0x135, 0x14b, 0x14d, 0x153, 0x159, 0x165, 0x169, 0x195, 0x1a5, 0x1a9, 0x057, 0x05b, 0x05d,
    0x06b, 0x06d, 0x075, 0x097, 0x09b, 0x09d, 0x0a7, 0x0b3, 0x0b9, 0x0cb, 0x0cd, 0x0d3, 0x0d9, 0x0e5, 0x0e9,
    0x12e, 0x136, 0x13a, 0x14e, 0x15c, 0x166, 0x16c, 0x172, 0x174, 0x196, 0x19a, 0x1a6, 0x1ac, 0x1b2, 0x1b4,
    0x1ca, 0x1d2, 0x1d4, 0x05e, 0x06e, 0x076, 0x07a, 0x09e, 0x0bc, 0x0ce, 0x0dc, 0x0e6, 0x0ec, 0x0f2, 0x0f4,
    0x117, 0x11b, 0x11d, 0x127, 0x133, 0x139, 0x147, 0x163, 0x171, 0x18b, 0x18d, 0x193, 0x199, 0x1a3, 0x1b1,
    0x1c5, 0x1c9, 0x1d1, 0x02f, 0x037, 0x03b, 0x03d, 0x04f, 0x067, 0x073, 0x079, 0x08f, 0x0c7, 0x0e3, 0x0f1,
    0x11e, 0x13c, 0x178, 0x18e, 0x19c, 0x1b8, 0x1c6, 0x1cc};

constexpr int minCells = 76;
constexpr int bitsPerCodeword = 9;
// Weights of the four data masks, by mask indicator.
constexpr std::array<int, 4> maskWeights = {0, 3, 7, 17};
// Check codewords that must stay unused by a correction before it is believed.
constexpr int spareChecks = 3;

constexpr std::array<int16_t, 512> valuesByPattern() {
    std::array<int16_t, 512> values{};
    for (size_t value = 0; value < codewordPatterns.size(); ++value)
        values[codewordPatterns[value]] = int16_t(value);
    return values;
}
constexpr std::array<int16_t, 512> patternValues = valuesByPattern();

// The symbol's reading frame: frame cell (k, r) of a frame `columns` wide (even)
// and `rows` high (odd) is grid cell (x0 + xPerK k + xPerR r, y0 + yPerK k + yPerR r),
// the grid turned and mirrored by whole quarters.
struct Frame {
    int columns = 0;
    int rows = 0;
    int firstCorner = 0;  // the grid corner of the frame's top-left (its last row first)
    const KbBitMatrix* grid = nullptr;
    int x0 = 0, xPerK = 0, xPerR = 0;
    int y0 = 0, yPerK = 0, yPerR = 0;
    bool dot(int k, int r) const { return grid->get(x0 + xPerK * k + xPerR * r, y0 + yPerK * k + yPerR * r); }
};

bool frameOf(const KbBitMatrix& grid, Frame& frame) {
    const int w = grid.width, h = grid.height;
    int parity = -1;
    for (int y = 0; y < h && parity < 0; ++y)
        for (int x = 0; x < w && parity < 0; ++x)
            if (grid.get(x, y))
                parity = (x + y) % 2;
    if (parity < 0)
        return false;
    // The parity of a dot tells apart the two turns that put the dots on the
    // frame's even checkerboard colour.
    frame.grid = &grid;
    // A single row or column has no room for the six corner dots.
    if (w == 1 || h == 1)
        return false;
    if (w % 2 == 0 && h % 2 == 1) {
        frame.columns = w;
        frame.rows = h;
        frame.firstCorner = parity == 0 ? 0 : 2;
        if (parity == 0) {
            // (k, h - 1 - r)
            frame.xPerK = 1;
            frame.y0 = h - 1;
            frame.yPerR = -1;
        } else {
            // (w - 1 - k, r)
            frame.x0 = w - 1;
            frame.xPerK = -1;
            frame.yPerR = 1;
        }
        return true;
    }
    if (w % 2 == 1 && h % 2 == 0) {
        frame.columns = h;
        frame.rows = w;
        frame.firstCorner = parity == 0 ? 1 : 3;
        if (parity == 0) {
            // (r, k)
            frame.xPerR = 1;
            frame.yPerK = 1;
        } else {
            // (w - 1 - r, h - 1 - k)
            frame.x0 = w - 1;
            frame.xPerR = -1;
            frame.y0 = h - 1;
            frame.yPerK = -1;
        }
        return true;
    }
    return false;
}

// The dot stream: every position but the six corners in order, then the corners.
std::vector<uint8_t> dotStream(const Frame& frame) {
    const int g = frame.columns;
    const int n = g * frame.rows / 2;
    const std::array<int, 6> corners = {0, n - g / 2, g - 1, n - g / 2 - 1, g / 2 - 1, n - 1};
    std::vector<uint8_t> stream;
    stream.reserve(size_t(n) + corners.size());
    // Every position in order, row by row: position p = r g / 2 + j lies at k = 2 j + r % 2
    // (g is even).
    for (int r = 0; r < frame.rows; ++r)
        for (int j = 0; j < g / 2; ++j)
            stream.push_back(frame.dot(2 * j + r % 2, r));
    std::array<uint8_t, 6> cornerDots{};
    for (size_t c = 0; c < corners.size(); ++c)
        cornerDots[c] = stream[size_t(corners[c])];
    // The corners taken out from the last, each position once (small frames share some),
    // so that the earlier ones keep their places; then appended, the last corner first.
    std::array<int, 6> ascending = corners;
    std::sort(ascending.begin(), ascending.end());
    const auto distinctEnd = std::unique(ascending.begin(), ascending.end());
    for (auto corner = distinctEnd; corner != ascending.begin();) {
        --corner;
        stream.erase(stream.begin() + *corner);
    }
    for (size_t c = corners.size(); c-- > 0;)
        stream.push_back(cornerDots[c]);
    return stream;
}

} // namespace

unsigned int BcDotCodeDecoder::patternToValue(unsigned int pattern) {
    return pattern < patternValues.size() ? unsigned(patternValues[pattern]) : 0;
}

unsigned int BcDotCodeDecoder::valueToPattern(unsigned int value) {
    return value < codewordPatterns.size() ? codewordPatterns[value] : 0;
}

std::shared_ptr<BcDotCodeDecoder::ResultData> BcDotCodeDecoder::decode(const KbBitMatrix& grid) const {
    auto result = std::make_shared<ResultData>();
    Frame frame;
    if (grid.width * grid.height < minCells || !frameOf(grid, frame))
        return result;
    const std::vector<uint8_t> stream = dotStream(frame);
    const int n = int(stream.size());

    // Storage taken once, and shared only once a symbol is read: most candidates hold none,
    // and their allocations cost more than their codewords.
    std::vector<unsigned int> codewords;
    codewords.reserve(size_t((n - 2) / bitsPerCodeword + 1));
    codewords.push_back(2u * stream[0] + stream[1]);
    for (int k = 0; bitsPerCodeword * (k + 1) + 2 <= n; ++k) {
        unsigned int pattern = 0;
        for (int b = 0; b < bitsPerCodeword; ++b)
            pattern = 2 * pattern + stream[size_t(2 + bitsPerCodeword * k + b)];
        codewords.push_back(patternToValue(pattern));
    }
    if (codewords.size() % 3 == 0)
        codewords.pop_back();
    const int count = int(codewords.size());

    std::vector<int> erasures;
    erasures.reserve(size_t(count));
    for (int i = 1; i < count; ++i)
        if (codewords[size_t(i)] == 0)
            erasures.push_back(i);
    const int checkCount = (count - 1) / 3 + 2;
    const auto corrected = BcDotCodeReedSolomon::decode(codewords, checkCount, erasures);
    const auto* ok = std::get_if<BcDotCodeReedSolomon::Corrected>(&corrected);
    if (!ok || ok->data.empty())
        return result;
    const int e = int(erasures.size());
    if (2 * ok->correctedPositions - e > checkCount - spareChecks || ok->data[0] >= maskWeights.size())
        return result;

    const int weight = maskWeights[ok->data[0]];
    auto data = std::make_shared<std::vector<int>>();
    for (size_t k = 0; k + 1 < ok->data.size(); ++k)
        data->push_back(((int(ok->data[k + 1]) - int(k) * weight) % 113 + 113) % 113);
    result->mask = uint8_t(ok->data[0]);
    // Taller than wide, the frame is the symbol turned a quarter to the right.
    result->firstCorner = frame.columns < frame.rows ? (frame.firstCorner + 3) % 4 : frame.firstCorner;
    result->codewords = std::make_shared<std::vector<unsigned int>>(std::move(codewords));
    result->data = std::move(data);
    result->erasures = e;
    result->errors = ok->correctedPositions - e;
    result->valid = true;
    return result;
}
