#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbHomography.h"
#include "base/KbImageGray8U.h"
#include "base/KbVector2.h"
#include "readers/twod/GaloisField.h"
#include "readers/twod/dotcode/BcDotCodeDecoder.h"
#include "tests/readers/twod/ZintDump.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

// DotCode dot grids drawn by zint, the independent encoder the tests check against, or
// built here from codewords, and their drawings as grey images.
namespace dotcodetest {

// The symbol of `zint -b 115 <arguments> --cols=<columns>` as a grid, a set bit a dot.
inline KbBitMatrix zintGrid(const std::string& arguments, int columns) {
    const std::string command = "-b 115 --cols=" + std::to_string(columns) + " " + arguments;
    const int rows = int(twodtest::zintDumpRows(command).size());
    const auto matrix = twodtest::zintMatrix(command, columns);
    KbBitMatrix grid(columns, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (matrix->get(x, y))
                grid.set(x, y);
    return grid;
}

inline KbBitMatrix transposed(const KbBitMatrix& grid) {
    KbBitMatrix out(grid.height, grid.width);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            if (grid.get(x, y))
                out.set(y, x);
    return out;
}

// The codewords (mask indicator first, data already masked) followed by their check
// codewords: the remainder of the division by prod (x - 3^j), j = 1 .. checkCount.
inline std::vector<unsigned> withCheckCodewords(const std::vector<unsigned>& data, int checkCount) {
    const auto& exp = zxing::galoisField113().expTable;
    std::vector<unsigned> generator{1};  // highest degree first
    for (int j = 1; j <= checkCount; ++j) {
        std::vector<unsigned> next(generator.size() + 1, 0);
        for (size_t i = 0; i < generator.size(); ++i) {
            next[i] = (next[i] + generator[i]) % 113;
            next[i + 1] = (next[i + 1] + 113 - generator[i] * exp[size_t(j)] % 113) % 113;
        }
        generator = next;
    }
    std::vector<unsigned> remainder(data);
    remainder.resize(data.size() + size_t(checkCount), 0);
    for (size_t i = 0; i < data.size(); ++i) {
        const unsigned factor = remainder[i];
        for (size_t k = 0; k < generator.size(); ++k)
            remainder[i + k] = (remainder[i + k] + 113 - factor * generator[k] % 113) % 113;
    }
    std::vector<unsigned> codewords(data);
    for (size_t i = data.size(); i < remainder.size(); ++i)
        codewords.push_back((113 - remainder[i]) % 113);
    return codewords;
}

// A columns (even) x rows (odd) grid holding the codewords in DotCode's placement.
inline KbBitMatrix gridOf(const std::vector<unsigned>& codewords, int columns, int rows) {
    std::vector<bool> stream{bool(codewords[0] & 2), bool(codewords[0] & 1)};
    for (size_t i = 1; i < codewords.size(); ++i)
        for (int bit = 8; bit >= 0; --bit)
            stream.push_back((BcDotCodeDecoder::valueToPattern(codewords[i]) >> bit) & 1);
    const int n = columns * rows / 2;
    stream.resize(size_t(n), true);
    const std::array<int, 6> corners = {0, n - columns / 2, columns - 1, n - columns / 2 - 1, columns / 2 - 1, n - 1};
    std::array<int, 6> ascending = corners;
    std::sort(ascending.begin(), ascending.end());
    std::vector<int> order;
    for (int p = 0; p < n; ++p)
        if (!std::binary_search(ascending.begin(), ascending.end(), p))
            order.push_back(p);
    for (int c = 5; c >= 0; --c)
        order.push_back(corners[size_t(c)]);
    KbBitMatrix grid(columns, rows);
    for (int bit = 0; bit < n; ++bit) {
        if (!stream[size_t(bit)])
            continue;
        const int p = order[size_t(bit)];
        const int r = 2 * p / columns;
        // Frame row 0 is the grid's bottom row.
        grid.set((2 * p) % columns + r % 2, rows - 1 - r);
    }
    return grid;
}

// A drawing of the grid: dots 0.8 pitch across, the grid turned by degrees about the
// image centre, dark on light or, inverted, light on dark. With a narrowing below one the
// grid is seen obliquely from its left: pitch pixels per cell at its left edge, the right
// edge that much shorter and the whole a tenth narrower.
struct Drawing {
    KbImageGray8U image{0, 0};
    std::array<KbVector2<float>, 4> corners;  // centres of the grid's corner cells
};

inline Drawing draw(const KbBitMatrix& grid, float pitch, float degrees, bool inverted = false, int quietCells = 6,
                    float narrowing = 1) {
    const float span = std::hypot(float(grid.width), float(grid.height)) + 2.0f * float(quietCells);
    const int size = int(std::ceil(span * pitch));
    Drawing drawing;
    drawing.image = KbImageGray8U(size, size);
    const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    const float middle = float(size) / 2;
    // The view maps the unit square onto the grid seen obliquely, in cells from its centre.
    const float halfWidth = float(grid.width) / 2, halfHeight = float(grid.height) / 2;
    const float inset = halfHeight * (1 - narrowing), right = 0.9f * float(grid.width) - halfWidth;
    const std::optional<KbHomography> view =
        narrowing < 1 ? kbSquareToQuadrilateral(-halfWidth, -halfHeight, right, inset - halfHeight, right,
                                                halfHeight - inset, -halfWidth, halfHeight)
                      : std::nullopt;
    const std::optional<KbHomography> inverse =
        view ? std::optional<KbHomography>(KbHomography::adjugate(*view)) : std::nullopt;
    const auto seen = [&](float u, float v) {
        if (!view)
            return KbVector2<float>{u, v};
        KbVector2<float> p{(u + halfWidth) / float(grid.width), (v + halfHeight) / float(grid.height)};
        return view->mapPoint(p);
    };
    const auto unseen = [&](float x, float y) {
        if (!inverse)
            return KbVector2<float>{x, y};
        KbVector2<float> p{x, y};
        inverse->mapPoint(p);
        return KbVector2<float>{p.x * float(grid.width) - halfWidth, p.y * float(grid.height) - halfHeight};
    };
    const auto toImage = [&](float u, float v) {
        // u, v in cells from the grid's centre.
        const KbVector2<float> p = seen(u, v);
        return KbVector2<float>{middle + (c * p.x - s * p.y) * pitch, middle + (s * p.x + c * p.y) * pitch};
    };
    const uint8_t light = inverted ? 40 : 215, ink = inverted ? 215 : 40;
    constexpr int samples = 3;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int dark = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const float dx = (float(x) + (float(sx) + 0.5f) / samples - middle) / pitch;
                    const float dy = (float(y) + (float(sy) + 0.5f) / samples - middle) / pitch;
                    const KbVector2<float> cell = unseen(c * dx + s * dy, -s * dx + c * dy);
                    const float u = cell.x + float(grid.width) / 2, v = cell.y + float(grid.height) / 2;
                    const int col = int(std::floor(u)), row = int(std::floor(v));
                    if (col < 0 || row < 0 || col >= grid.width || row >= grid.height || !grid.get(col, row))
                        continue;
                    if (std::hypot(u - float(col) - 0.5f, v - float(row) - 0.5f) <= 0.4f)
                        ++dark;
                }
            drawing.image.setPixel(x, y, uint8_t((light * (samples * samples - dark) + ink * dark) / (samples * samples)));
        }
    const float hw = float(grid.width) / 2 - 0.5f, hh = float(grid.height) / 2 - 0.5f;
    drawing.corners = {toImage(-hw, -hh), toImage(hw, -hh), toImage(hw, hh), toImage(-hw, hh)};
    return drawing;
}

// The largest distance from a true corner to the found corner in its place (top-left,
// top-right, bottom-right, bottom-left of the symbol as read).
template <typename Points>
float cornerError(const std::array<KbVector2<float>, 4>& truth, const Points& found) {
    float worst = 0;
    for (size_t i = 0; i < truth.size(); ++i)
        worst = std::max(worst, std::hypot(float(found[i].x) - truth[i].x, float(found[i].y) - truth[i].y));
    return worst;
}

} // namespace dotcodetest
