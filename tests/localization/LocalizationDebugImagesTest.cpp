/*
 * Checks the pictures that make a localizer run visible. Converters turn cell values into grays,
 * hues or black and white, and placeDebugImage stretches such a small picture over the search area
 * within a picture of the frame's size. The first two tests feed hand-made values and compare
 * exact pixels. The last two run the localizer on a drawn code and look up its images by name,
 * which works only between a run and releaseResources.
 */
#include "localization/BcLocalizationDebugImages.h"

#include "localization/BarcodeLocalizationFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace {

using Rgba = std::array<int, 4>;

// Gathers red, green, blue and alpha in one array, so that a single comparison covers all four and
// a failure prints them together.
Rgba rgbaAt(const KbIImage& image, int x, int y) {
    Rgba c{};
    image.getRGB(x, y, c[0], c[1], c[2], c[3]);
    return c;
}

// Value i lands at pixel (i, 0), so the tests can read a converted value back by its place in the
// list.
KbImageGray8U row(std::initializer_list<uint8_t> values) {
    KbImageGray8U image(static_cast<int>(values.size()), 1);
    int x = 0;
    for (const uint8_t v : values)
        image.setPixel(x++, 0, v);
    return image;
}

// Compared as a set, the names reveal missing images as well as unexpected ones.
std::set<std::string> namesOf(const BcDebugImages& images) {
    std::set<std::string> names;
    for (const auto& [name, image] : images)
        names.insert(name);
    return names;
}

TEST(LocalizationDebugImages, ValuesBecomeGraysAndHues) {
    const KbImageGray8U values = row({0, 1, 2, 200});
    const auto gray = grayDebugImage(values);
    EXPECT_EQ(gray->type(), KbImageType::ARGB8U);
    // Grays carry alpha 0 even where they are not black, unlike the opaque hues and masks below.
    EXPECT_EQ(rgbaAt(*gray, 3, 0), (Rgba{200, 200, 200, 0}));

    // Bins 0, 1 and 2 of 3 are a third of a turn apart: red, green, blue.
    const auto angles = orientationDebugImage(values, 3);
    EXPECT_EQ(rgbaAt(*angles, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(rgbaAt(*angles, 1, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(rgbaAt(*angles, 2, 0), (Rgba{0, 0, 255, 255}));

    // Claims of level 1 of 1 take the hue of 255 degrees, a violet: a quarter of the
    // way from blue to magenta.
    const auto claims = colorizeClaimImage(values, 1);
    EXPECT_EQ(rgbaAt(*claims, 0, 0), (Rgba{255, 0, 0, 255}));
    // Blue is at 240 degrees and magenta at 300, so 255 is (255 - 240) / 60 = 0.25 of the way; red
    // is 0.25 * 255 = 63.75, cut to 63.
    EXPECT_EQ(rgbaAt(*claims, 1, 0), (Rgba{63, 0, 255, 255}));

    const auto mask = convertDebugImage(row({0, 255}));
    EXPECT_EQ(rgbaAt(*mask, 0, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(rgbaAt(*mask, 1, 0), (Rgba{255, 255, 255, 255}));

    // Element (x, y) of the strength matrix is stored at x * rows + y.
    BcStrengthMatrix strength;
    strength.rowStride = 2;
    strength.values = {10, 11, 20, 21, 30, 31};
    const auto matrix = matrixDebugImage(strength);
    // Six values in columns of two make the picture 3 wide and 2 high. Element (2, 1) is at 2 * 2
    // + 1 = 5, which holds 31.
    ASSERT_EQ(matrix->width(), 3);
    ASSERT_EQ(matrix->height(), 2);
    EXPECT_EQ(rgbaAt(*matrix, 2, 1), (Rgba{31, 31, 31, 0}));
}

TEST(LocalizationDebugImages, CellsAreStretchedOverTheSearchAreaOfTheFrame) {
    KbImageGray8U cells(2, 2);
    cells.setPixel(0, 0, 10);
    cells.setPixel(1, 0, 20);
    cells.setPixel(0, 1, 30);
    cells.setPixel(1, 1, 40);
    const auto gray = grayDebugImage(cells);

    const auto whole = placeDebugImage(*gray, {0, 0, 6, 4}, {6, 4});
    ASSERT_EQ(whole->width(), 6);
    ASSERT_EQ(whole->height(), 4);
    // Each cell covers 3 x 2 pixels here, so x = 2 is the last column of the left cell and x = 3
    // the first of the right one.
    EXPECT_EQ(rgbaAt(*whole, 2, 1)[0], 10);
    EXPECT_EQ(rgbaAt(*whole, 3, 1)[0], 20);
    EXPECT_EQ(rgbaAt(*whole, 5, 3)[0], 40);

    // A search area on the right: each cell covers 2 x 2 frame pixels there, and
    // the rest of the frame stays black and transparent.
    const auto right = placeDebugImage(*gray, {2, 0, 4, 4}, {6, 4});
    EXPECT_EQ(rgbaAt(*right, 1, 3), (Rgba{0, 0, 0, 0}));
    // Positions count from the area's left edge: x = 3 gives (3 - 2) / 2 = 0, the left cell, and x
    // = 4 gives (4 - 2) / 2 = 1, the right one.
    EXPECT_EQ(rgbaAt(*right, 3, 1)[0], 10);
    EXPECT_EQ(rgbaAt(*right, 4, 1)[0], 20);
    EXPECT_EQ(rgbaAt(*right, 5, 2)[0], 40);
}

TEST(LocalizationDebugImages, TheLocalizerShowsItsLastRunPerLevel) {
    BcBarcodeLocalizationHog localizer;
    EXPECT_TRUE(localizer.debugImages().empty()) << "nothing before the first run";
    EXPECT_EQ(localizer.debug1dProbabilityImage(), nullptr);

    localizer.setLocalizationLevels({8, 16});
    const locfixture::Frame frame = locfixture::codeFrame(30.0f, {640.0f, 360.0f});
    ASSERT_TRUE(locfixture::localize(localizer, frame, true, true));
    ASSERT_FALSE(localizer.result()->locations.empty());
    const BcDebugImages images = localizer.debugImages();
    // Three names carry no level. Two kinds, three images and two levels add twelve more, 15 in
    // all; the suffix is the level's index, not its cell size of 8 or 16.
    std::set<std::string> expected{"debug_magnitude", "debug_already_processed", "debug_already_processed_2d"};
    for (const char* kind : {"1d", "2d"})
        for (const char* image : {"probability", "angle", "blobs_filtered"})
            for (const char* level : {"0", "1"})
                expected.insert(std::string("debug_") + kind + "_" + image + "_" + level);
    EXPECT_EQ(namesOf(images), expected);
    for (const auto& [name, image] : images) {
        // Levels differ in cell size, yet their images share the frame's size, so one frame
        // position can be looked up in each of them.
        EXPECT_EQ(image->width(), codeframe::kWidth) << name;
        EXPECT_EQ(image->height(), codeframe::kHeight) << name;
    }

    // The code's cells are concentrated, the blank page's are not; the coarse level
    // that found the code claimed its cells.
    const std::shared_ptr<KbIImage> probability = localizer.debug1dProbabilityImage();
    ASSERT_NE(probability, nullptr);
    EXPECT_GT(rgbaAt(*probability, 640, 360)[0], 200);
    EXPECT_EQ(rgbaAt(*probability, 100, 100)[0], 0);
    const std::shared_ptr<KbIImage> probability2d = localizer.debug2dProbabilityImage();
    ASSERT_NE(probability2d, nullptr);
    // The single 2D picture shows level 0 at the code's centre, not the coarser level 1.
    EXPECT_EQ(rgbaAt(*probability2d, 640, 360), rgbaAt(*images.at("debug_2d_probability_0"), 640, 360));
    const KbIImage& claims = *images.at("debug_already_processed");
    EXPECT_NE(rgbaAt(claims, 640, 360), rgbaAt(claims, 100, 100));

    localizer.releaseResources();
    EXPECT_TRUE(localizer.debugImages().empty());
    EXPECT_EQ(localizer.debug2dProbabilityImage(), nullptr);
}

TEST(LocalizationDebugImages, OnlyTheSearchAreaShowsCells) {
    BcBarcodeLocalizationHog localizer;
    localizer.setArea({640, 0, 640, 720});
    const locfixture::Frame frame = locfixture::codeFrame(90.0f, {900.0f, 360.0f});
    // Only the 1D search is on, so the 2D images are absent from the map rather than blank.
    ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
    const BcDebugImages images = localizer.debugImages();
    EXPECT_EQ(images.count("debug_2d_probability_0"), 0u);
    const KbIImage& probability = *images.at("debug_1d_probability_0");
    EXPECT_GT(rgbaAt(probability, 900, 360)[0], 200);
    // Left of the area even the opaque images stay transparent black.
    EXPECT_EQ(rgbaAt(*images.at("debug_1d_angle_0"), 300, 360), (Rgba{0, 0, 0, 0}));
    // Alpha tells placed cells from untouched frame here: hues are opaque, so a nonzero alpha at
    // the code shows that the area was drawn.
    EXPECT_NE(rgbaAt(*images.at("debug_1d_angle_0"), 900, 360)[3], 0);
}

}  // namespace
