#pragma once

#include "base/KbIMatrix.h"
#include "imaging/KbBorderMode.h"

#include <optional>
#include <vector>

// Correlates a width x height sample grid with a float kernel: output (x, y) is
// the sum over kernel rows r and columns c of kernel(r, c) times the sample at
// column x - (cols - 1) / 2 + c and row y - (rows - 1) / 2 + r, indices outside
// the grid mapped by the border mode, accumulated in float in row-major kernel
// order. An empty kernel gives 0 everywhere. read(x, y) -> float and
// write(x, y, float) address the caller's samples, so one loop serves every
// pixel kind. False, with nothing written, for a mode outside the three.
template <typename Read, typename Write>
bool kbCorrelate(int width, int height, const KbIMatrix<float>& kernel, KbBorderMode mode, Read read,
                 Write write) {
    if (width <= 0 || height <= 0)
        return kbBorderIndex(0, 1, mode).has_value();
    const int kernelRows = static_cast<int>(kernel.rows());
    const int kernelCols = static_cast<int>(kernel.cols());
    if (kernelRows == 0 || kernelCols == 0) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                write(x, y, 0.0f);
        return true;
    }
    const std::optional<std::vector<int>> columns =
        kbBorderIndices(-(kernelCols - 1) / 2, width + kernelCols - 1, width, mode);
    const std::optional<std::vector<int>> rows =
        kbBorderIndices(-(kernelRows - 1) / 2, height + kernelRows - 1, height, mode);
    if (!columns || !rows)
        return false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0.0f;
            for (int r = 0; r < kernelRows; ++r) {
                const int row = (*rows)[static_cast<size_t>(y + r)];
                for (int c = 0; c < kernelCols; ++c)
                    sum += kernel(static_cast<size_t>(r), static_cast<size_t>(c)) *
                           read((*columns)[static_cast<size_t>(x + c)], row);
            }
            write(x, y, sum);
        }
    }
    return true;
}
