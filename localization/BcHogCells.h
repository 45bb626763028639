#pragma once

#include "base/KbImageGray8S.h"

#include <cstdint>
#include <vector>

// The gradient and cell features the localizer grows its candidates from, kept
// here in the form the localizer reads them.

// Gradient angle (radians, in (-pi, pi]) and magnitude (0..255 scale) per pixel.
struct BcGradientField {
    struct Gradient {
        float angle = 0.0f;
        float magnitude = 0.0f;
    };
    std::vector<Gradient> pixels;
    int width = 0;
    int height = 0;

    const Gradient& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Builds the field from signed vertical and horizontal differences of one size.
void bcComputeGradientField(const KbImageGray8S& gradientY, const KbImageGray8S& gradientX, BcGradientField& field);

// Square cells over a gradient field: per cell its orientation histogram over
// [0, pi) followed by its mean gradient magnitude.
struct BcHogGrid {
    std::vector<float> values;
    int cellsX = 0;
    int cellsY = 0;
    int cellLength = 0;
    // Side of a cell in gradient-field pixels.
    int cellSize = 0;

    int bins() const { return cellLength - 1; }
    const float* cell(int x, int y) const {
        return values.data() + (static_cast<size_t>(y) * cellsX + x) * static_cast<size_t>(cellLength);
    }
    float magnitude(int x, int y) const { return cell(x, y)[cellLength - 1]; }
};

// Cells of cellSize pixels with bins orientation bins, each histogram divided by
// the cell's summed magnitude.
void bcExtractHogGrid(const BcGradientField& field, int bins, int cellSize, BcHogGrid& grid);
// A grid of factor x factor blocks of the fine grid: magnitude-weighted mean
// histograms and mean magnitudes.
void bcAggregateHogGrid(const BcHogGrid& fine, int factor, BcHogGrid& coarse);

// The dominant gradient direction of a cell, averaged over the cell's pixels
// whose orientation lies near the cell's histogram peak; angles are folded onto
// the period pi / fold and cached per cell.
class BcCellAverageGradients {
public:
    struct Entry {
        bool computed = false;
        float angle = 0.0f;
        float weight = 0.0f;
    };

    void setInput(const BcGradientField* field, const BcHogGrid* grid);
    void setFold(int fold);
    float period() const { return period_; }
    const Entry& at(int cellX, int cellY);

    // Reduces angle below the period (written back) and returns its bin of n.
    int angleToBin(float& angle, int n) const;
    // Moves an angle above half the period down by one period when the peak bin
    // lies within margin bins of either end, so that angles average across the wrap.
    void wrapBorderAngle(float& angle, int peakBin, int n, int margin) const;

private:
    const BcGradientField* field_ = nullptr;
    const BcHogGrid* grid_ = nullptr;
    int fold_ = 1;
    float period_ = 3.1415927f;
    std::vector<Entry> cache_;
};
