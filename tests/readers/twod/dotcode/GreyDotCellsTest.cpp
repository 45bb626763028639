#include "readers/twod/dotcode/GreyDotCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int pitch = 4;
constexpr int anchor = BcFitGridOnPoints::centre;

// Cells of the lattice round the anchor predicted on a square grid of pitch pixels, the
// anchor's cell at (origin, origin).
KbMatrix<BcFitGridOnPoints::PointInfo> squareCells(float origin) {
    KbMatrix<BcFitGridOnPoints::PointInfo> cells(BcFitGridOnPoints::gridSize, BcFitGridOnPoints::gridSize);
    for (int row = 0; row < BcFitGridOnPoints::gridSize; ++row)
        for (int c = 0; c < BcFitGridOnPoints::gridSize; ++c) {
            auto& info = cells(size_t(row), size_t(c));
            info.predictedX = origin + float((c - anchor) * pitch);
            info.predictedY = origin + float((row - anchor) * pitch);
        }
    return cells;
}

// Whether the dot cell (column, row) from the anchor holds a dot: a fixed scatter.
bool holdsDot(int column, int row) {
    return (column * 7 + row * 13 + column * row) % 5 < 3;
}

} // namespace

// Dots whose ink fades from 120 grey levels at the left to 30 at the right, on ground that
// brightens the other way: every dot cell is judged against the dots and ground next to
// it, where one level for the whole picture would lose the faint side. Ground beyond the
// dots and cells off the picture stay unmarked.
TEST(GreyDotCells, MarksFadingDotsAgainstTheirOwnGround) {
    constexpr int columns = 24, rows = 12, border = 6;
    const int size = (std::max(columns, rows) + 2 * border) * pitch;
    KbImageGray8U image(size, size);
    const float origin = float(border * pitch) + 1.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float across = std::clamp((float(x) - origin) / float((columns - 1) * pitch), 0.0f, 1.0f);
            const float ground = 170 + 60 * across;
            const float ink = 120 - 90 * across;
            // The dot cell whose centre lies nearest, within a pixel and a half.
            const int c = int(std::lround((float(x) - origin) / pitch)), row = int(std::lround((float(y) - origin) / pitch));
            const float dx = float(x) - origin - float(c * pitch), dy = float(y) - origin - float(row * pitch);
            const bool dot = c >= 0 && row >= 0 && c < columns && row < rows && (c + row) % 2 == 0 &&
                             holdsDot(c, row) && dx * dx + dy * dy <= 2.25f;
            image.setPixel(x, y, uint8_t(std::clamp(ground - (dot ? ink : 0), 0.0f, 255.0f)));
        }
    const auto cells = squareCells(origin);
    KbBitMatrix marks(1, 1);
    const KbRectangle<int> area{anchor - 3, anchor - 3, columns + 6, rows + 6};
    kbMarkGreyDots(image, cells, area, true, marks);
    ASSERT_EQ(marks.width, BcFitGridOnPoints::gridSize);
    for (int row = area.y; row < area.y + area.height; ++row)
        for (int c = area.x; c < area.x + area.width; ++c) {
            const int u = c - anchor, v = row - anchor;
            const bool expected = u >= 0 && v >= 0 && u < columns && v < rows && (u + v) % 2 == 0 && holdsDot(u, v);
            EXPECT_EQ(marks.get(c, row), expected) << u << ", " << v;
        }
    // Light dots on dark ground are none of these.
    kbMarkGreyDots(image, cells, area, false, marks);
    int light = 0;
    for (int row = area.y; row < area.y + area.height; ++row)
        for (int c = area.x; c < area.x + area.width; ++c)
            light += marks.get(c, row) ? 1 : 0;
    EXPECT_LT(light, 10);
}
