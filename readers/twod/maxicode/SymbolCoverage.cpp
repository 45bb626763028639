#include "readers/twod/maxicode/SymbolCoverage.h"

#include "readers/twod/maxicode/BitMatrixParser.h"
#include "readers/twod/maxicode/Decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace zxing::maxicode {

namespace {

// A vertical module is this many grid rows, which lie sqrt(3)/2 modules apart.
constexpr float rowsPerModule = 1.1547005f;

// A rectangle of the matrix in pixel edges (pixel (x, y) covers [x, x + 1) x [y, y + 1)).
struct Area {
    float left, top, right, bottom;

    bool holds(KbVector2<float> p, float margin) const {
        return p.x >= left - margin && p.y >= top - margin && p.x < right + margin && p.y < bottom + margin;
    }
};

// The smallest area that holds every dark pixel of the matrix; none where there is none.
std::optional<Area> inkArea(const BitMatrix& image) {
    const int width = image.getWidth(), rowSize = image.getRowSize();
    const std::vector<uint32_t>& words = image.words();
    // Bits past the width carry no meaning.
    const int lastBits = width % BitMatrix::bitsPerWord;
    const uint32_t lastMask = lastBits == 0 ? ~0u : (1u << lastBits) - 1;
    int left = width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y) {
        const uint32_t* row = words.data() + size_t(y) * size_t(rowSize);
        for (int w = 0; w < rowSize; ++w) {
            const uint32_t bits = row[w] & (w == rowSize - 1 ? lastMask : ~0u);
            if (bits == 0)
                continue;
            left = std::min(left, w * BitMatrix::bitsPerWord + std::countr_zero(bits));
            right = std::max(right, w * BitMatrix::bitsPerWord + BitMatrix::bitsPerWord - 1 - std::countl_zero(bits));
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    if (right < 0)
        return std::nullopt;
    return Area{float(left), float(top), float(right + 1), float(bottom + 1)};
}

// The grey picture's extent in the matrix's pixel edges; none without a picture.
std::optional<Area> greyArea(const BcGrayView& grey) {
    if (!grey.hasPicture() || !(grey.scale > 0))
        return std::nullopt;
    return Area{-grey.origin.x / grey.scale, -grey.origin.y / grey.scale,
                (float(grey.image->width()) - grey.origin.x) / grey.scale,
                (float(grey.image->height()) - grey.origin.y) / grey.scale};
}

} // namespace

bool showsEnoughOfSymbol(const BitMatrix& image, const PerspectiveTransform& grid, const BcGrayView& grey,
                         float slackModules) {
    const std::optional<Area> ink = inkArea(image);
    const std::optional<Area> picture = greyArea(grey);
    // How many of each codeword's modules the look shows.
    std::array<int, codewordCount> shown{};
    for (int row = 0; row < symbolRows; ++row)
        for (int column = 0; column < symbolColumns; ++column) {
            const int bit = BitMatrixParser::bitNumberAt(row, column);
            if (bit < 6 * secondaryFirstCodeword)
                continue;
            const KbVector2<float> g{float(column) + 0.5f * float(row % 2), float(row)};
            const KbVector2<float> p = grid.transform(g);
            const float across = kbSquaredLength(grid.transform(g + KbVector2<float>{1, 0}) - p);
            const float down = kbSquaredLength(grid.transform(g + KbVector2<float>{0, rowsPerModule}) - p);
            const float margin = slackModules * std::sqrt(std::max(across, down));
            // Module centres sit at pixel centres, half a pixel inside the pixel edges.
            const KbVector2<float> centre = p + KbVector2<float>{0.5f, 0.5f};
            // Where the grid gives no point, the look cannot be judged: the module counts as shown.
            const bool judged = std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(margin);
            if (!judged || (ink && ink->holds(centre, margin)) || (picture && picture->holds(centre, margin)))
                ++shown[size_t(bit / 6)];
        }
    std::array<int, 2> lost{};
    for (int k = secondaryFirstCodeword; k < codewordCount; ++k)
        lost[size_t(k % 2)] += shown[size_t(k)] == 0 ? 1 : 0;
    return std::max(lost[0], lost[1]) <= mostSecondaryErrorsPerBlock;
}

} // namespace zxing::maxicode
