#include "readers/twod/datamatrix/UnblurredModules.h"

#include "readers/twod/datamatrix/KnownModules.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace zxing::datamatrix {
namespace {

// Grey = constant + slope across the region + own colour + the colours of the four side
// neighbours + those of the four diagonal ones (colour 1 = the finder's).
constexpr int terms = 6;
using Model = std::array<float, terms>;
// Passes over the modules: each pass settles most of the changes the last one left open.
constexpr int passes = 8;

struct Grid {
    const std::vector<float>& grey;
    const BitMatrix& bits;
    int columns;
    int rows;

    float greyAt(int x, int y) const { return grey[size_t(y) * size_t(columns) + size_t(x)]; }
    // Outside the symbol lies its quiet zone, never of the finder's colour.
    int colourAt(int x, int y) const {
        return x >= 0 && y >= 0 && x < columns && y < rows && bits.get(x, y) ? 1 : 0;
    }
};

std::array<float, terms> features(const Grid& grid, int x, int y, int ownColour, int left, int top) {
    const int sides = grid.colourAt(x - 1, y) + grid.colourAt(x + 1, y) + grid.colourAt(x, y - 1) +
                      grid.colourAt(x, y + 1);
    const int diagonals = grid.colourAt(x - 1, y - 1) + grid.colourAt(x + 1, y - 1) +
                          grid.colourAt(x - 1, y + 1) + grid.colourAt(x + 1, y + 1);
    return {1, float(x - left), float(y - top), float(ownColour), float(sides), float(diagonals)};
}

float predicted(const Model& model, const std::array<float, terms>& f) {
    float sum = 0;
    for (int i = 0; i < terms; ++i)
        sum += model[size_t(i)] * f[size_t(i)];
    return sum;
}

// Least squares by the normal equations, solved with partial pivoting.
std::optional<Model> solve(std::array<std::array<double, terms + 1>, terms> m) {
    for (int c = 0; c < terms; ++c) {
        int pivot = c;
        for (int r = c + 1; r < terms; ++r)
            if (std::abs(m[size_t(r)][size_t(c)]) > std::abs(m[size_t(pivot)][size_t(c)]))
                pivot = r;
        if (!(std::abs(m[size_t(pivot)][size_t(c)]) > 1e-6))
            return std::nullopt;
        std::swap(m[size_t(c)], m[size_t(pivot)]);
        for (int r = 0; r < terms; ++r) {
            if (r == c)
                continue;
            const double factor = m[size_t(r)][size_t(c)] / m[size_t(c)][size_t(c)];
            for (int k = c; k <= terms; ++k)
                m[size_t(r)][size_t(k)] -= factor * m[size_t(c)][size_t(k)];
        }
    }
    Model model;
    for (int c = 0; c < terms; ++c)
        model[size_t(c)] = float(m[size_t(c)][terms] / m[size_t(c)][size_t(c)]);
    return model;
}

} // namespace

bool unblurModuleReading(const std::vector<float>& grey, const Version& version, BitMatrix& reading) {
    const int columns = reading.getWidth();
    const int rows = reading.getHeight();
    const int regionColumns = version.getDataRegionSizeColumns() + 2;
    const int regionRows = version.getDataRegionSizeRows() + 2;
    if (grey.size() != size_t(columns) * size_t(rows) || columns % regionColumns != 0 || rows % regionRows != 0)
        return false;
    const int regionsAcross = columns / regionColumns;
    std::vector<Model> models;
    BitMatrix bits = reading;
    // The known modules take their true colours before any model is fitted.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (const auto known = knownModuleColour(x, y, regionColumns, regionRows); known && *known != bits.get(x, y))
                bits.flip(x, y);
    const Grid grid{grey, bits, columns, rows};
    // The models are fitted anew after each pass: the data modules around the known ones enter
    // each fit, and each pass reads more of them right.
    const auto fitModels = [&] {
        models.clear();
        for (int top = 0; top < rows; top += regionRows)
            for (int left = 0; left < columns; left += regionColumns) {
                std::array<std::array<double, terms + 1>, terms> normal{};
                int count = 0;
                for (int y = top; y < top + regionRows; ++y)
                    for (int x = left; x < left + regionColumns; ++x) {
                        const float g = grid.greyAt(x, y);
                        if (g < 0 || !knownModuleColour(x, y, regionColumns, regionRows))
                            continue;
                        const auto f = features(grid, x, y, grid.colourAt(x, y), left, top);
                        for (int i = 0; i < terms; ++i) {
                            for (int k = 0; k < terms; ++k)
                                normal[size_t(i)][size_t(k)] += double(f[size_t(i)]) * double(f[size_t(k)]);
                            normal[size_t(i)][terms] += double(f[size_t(i)]) * double(g);
                        }
                        ++count;
                    }
                const auto model = count > 2 * terms ? solve(normal) : std::nullopt;
                // A module of the finder's colour must change its own centre's grey more than any
                // one neighbour does, or the model explains nothing.
                if (!model || !(std::abs((*model)[3]) > std::abs((*model)[4])) ||
                    !(std::abs((*model)[3]) > std::abs((*model)[5])))
                    return false;
                models.push_back(*model);
            }
        return true;
    };
    const auto residual = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= columns || y >= rows || grid.greyAt(x, y) < 0)
            return 0.0f;
        const int left = x / regionColumns * regionColumns;
        const int top = y / regionRows * regionRows;
        const Model& model = models[size_t((y / regionRows) * regionsAcross + x / regionColumns)];
        const float error = grid.greyAt(x, y) - predicted(model, features(grid, x, y, grid.colourAt(x, y), left, top));
        return error * error;
    };
    for (int pass = 0; pass < passes; ++pass) {
        if (!fitModels()) {
            if (pass == 0)
                return false;
            break;
        }
        bool changed = false;
        // The residuals of the modules within a module of the box from (x0, y0) to (x1, y1).
        const auto costAround = [&](int x0, int y0, int x1, int y1) {
            float cost = 0;
            for (int y = y0 - 1; y <= y1 + 1; ++y)
                for (int x = x0 - 1; x <= x1 + 1; ++x)
                    cost += residual(x, y);
            return cost;
        };
        const auto open = [&](int x, int y) {
            return x < columns && y < rows && grid.greyAt(x, y) >= 0 &&
                   !knownModuleColour(x, y, regionColumns, regionRows);
        };
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                if (!open(x, y))
                    continue;
                const float kept = costAround(x, y, x, y);
                bits.flip(x, y);
                if (costAround(x, y, x, y) < kept) {
                    changed = true;
                    continue;
                }
                bits.flip(x, y);
                // Two neighbours read the wrong way round explain the greys as well as any one
                // of them changed alone: they are swapped together.
                for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                    if (!open(nx, ny) || bits.get(x, y) == bits.get(nx, ny))
                        continue;
                    const float pairKept = costAround(x, y, nx, ny);
                    bits.flip(x, y);
                    bits.flip(nx, ny);
                    if (costAround(x, y, nx, ny) < pairKept) {
                        changed = true;
                        break;
                    }
                    bits.flip(x, y);
                    bits.flip(nx, ny);
                }
            }
        if (!changed)
            break;
    }
    reading = bits;
    return true;
}

} // namespace zxing::datamatrix
