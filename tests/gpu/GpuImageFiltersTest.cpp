/*
 * Checks the GPU image stages in the order they are chained: uploading a gray image, computing
 * gradient angles, and keeping the strongest texel of each block. The first test runs them one
 * after another and looks only at sizes; the later ones compare a single stage, texel by texel,
 * with values worked out on the CPU. Gradient texels carry the folded orientation in red, the
 * magnitude in green and a half-turn flag in blue, and the max filter ranks texels by green.
 */
#include "GlTestContext.h"

#include "base/KbImageGray8U.h"
#include "gpu/KbComputeGradientAnglesGl.h"
#include "gpu/KbMaxFilterGl.h"
#include "gpu/KbUploadGrayGl.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The unpacked size holds for the upload and for the gradients, which keep the size of their
// input.
struct SizeCase {
    int width;
    int height;
    std::pair<int, int> unpacked;
    std::pair<int, int> reduced;
};

TEST(GpuImageFilters, SizesFromUploadToReducedGradients) {
    KV_REQUIRE_GL_CONTEXT();
    KbUploadGrayGl upload(gltest::context());
    KbComputeGradientAnglesGl angles(gltest::context());
    KbMaxFilterGl maxFilter(gltest::context());
    // The upload can drop trailing rows, as 481 becomes 480 and 9 becomes 8. The reduction then
    // divides both sides by four and rounds down: 642 gives 160, and 13 by 8 gives 3 by 2.
    for (const SizeCase& c : {SizeCase{640, 480, {640, 480}, {160, 120}}, SizeCase{642, 481, {642, 480}, {160, 120}},
                              SizeCase{13, 9, {13, 8}, {3, 2}}}) {
        KbImageGray8U image(c.width, c.height);
        upload.setInput(&image);
        ASSERT_TRUE(upload.run());
        ASSERT_TRUE(upload.output());
        EXPECT_EQ(upload.output()->size(), c.unpacked) << c.width;
        const std::shared_ptr<KbFramebuffer> gradients = angles.apply(*upload.output());
        ASSERT_TRUE(gradients);
        EXPECT_EQ(gradients->size(), c.unpacked) << c.width;
        const std::shared_ptr<KbFramebuffer> reduced = maxFilter.apply(*gradients);
        ASSERT_TRUE(reduced);
        EXPECT_EQ(reduced->size(), c.reduced) << c.width;
    }
    // A quarter of 3 rounds down to 0, so there is no output to allocate and apply returns null.
    auto tiny = gltest::rgbaTexture(3, 3, std::vector<uint8_t>(36, 0));
    EXPECT_FALSE(maxFilter.apply(*tiny));
}

TEST(GpuImageFilters, UnpackingGivesBackEveryUploadedPixel) {
    KV_REQUIRE_GL_CONTEXT();
    KbUploadGrayGl upload(gltest::context());
    // Rows packed four pixels to a texel, and any width packed as one run.
    for (const auto& [width, height] : {std::pair{12, 7}, std::pair{13, 11}, std::pair{1, 8}}) {
        std::vector<uint8_t> pixels = gltest::randomBytes(static_cast<size_t>(width * height), 5);
        KbImageGray8U image(pixels.data(), width, height, false);
        upload.setInput(&image);
        upload.run();
        ASSERT_TRUE(upload.output());
        // Only the width is asserted, because trailing rows may be missing; the comparison covers
        // the rows that came out.
        const auto [outWidth, outHeight] = upload.output()->size();
        ASSERT_EQ(outWidth, width);
        const std::vector<uint8_t> texels = gltest::readBack(*upload.output());
        for (int i = 0; i < outWidth * outHeight; ++i) {
            // Both buffers have the same row width, so one running index addresses the same pixel
            // in each. The gray value is expected in red and in green.
            ASSERT_EQ(texels[static_cast<size_t>(4 * i)], pixels[static_cast<size_t>(i)]) << width << " at " << i;
            ASSERT_EQ(texels[static_cast<size_t>(4 * i + 1)], pixels[static_cast<size_t>(i)]);
        }
    }
}

TEST(GpuImageFiltersDeathTest, AnUploadOfAPaddedImageAborts) {
    // In this style the child process runs the test program afresh instead of continuing from a
    // fork, so it makes its own GL context and does not inherit the parent's driver state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    KV_REQUIRE_GL_CONTEXT();
    std::vector<uint8_t> pixels(16 * 4);
    // Rows of 12 pixels lie 16 bytes apart, which leaves four bytes of padding after each.
    KbImageGray8U padded(pixels.data(), 12, 4, 16);
    EXPECT_DEATH(
        {
            KbUploadGrayGl upload(gltest::context());
            upload.setInput(&padded);
            upload.run();
        },
        "");
}

// The expected texel of a gradient (dx, dy) in 0..255 steps.
std::array<int, 3> gradientTexel(int dx, int dy) {
    // A zero gradient has no direction. Without this case atan2(0, 0) = 0 would count as lower and
    // give red 255 and blue 255.
    if (dx == 0 && dy == 0)
        return {0, 0, 0};
    const double angle = std::atan2(dy, dx);
    // Angles from atan2 that are zero or negative are turned by pi, so opposite directions share
    // one orientation and differ in the flag. (1, 0) has angle 0, becomes pi and gives red 255
    // with the flag set; (-1, 0) is already at pi and gives red 255 with the flag clear.
    const bool lower = angle <= 0.0;
    const double folded = angle + (lower ? M_PI : 0.0);
    // Two differences of 255 have a length of about 361, which no byte can hold, hence the cap.
    const double magnitude = std::min(255.0, std::hypot(dx, dy));
    return {static_cast<int>(std::lround(folded / M_PI * 255.0)), static_cast<int>(std::lround(magnitude)),
            lower ? 255 : 0};
}

TEST(GpuImageFilters, GradientAnglesFollowTheCentralDifferences) {
    KV_REQUIRE_GL_CONTEXT();
    constexpr int kWidth = 9;
    constexpr int kHeight = 7;
    const std::vector<uint8_t> gray = gltest::randomBytes(kWidth * kHeight, 6);
    // Green, blue and alpha are filled with 255, so a filter that read gray from any channel but
    // red would fail.
    std::vector<uint8_t> rgba(kWidth * kHeight * 4, 255);
    for (size_t i = 0; i < gray.size(); ++i)
        rgba[4 * i] = gray[i];
    auto input = gltest::rgbaTexture(kWidth, kHeight, rgba);
    KbComputeGradientAnglesGl angles(gltest::context());
    const std::shared_ptr<KbFramebuffer> output = angles.apply(*input);
    ASSERT_TRUE(output);
    const std::vector<uint8_t> texels = gltest::readBack(*output);
    // Coordinates are clamped to the edge, so at x = 0 the horizontal difference is pixel 1 minus
    // pixel 0.
    const auto at = [&gray](int x, int y) {
        return static_cast<int>(gray[static_cast<size_t>(std::clamp(y, 0, kHeight - 1) * kWidth + std::clamp(x, 0, kWidth - 1))]);
    };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The differences are not halved, so the magnitude is that of the plain neighbour
            // differences.
            const std::array<int, 3> expected = gradientTexel(at(x + 1, y) - at(x - 1, y), at(x, y + 1) - at(x, y - 1));
            const uint8_t* texel = &texels[static_cast<size_t>((y * kWidth + x) * 4)];
            // Orientation and magnitude within one step of the exact ones; the half turn exact.
            EXPECT_NEAR(texel[0], expected[0], 1) << x << "," << y;
            EXPECT_NEAR(texel[1], expected[1], 1) << x << "," << y;
            EXPECT_EQ(texel[2], expected[2]) << x << "," << y;
        }
}

TEST(GpuImageFilters, MaxFilterKeepsTheStrongestTexelOfEachBlock) {
    KV_REQUIRE_GL_CONTEXT();
    // With an odd width the four blocks cover columns 0 to 7, and column 8 reaches no output
    // texel.
    constexpr int kWidth = 9;
    constexpr int kHeight = 6;
    const std::vector<uint8_t> bytes = gltest::randomBytes(kWidth * kHeight * 4, 7);
    auto input = gltest::rgbaTexture(kWidth, kHeight, bytes);
    KbMaxFilterGl filter(gltest::context());
    const std::shared_ptr<KbFramebuffer> half = filter.applyOnce(*input);
    ASSERT_TRUE(half);
    ASSERT_EQ(half->size(), (std::pair{4, 3}));
    const std::vector<uint8_t> texels = gltest::readBack(*half);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            size_t best = static_cast<size_t>((2 * y * kWidth + 2 * x) * 4);
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
                const size_t candidate = static_cast<size_t>(((2 * y + dy) * kWidth + 2 * x + dx) * 4);
                // The strict comparison lets the earlier candidate win a tie, in the order top
                // left, right, below, diagonal. Equal greens can occur in random bytes, so the
                // order matters.
                if (bytes[candidate + 1] > bytes[best + 1])
                    best = candidate;
            }
            // All four channels come from the one winning texel; they are not maximised
            // separately.
            for (size_t c = 0; c < 4; ++c)
                EXPECT_EQ(texels[static_cast<size_t>((y * 4 + x) * 4) + c], bytes[best + c]) << x << "," << y;
        }
}

}  // namespace
