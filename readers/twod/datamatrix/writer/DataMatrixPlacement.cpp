/*
 * Spreads codewords over a mapping matrix by walking it in alternating diagonal sweeps, up to the
 * right and then down to the left, giving each free anchor position the next codeword. Standard
 * and corner shapes end in the same per-module step, which wraps coordinates, marks the module as
 * taken and writes its bit. The taken marks and the codeword index are shared by these steps, so
 * the order of the sweep is the order of the codewords.
 */
#include "readers/twod/datamatrix/writer/DataMatrixPlacement.h"

#include <array>
#include <utility>

namespace zxing::datamatrix {
namespace {

using Module = std::pair<int, int>; // row, column
using Shape = std::array<Module, 8>;

// Keeps a reference to the codewords, so they must outlive it; run moves the matrix out, so it may
// be called once.
class Placer {
public:
    Placer(const std::vector<uint8_t>& codewords, int columns, int rows)
        : codewords_(codewords), width_(columns), height_(rows),
          matrix_(std::make_unique<KbImageGray8S>(columns, rows)), visited_(size_t(columns) * size_t(rows), false) {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                at(y, x) = kUncoveredModule;
    }

    std::unique_ptr<KbImageGray8S> run() {
        const int H = height_;
        const int W = width_;
        int row = 4;
        int col = 0;
        // On an 8 x 8 matrix the anchors come as (4,0), (2,2), (0,4), then (1,7), (3,5), (5,3),
        // (7,1), then (6,6): 8 codewords for 64 modules.
        do {
            if (row == H && col == 0)
                placeCorner({{{H - 1, 0}, {H - 1, 1}, {H - 1, 2}, {0, W - 2}, {0, W - 1}, {1, W - 1}, {2, W - 1}, {3, W - 1}}});
            else if (row == H - 2 && col == 0 && W % 4 != 0)
                placeCorner({{{H - 3, 0}, {H - 2, 0}, {H - 1, 0}, {0, W - 4}, {0, W - 3}, {0, W - 2}, {0, W - 1}, {1, W - 1}}});
            else if (row == H - 2 && col == 0 && W % 8 == 4)
                placeCorner({{{H - 3, 0}, {H - 2, 0}, {H - 1, 0}, {0, W - 2}, {0, W - 1}, {1, W - 1}, {2, W - 1}, {3, W - 1}}});
            else if (row == H + 4 && col == 2 && W % 8 == 0)
                placeCorner({{{H - 1, 0}, {H - 1, W - 1}, {0, W - 3}, {0, W - 2}, {0, W - 1}, {1, W - 3}, {1, W - 2}, {1, W - 1}}});
            // Upward sweep.
            while (true) {
                if (row < H && col >= 0 && !visitedAt(row, col))
                    placeStandard(row, col);
                if (!(row - 2 >= 0 && col + 2 < W))
                    break;
                row -= 2;
                col += 2;
            }
            row -= 1;
            col += 5;
            // Downward sweep.
            while (true) {
                if (row >= 0 && col < W && !visitedAt(row, col))
                    placeStandard(row, col);
                if (!(row + 2 < H && col - 2 >= 0))
                    break;
                row += 2;
                col -= 2;
            }
            row += 5;
            col -= 1;
        } while (row < H || col < W);
        // The fixed pattern of a corner no codeword reaches.
        if (at(H - 1, W - 1) == kUncoveredModule) {
            // Two dark modules; the other two of this 2 x 2 corner keep kUncoveredModule.
            at(H - 1, W - 1) = 1;
            at(H - 2, W - 2) = 1;
        }
        return std::move(matrix_);
    }

private:
    int8_t& at(int row, int col) { return matrix_->samples()[matrix_->pixelOffset(col, row)]; }
    bool visitedAt(int row, int col) const { return visited_[size_t(row) * size_t(width_) + size_t(col)]; }

    void placeModule(Module module, int bit) {
        auto [row, col] = module;
        // For height 10 a row of -1 becomes 9 and the column moves by 4 - 14 % 8 = -2; for height
        // 8 the column shift is 0.
        if (row < 0) {
            row += height_;
            col += 4 - ((height_ + 4) % 8);
        }
        if (col < 0) {
            col += width_;
            row += 4 - ((width_ + 4) % 8);
        }
        if (row < 0 || row >= height_ || col < 0 || col >= width_)
            return;
        // Marked even when the codewords have run out, so the sweep takes the same path while the
        // sample stays at kUncoveredModule.
        visited_[size_t(row) * size_t(width_) + size_t(col)] = true;
        if (next_ < codewords_.size())
            at(row, col) = int8_t((codewords_[next_] >> (7 - bit)) & 1);
    }

    void placeCorner(const Shape& modules) {
        for (int bit = 0; bit < 8; ++bit)
            placeModule(modules[size_t(bit)], bit);
        ++next_;
    }

    void placeStandard(int r, int c) {
        placeCorner({{{r - 2, c - 2}, {r - 2, c - 1}, {r - 1, c - 2}, {r - 1, c - 1}, {r - 1, c}, {r, c - 2}, {r, c - 1}, {r, c}}});
    }

    const std::vector<uint8_t>& codewords_;
    int width_;
    int height_;
    std::unique_ptr<KbImageGray8S> matrix_;
    std::vector<bool> visited_;
    size_t next_ = 0;
};

} // namespace

std::unique_ptr<KbImageGray8S> placeDataMatrixModules(const std::vector<uint8_t>& codewords, int columns, int rows) {
    return Placer(codewords, columns, rows).run();
}

} // namespace zxing::datamatrix
