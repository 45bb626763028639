/*
 * Checks the GPU side of barcode localization against the CPU side, first in its parts and then as
 * a whole. The readback tests draw known or random gradient texels, decode them through the same
 * readback the localizer uses, and compare the GPU's histogram cells with those computed on the
 * CPU from the same gradients. The localization tests run whole frames through the localizer and
 * read its status: 0 while the GPU path is kept, -1 once the CPU has taken over. Tests that use
 * the GPU call glContext() first, since GL calls work only with a context current in the calling
 * thread. Recorded GL errors and the platform factory are process-wide, so tests that change them
 * put them back.
 */
#include "localization/BarcodeLocalizationFixture.h"

#include "engine/BcBarcodeLocation.h"
#include "gpu/KbComputeIdentityGl.h"
#include "gpu/KbGlReadonlyImage.h"
#include "gpu/KbHogGlPipeline.h"
#include "gpu/KbOpenGlesContext.h"
#include "imaging/KbAggregateHog.h"
#include "imaging/KbExtractHOGLight.h"
#include "localization/BcGpuHogReadback.h"
#include "platform/PlatformLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <random>
#include <thread>

namespace {

// The test program's context, current in the calling thread.
std::shared_ptr<KbOpenGlesContext> glContext() {
    // Created on the first call and shared by the tests after it. Only creation happens once: the
    // context is made current at each call, because currency belongs to a thread and other code
    // may have switched contexts in between.
    static const std::shared_ptr<KbOpenGlesContext> shared = KbOpenGlesContext::create();
    if (shared)
        shared->makeCurrent();
    // Null when no context could be created, which the callers' ASSERT_TRUE turns into a failure
    // before any GL call.
    return shared;
}

// A gradient-angle texture on the GPU and the same gradients read back, as the
// localizer's GPU pass reads its reduced gradients.
struct GradientTexture {
    std::unique_ptr<KbGlReadonlyImage> texture;
    KbDescriptorGradient gradients;
};

// The gradients are decoded from the texture itself, so the CPU and GPU histograms start from the
// same bytes and differ only by their own arithmetic. The caller must already have a context
// current, as the texture is made before glContext() is called here.
GradientTexture randomGradients(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> texels(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < texels.size(); i += 4) {
        texels[i] = static_cast<uint8_t>(byte(random));
        texels[i + 1] = static_cast<uint8_t>(byte(random));
        // Blue only chooses the sign half of the angle, so it is drawn as one of two values with
        // even odds, unlike red and green, which take the whole byte range.
        texels[i + 2] = byte(random) < 128 ? 0 : 255;
        texels[i + 3] = 255;
    }
    GradientTexture made{std::make_unique<KbGlReadonlyImage>(KbGlTextureFormat{}, width, height, texels.data()), {}};
    KbComputeIdentityGl identity(glContext());
    std::vector<unsigned char> bytes;
    readFramebufferBytes(bytes, *identity.apply(*made.texture), made.gradients);
    return made;
}

TEST(GpuHogReadback, GradientTexelsBecomeSignedAngles) {
    ASSERT_TRUE(glContext());
    struct Case {
        uint8_t red;
        uint8_t green;
        uint8_t blue;
        float angle;
    };
    // Red spans half a turn, red / 255 * pi, and any blue but zero takes pi away; green is the
    // magnitude as it stands. So red 51 gives 0.2 * pi = 0.628 with blue 0, and 0.628 - 3.142 =
    // -2.513 with blue 255. Blue 1 is among the cases to show that the test is for non-zero, not
    // for a threshold halfway.
    const std::vector<Case> cases = {{255, 0, 0, 3.1415927f}, {255, 7, 1, 0.0f}, {0, 9, 1, -3.1415927f},
                                     {0, 255, 0, 0.0f},       {51, 30, 0, 0.62831855f}, {51, 30, 255, -2.5132742f}};
    std::vector<uint8_t> texels;
    for (const Case& c : cases)
        texels.insert(texels.end(), {c.red, c.green, c.blue, 255});
    // One row with a texel per case, so that gradient i below belongs to case i.
    KbGlReadonlyImage texture({}, static_cast<int>(cases.size()), 1, texels.data());
    KbComputeIdentityGl identity(glContext());
    std::vector<unsigned char> bytes;
    KbDescriptorGradient gradients;
    readFramebufferBytes(bytes, *identity.apply(texture), gradients);
    ASSERT_EQ(gradients.width, cases.size());
    ASSERT_EQ(gradients.height, 1u);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NEAR(gradients[i].angle, cases[i].angle, 1e-6f) << i;
        EXPECT_EQ(gradients[i].magnitude, static_cast<float>(cases[i].green)) << i;
    }
}

// Bins within 1.5/255 of the CPU's, magnitudes within 1.5 of 0..255: one rounding
// to bytes per pass, accumulated over the chain (below 1/255 and 1.2 measured).
constexpr float kBinTolerance = 1.5f / 255.0f;
constexpr float kMagnitudeTolerance = 1.5f;

TEST(GpuHogReadback, CellsMatchTheCpuHogOfTheSameGradients) {
    ASSERT_TRUE(glContext());
    // Whole cells only, and partial cells at the right and bottom ends.
    for (const auto& [width, height] : {std::pair{160, 120}, std::pair{83, 61}}) {
        const GradientTexture input = randomGradients(width, height, static_cast<unsigned>(width));
        // Cells of 8 and 16 pixels with ten bins. The CPU side below must use the same numbers: it
        // extracts cells of 8 and merges them two by two into cells of 16.
        KbHogGlPipeline pipeline(glContext(), {8, 16}, 10);
        std::vector<std::shared_ptr<KbFramebufferHog>> results;
        ASSERT_TRUE(pipeline.run(*input.texture, results));
        ASSERT_EQ(results.size(), 2u);
        std::vector<KbDescriptorHog> cpu(2);
        ASSERT_TRUE(KbExtractHOGLight(&input.gradients, 10, 8, &cpu[0], 1).run());
        ASSERT_TRUE(KbAggregateHog(2).aggregate(cpu[0], cpu[1]));
        std::vector<unsigned char> bytes;
        for (size_t level = 0; level < 2; ++level) {
            KbDescriptorHog gpu;
            unpackFramebufferHog(bytes, *results[level], gpu);
            EXPECT_EQ(gpu.cellSize, cpu[level].cellSize);
            // The GPU's cell counts round up, so partial cells are kept: 83 x 61 pixels give 11 x
            // 8 cells of 8 and 6 x 4 cells of 16. The loops below round down and compare 10 x 7
            // and 5 x 3 of them.
            EXPECT_EQ(gpu.cellsX, (static_cast<uint64_t>(width) + gpu.cellSize - 1) / gpu.cellSize);
            EXPECT_EQ(gpu.cellsY, (static_cast<uint64_t>(height) + gpu.cellSize - 1) / gpu.cellSize);
            // Whole cells are compared. Partial cells at the right and bottom ends are
            // means over their partial sub-cells on the GPU, over their pixels on the CPU
            // (which also leaves out a last cell holding only the last column or row).
            float worstBin = 0.0f;
            float worstMagnitude = 0.0f;
            for (uint64_t y = 0; y < static_cast<uint64_t>(height) / gpu.cellSize; ++y)
                for (uint64_t x = 0; x < static_cast<uint64_t>(width) / gpu.cellSize; ++x) {
                    // Each grid is indexed with its own row length, since the CPU's may be a
                    // column narrower; one shared index would drift apart from the second row on.
                    const uint64_t c = x + y * cpu[level].cellsX;
                    const uint64_t g = x + y * gpu.cellsX;
                    for (uint64_t k = 0; k < 10; ++k)
                        worstBin = std::max(worstBin, std::abs(gpu.value(g, k) - cpu[level].value(c, k)));
                    // Value 10 follows the ten bins, 0 to 9, and holds the cell's magnitude, which
                    // has a range and a tolerance of its own.
                    worstMagnitude = std::max(worstMagnitude, std::abs(gpu.value(g, 10) - cpu[level].value(c, 10)));
                }
            EXPECT_LE(worstBin, kBinTolerance) << width << "x" << height << " level " << level;
            EXPECT_LE(worstMagnitude, kMagnitudeTolerance) << width << "x" << height << " level " << level;
        }
    }
    // GL reports errors apart from the calls that cause them, so matching numbers alone would not
    // show that the passes ran without one.
    EXPECT_EQ(KbGlFilter::checkError(), static_cast<GLenum>(GL_NO_ERROR));
}

using locfixture::Frame;

struct Placed {
    Frame frame;
    KbVector2<int> centre;
    int32_t kind;
};

// Code 128 at several angles and places, and matrix codes from zint.
std::vector<Placed> recallFrames() {
    std::vector<Placed> frames;
    const std::vector<std::array<float, 3>> codes = {{0, 400, 300},  {20, 900, 400}, {45, 640, 360},
                                                     {70, 300, 450}, {90, 1000, 360}, {135, 600, 300}};
    for (const auto& [angle, x, y] : codes)
        frames.push_back({locfixture::codeFrame(angle, {x, y}, 4.0f), {static_cast<int>(x), static_cast<int>(y)},
                          BcBarcodeLocation::kKind1d});
    for (const char* type : {"58", "71"}) {
        const auto rows = locfixture::zintMatrix(type, "Korvane localizes codes anywhere");
        // A type for which no symbol comes back is left out, so callers must take their expected
        // counts from the size of the returned list.
        if (rows.empty())
            continue;
        // Eight pixels to a module, with the symbol's corner at (500, 200): 20 rows would make a
        // side of 160 and a centre of (580, 280). Only the rows are counted, so the symbol is
        // taken to be square.
        const int side = static_cast<int>(rows.size()) * 8;
        frames.push_back({locfixture::matrixFrame(rows, {500, 200}, 8), {500 + side / 2, 200 + side / 2},
                          BcBarcodeLocation::kKind2d});
    }
    return frames;
}

// Frames with a location of the code's kind whose centre lies within 60 pixels of
// the code's (the Code 128 symbols are over 500 pixels long).
int found(BcBarcodeLocalizationHog& localizer, const std::vector<Placed>& frames) {
    int hits = 0;
    for (const Placed& placed : frames) {
        EXPECT_TRUE(locfixture::localize(localizer, placed.frame, true, true));
        for (const auto& location : localizer.result()->locations)
            if (location->kind() == placed.kind && std::abs(location->getCenter().x - placed.centre.x) < 60 &&
                std::abs(location->getCenter().y - placed.centre.y) < 60) {
                ++hits;
                // A frame counts once however many locations fit, so the hits never exceed the
                // number of frames.
                break;
            }
    }
    return hits;
}

TEST(GpuLocalization, FindsWhatTheCpuPathFinds) {
    ASSERT_TRUE(glContext());
    const std::vector<Placed> frames = recallFrames();
    BcBarcodeLocalizationHog cpu;
    BcBarcodeLocalizationHog gpu;
    gpu.setGpuEnabled(true);
    const int cpuHits = found(cpu, frames);
    const int gpuHits = found(gpu, frames);
    // Without this check a localizer that had fallen back to the CPU would pass the comparison
    // below by being compared with itself.
    EXPECT_EQ(gpu.status(), 0);
    EXPECT_FLOAT_EQ(gpu.scale(), 0.25f);
    EXPECT_GE(cpuHits, static_cast<int>(frames.size()) - 1);
    // The GPU may miss one frame more than the CPU: with eight frames the CPU must find at least
    // seven, and if it finds seven the GPU must find six.
    EXPECT_GE(gpuHits, cpuHits - 1) << "of " << frames.size();
}

TEST(GpuLocalization, ASubAreaIsCopiedIntoAPackedImageFirst) {
    ASSERT_TRUE(glContext());
    BcBarcodeLocalizationHog localizer;
    localizer.setGpuEnabled(true);
    localizer.setArea({640, 0, 636, 720});
    const Frame frame = locfixture::codeFrame(90.0f, {900.0f, 360.0f}, 4.0f);
    ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
    EXPECT_EQ(localizer.status(), 0);
    ASSERT_FALSE(localizer.result()->locations.empty());
    // Locations are in the frame's coordinates, not the area's: counted from the area's left edge
    // at 640 the centre would be near 260.
    EXPECT_NEAR(localizer.result()->locations.front()->getCenter().x, 900, 40);
}

TEST(GpuLocalization, LevelsTheGpuCannotFollowTakeTheCpuPassWithoutGivingItUp) {
    ASSERT_TRUE(glContext());
    const Frame frame = locfixture::codeFrame(45.0f, {640.0f, 360.0f}, 4.0f);
    BcBarcodeLocalizationHog localizer;
    localizer.setGpuEnabled(true);
    // One localizer takes both sets in turn, so a GPU given up on the first would still show in
    // the status after the second.
    for (const std::vector<uint16_t>& levels : {std::vector<uint16_t>{4, 4}, std::vector<uint16_t>{8}}) {
        localizer.setLocalizationLevels(levels);
        ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
        EXPECT_FALSE(localizer.result()->locations.empty()) << levels.size();
        EXPECT_EQ(localizer.status(), 0) << levels.size();
    }
}

TEST(GpuLocalization, ARecordedGlErrorHandsTheFramesToTheCpu) {
    ASSERT_TRUE(glContext());
    const Frame frame = locfixture::codeFrame(45.0f, {640.0f, 360.0f}, 4.0f);
    korvane::platform::LogCapture log;
    BcBarcodeLocalizationHog localizer;
    localizer.setGpuEnabled(true);
    // A first run with no error recorded shows that the GPU path works here, so the later change
    // of status is due to the error raised below.
    ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
    EXPECT_EQ(localizer.status(), 0);
    // The first error is kept for the whole process, whichever context it came from.
    glContext();
    // Each call returns one pending error and clears it, so the loop empties the context and the
    // error polled below is the one raised on purpose.
    while (glGetError() != GL_NO_ERROR) {
    }
    glEnable(0x1234);  // not a capability
    KbGlFilter::pollError();
    ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
    EXPECT_FALSE(localizer.result()->locations.empty());
    EXPECT_EQ(localizer.status(), -1);
    EXPECT_EQ(log.lines().size(), 1u);
    // The record outlives this test, and later tests in the process would otherwise start with the
    // error still set.
    KbGlFilter::clearRecordedError();
}

TEST(GpuLocalization, FramesFromAnotherThreadKeepTheGpu) {
    ASSERT_TRUE(glContext());
    const Frame frame = locfixture::codeFrame(45.0f, {640.0f, 360.0f}, 4.0f);
    BcBarcodeLocalizationHog localizer;
    localizer.setGpuEnabled(true);
    const auto localize = [&] {
        // A failed ASSERT returns from this lambda only, so the first thread still reaches its
        // set_value and the test cannot hang on it.
        ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
        EXPECT_FALSE(localizer.result()->locations.empty());
    };
    // The first thread lives on while the second takes the next frame.
    std::promise<void> firstDone;
    std::promise<void> secondDone;
    std::thread first([&] {
        localize();
        firstDone.set_value();
        // Keeps the first thread, and whatever is current in it, alive while the second thread
        // localizes. The promises also keep the two from using the localizer at once.
        secondDone.get_future().wait();
    });
    firstDone.get_future().wait();
    std::thread([&] { localize(); }).join();
    // Must come before the join, as the first thread ends only after this signal.
    secondDone.set_value();
    first.join();
    EXPECT_EQ(localizer.status(), 0);
}

// A platform context that cannot be made current.
class RefusingContext final : public korvane::platform::GlContext {
public:
    bool makeCurrent() override { return false; }
    bool isCurrent() const override { return false; }
    void releaseCurrent() override {}
};

TEST(GpuLocalization, WithoutAUsableContextTheCpuPassTakesOverForGood) {
    const std::vector<std::pair<const char*, std::shared_ptr<korvane::platform::GlContext>>> platforms = {
        {"no context", nullptr}, {"refusing context", std::make_shared<RefusingContext>()}};
    const Frame frame = locfixture::codeFrame(45.0f, {640.0f, 360.0f}, 4.0f);
    for (const auto& [name, platform] : platforms) {
        int requests = 0;
        // The factory counts its calls through a reference to a variable of this loop pass, so the
        // previous factory has to be back in place before the pass ends.
        const KbOpenGlesContext::PlatformFactory previous =
            KbOpenGlesContext::setPlatformFactory([&requests, platform = platform](int) {
                ++requests;
                return platform;
            });
        korvane::platform::LogCapture log;
        BcBarcodeLocalizationHog localizer;
        localizer.setGpuEnabled(true);
        ASSERT_TRUE(locfixture::localize(localizer, frame, true, false)) << name;
        EXPECT_FALSE(localizer.result()->locations.empty()) << name;
        EXPECT_EQ(localizer.status(), -1) << name;
        // Releasing resources must not bring the GPU back: the run after it still finds the code,
        // while the checks below allow one context request and one log line over both runs.
        localizer.releaseResources();
        ASSERT_TRUE(locfixture::localize(localizer, frame, true, false)) << name;
        EXPECT_FALSE(localizer.result()->locations.empty()) << name;
        KbOpenGlesContext::setPlatformFactory(previous);
        EXPECT_EQ(requests, 1) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name;
        EXPECT_FLOAT_EQ(localizer.scale(), 0.25f) << name;
    }
}

}  // namespace
