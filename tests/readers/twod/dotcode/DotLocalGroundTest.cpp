#include "readers/twod/dotcode/DotLocalGround.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A light label on the left half over darker ground, with faint dots on the label that
// are still lighter than the ground; mirrored for light dots. The dots are told from
// the label round them, while the ground's inside, evenly dark, holds none.
TEST(DotLocalGround, TellsFaintDotsFromTheGroundRoundThem) {
    for (const bool dark : {true, false}) {
        const uint8_t label = dark ? 220 : 35, ground = dark ? 100 : 155, faint = dark ? 160 : 95;
        KbImageGray8U image(40, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                image.setPixel(x, y, x < 20 ? label : ground);
        // A dot of two pixels and one of a single pixel, a dot's flank lighter by half.
        image.setPixel(6, 8, faint);
        image.setPixel(7, 8, faint);
        image.setPixel(12, 8, faint);
        image.setPixel(13, 8, uint8_t((faint + label) / 2));

        std::vector<uint8_t> rows, around;
        kbGroundAround(image, dark, 2, rows, around);
        EXPECT_EQ(around[8 * 40 + 6], label) << dark;
        EXPECT_EQ(around[8 * 40 + 30], ground) << dark;
        // Within reach of the label's edge the ground round a pixel is the label's.
        EXPECT_EQ(around[8 * 40 + 21], label) << dark;
        EXPECT_EQ(around[8 * 40 + 23], ground) << dark;

        KbBitMatrix dots(40, 20);
        kbDotsPastGround(image, around, dark, 20, dots);
        struct Pixel {
            int x, y;
            bool dot;
        };
        const Pixel cases[] = {
            {6, 8, true},   {7, 8, true},   {12, 8, true},
            {13, 8, false},  // the flank lies a sixth past the label
            {3, 3, false},  {30, 8, false}, {38, 18, false},
        };
        for (const Pixel& p : cases)
            EXPECT_EQ(!dots.get(p.x, p.y), p.dot) << dark << " " << p.x << "," << p.y;
        // A lower share takes the flank too.
        kbDotsPastGround(image, around, dark, 10, dots);
        EXPECT_FALSE(dots.get(13, 8)) << dark;
    }
}

} // namespace
