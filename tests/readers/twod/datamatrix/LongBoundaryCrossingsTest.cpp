#include "readers/twod/datamatrix/LongBoundaryCrossings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using zxing::BitMatrix;
using zxing::datamatrix::LongBoundaryCrossings;

namespace {

// Reads as the boundary traces read: clamped to the matrix.
bool pixel(const BitMatrix& image, int x, int y) {
    return image.get(std::clamp(x, 0, image.getWidth() - 1), std::clamp(y, 0, image.getHeight() - 1));
}

bool crossing(const BitMatrix& image, int x, int y, bool darkLeft) {
    return x + 1 < image.getWidth() && pixel(image, x, y) == darkLeft && pixel(image, x + 1, y) != darkLeft;
}

// The longest run of rows, up to `limit`, over which a chain of crossings goes on from
// (x, y) in direction dy, searched crossing by crossing.
int longestChain(const BitMatrix& image, int x, int y, int dy, bool darkLeft, int reach, int limit) {
    if (limit == 0)
        return 0;
    int longest = 0;
    for (int shift = -reach; shift <= reach; ++shift)
        if (crossing(image, x + shift, y + dy, darkLeft))
            longest = std::max(longest, 1 + longestChain(image, x + shift, y + dy, dy, darkLeft, reach, limit - 1));
    return longest;
}

} // namespace

// Against a search along every chain: a crossing is found when a chain goes on for the
// rows asked for one way or the other, its row shows two pixels of each colour around
// it and it is not skipped, on noise of several densities, bars and edges against the
// borders, and in the widest image an edge on clean ground whose chains pass from one
// word to the next. Skipping most crossings leaves words without any, past which the
// chains of the others still run.
TEST(LongBoundaryCrossings, FindsTheCrossingsWhereAChainGoesOn) {
    std::mt19937 random(7);
    for (const double density : {0.5, 0.2, 0.8})
        for (const int reach : {1, 2})
            for (const auto& [width, height] : {std::pair{70, 14}, {130, 9}, {64, 12}, {260, 10}}) {
                std::bernoulli_distribution dark(density);
                BitMatrix image(width, height);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        // Noise in the left half, slanted bars in the right half; from
                        // column 192 an edge slanting across column 256 that ends two rows
                        // above the bottom, so that its lower crossings chain only upwards.
                        if (x < width / 2 ? dark(random)
                            : x < 192     ? ((x + y / 3) / 4) % 2 == 0
                                          : y < 8 && x < 255 + y / 2)
                            image.set(x, y);
                LongBoundaryCrossings crossings;
                crossings.assign(image, reach);
                for (const double skippedShare : {0.0, 0.9})
                    for (const int rows : {3, 5})
                        for (int y = 0; y < height; ++y) {
                            std::bernoulli_distribution skip(skippedShare);
                            std::vector<uint64_t> skipped(size_t(crossings.wordsPerRow()), 0);
                            for (int x = 0; x < width; ++x)
                                if (skip(random))
                                    skipped[size_t(x / 64)] |= uint64_t(1) << (x % 64);
                            const std::vector<uint64_t>& found = crossings.find(y, rows, skipped.data());
                            for (int x = 0; x < width; ++x) {
                                const bool darkLeft = pixel(image, x, y);
                                const bool wide = pixel(image, x - 1, y) == darkLeft &&
                                                  pixel(image, x + 2, y) == pixel(image, x + 1, y);
                                const bool isSkipped = (skipped[size_t(x / 64)] >> (x % 64)) & 1u;
                                const bool expected =
                                    crossing(image, x, y, darkLeft) && wide && !isSkipped &&
                                    (longestChain(image, x, y, -1, darkLeft, reach, rows) >= rows ||
                                     longestChain(image, x, y, 1, darkLeft, reach, rows) >= rows);
                                const bool isFound = (found[size_t(x / 64)] >> (x % 64)) & 1u;
                                ASSERT_EQ(isFound, expected) << "x " << x << " y " << y << " rows " << rows << " reach "
                                                             << reach << " density " << density << " width " << width
                                                             << " skipped " << skippedShare;
                            }
                        }
            }
}
