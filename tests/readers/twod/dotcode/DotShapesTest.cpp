#include "readers/twod/dotcode/DotShapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int maxSize = 25;
constexpr float maxAspect = 2.2f;

// Dots on every other cell of a 4-pixel lattice over 120 x 80 pixels; side(x, y) gives
// each dot's size, 0 for none.
std::vector<KbRectangle<float>> lattice(const std::function<int(int, int)>& side) {
    std::vector<KbRectangle<float>> boxes;
    for (int y = 0; y < 80; y += 4)
        for (int x = (y / 4) % 2 * 4; x < 120; x += 8)
            if (const int s = side(x, y); s > 0)
                boxes.push_back({float(x), float(y), float(s), float(s)});
    return boxes;
}

struct ApartCase {
    const char* name;
    std::vector<KbRectangle<float>> boxes;
    bool apart;
};

} // namespace

// Seen obliquely, the near third of a symbol keeps dots of two pixels and the rest shrink
// to one; over texture both kinds mix. Boxes of no dot shape (a bar, a blot) take no part.
// Thick dots in a corner well off the thin ones lie apart by more than a symbol's sides.
TEST(DotShapesTest, TellsThickDotsOnOneSideFromMixedOnes) {
    std::vector<KbRectangle<float>> withBars = lattice([](int x, int) { return x < 40 ? 2 : 1; });
    withBars.push_back({110, 0, 2, 60});  // too elongated
    withBars.push_back({90, 40, 30, 30}); // too large
    const std::vector<ApartCase> cases{
        {"near side thick", lattice([](int x, int) { return x < 40 ? 2 : 1; }), true},
        {"far side thick, rotated", lattice([](int, int y) { return y >= 56 ? 2 : 1; }), true},
        {"mixed evenly", lattice([](int x, int y) { return (x + y) % 16 == 0 ? 2 : 1; }), false},
        {"bars and blots ignored", withBars, true},
        {"thick dots far outside the thin ones",
         lattice([](int x, int y) { return x < 8 && y < 8 ? 2 : x < 40 ? 0 : 1; }), true},
        {"no thick dots", lattice([](int, int) { return 1; }), false},
        {"no thin dots", lattice([](int, int) { return 2; }), false},
    };
    for (const ApartCase& c : cases) {
        const double apart = thickApartFromThin(countDotShapes(c.boxes, maxSize, maxAspect));
        EXPECT_EQ(apart > 0.5, c.apart) << c.name << ": " << apart;
        EXPECT_EQ(apart > 2.0, std::string(c.name) == "thick dots far outside the thin ones") << c.name << ": " << apart;
    }
}

TEST(DotShapesTest, CountsOnlyBoxesOfDotShape) {
    const std::vector<KbRectangle<float>> boxes{
        {0, 0, 1, 1}, {5, 5, 1, 2}, {9, 9, 2, 2}, {20, 20, 4, 3}, {30, 30, 1, 3}, {40, 40, 26, 26}, {50, 50, 0, 0}};
    const DotShapes shapes = countDotShapes(boxes, maxSize, maxAspect);
    EXPECT_EQ(shapes.thin, 2);
    EXPECT_EQ(shapes.thick, 2);
}

// Thin dots evenly over a rectangle cover its area; in one corner of it only that corner's.
TEST(DotShapesTest, ThinDotCloudCoversWhereTheThinDotsLie) {
    struct Case {
        const char* name;
        std::vector<KbRectangle<float>> boxes;
        double area;
    };
    const std::vector<Case> cases{
        {"whole lattice", lattice([](int, int) { return 1; }), 120 * 80},
        {"one corner", lattice([](int x, int y) { return x < 40 && y < 40 ? 1 : 2; }), 40 * 40},
        {"no thin dots", lattice([](int, int) { return 2; }), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(thinDotCloudArea(countDotShapes(c.boxes, maxSize, maxAspect)), c.area, 0.1 * c.area) << c.name;
}
