// Gradients and HOG cells of a 1280 x 720 frame at the working sizes of the
// localizer: its default pre-scaling to 320 pixels and the full-HD modes, which
// keep 1280 (levels of 8 pixels, aggregated to 16 and 32).
#include "base/KbImageGray8S.h"
#include "base/KbImageGray8U.h"
#include "imaging/KbAggregateHog.h"
#include "imaging/KbComputeGradientAngles.h"
#include "imaging/KbComputeGradients.h"
#include "imaging/KbComputeGradientsOptimal.h"
#include "imaging/KbExtractHOGLight.h"
#include "imaging/KbResizeImage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;

// Bars at an angle over noise, so that gradients of every direction occur.
KbImageGray8U frame() {
    // The fixed seed gives the same noise, and so the same work, on every run.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> noise(-20, 20);
    KbImageGray8U image(kFrameWidth, kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            // The bars repeat about every 21 pixels along a row (2 pi / 0.3) and every 63 down a
            // column.
            const float bars = std::sin(0.3f * static_cast<float>(x) + 0.1f * static_cast<float>(y));
            // The sum stays within 128 - 90 - 20 = 18 and 128 + 90 + 20 = 238, so the cast to a
            // byte cannot wrap.
            image.setPixel(x, y, static_cast<uint8_t>(128 + 90 * bars + noise(random)));
        }
    return image;
}

// The frame at the localizer's working width (its height in proportion).
std::shared_ptr<KbImageGray8U> workingImage(int width) {
    static const KbImageGray8U source = frame();
    // Multiplying before dividing keeps the integer height exact: 720 * 320 / 1280 = 180.
    auto image = std::make_shared<KbImageGray8U>(width, kFrameHeight * width / kFrameWidth);
    KbResizeImage(&source, image.get(), 0).run();
    return image;
}

// The buffers that pass between the stages: the differences are written first, then the angle
// stage turns them into the grid that the HOG cells are taken from.
struct Gradients {
    std::shared_ptr<KbImageGray8S> vertical;
    std::shared_ptr<KbImageGray8S> horizontal;
    KbDescriptorGradient grid;
};

Gradients gradientsOf(const KbImageGray8U& image) {
    Gradients g{std::make_shared<KbImageGray8S>(image.width(), image.height()),
                std::make_shared<KbImageGray8S>(image.width(), image.height()), {}};
    // Must run before the angles, which read both difference images.
    KbComputeGradients(&image, g.vertical.get(), g.horizontal.get()).run();
    KbComputeGradientAngles(g.vertical, g.horizontal, &g.grid).run();
    return g;
}

// An item is one pixel of the image given: 320 x 180 = 57,600 per iteration at the small size and
// 921,600 at the large one, so rates compare across sizes.
void setPixelRate(benchmark::State& state, const KbIImage& image) {
    state.SetItemsProcessed(state.iterations() * int64_t{image.width()} * image.height());
}

// Kernel can be any class built from a source and two signed outputs, in the order vertical,
// horizontal, with a run(). Its construction is timed along with the run.
template <typename Kernel>
void differences(benchmark::State& state) {
    const auto image = workingImage(static_cast<int>(state.range(0)));
    KbImageGray8S vertical(image->width(), image->height()), horizontal(image->width(), image->height());
    for (auto _ : state) {
        Kernel(image.get(), &vertical, &horizontal).run();
        benchmark::DoNotOptimize(vertical.data());
    }
    setPixelRate(state, *image);
}

void BM_CentralDifferences(benchmark::State& state) { differences<KbComputeGradients>(state); }
BENCHMARK(BM_CentralDifferences)->Arg(320)->Arg(1280)->Unit(benchmark::kMicrosecond);

void BM_OptimalDifferences(benchmark::State& state) { differences<KbComputeGradientsOptimal>(state); }
BENCHMARK(BM_OptimalDifferences)->Arg(320)->Arg(1280)->Unit(benchmark::kMicrosecond);

void BM_GradientAngles(benchmark::State& state) {
    const auto image = workingImage(static_cast<int>(state.range(0)));
    Gradients g = gradientsOf(*image);
    for (auto _ : state) {
        // Only the grid is rewritten here; the differences were computed before the loop and are
        // not timed.
        KbComputeGradientAngles(g.vertical, g.horizontal, &g.grid).run();
        benchmark::DoNotOptimize(g.grid.data());
    }
    setPixelRate(state, *image);
}
BENCHMARK(BM_GradientAngles)->Arg(320)->Arg(1280)->Unit(benchmark::kMicrosecond);

void BM_HogCells8(benchmark::State& state) {
    const auto image = workingImage(static_cast<int>(state.range(0)));
    const Gradients g = gradientsOf(*image);
    KbDescriptorHog hog;
    for (auto _ : state) {
        // With cells of 8 pixels, a 1280 x 720 image divides into 160 x 90 cells.
        KbExtractHOGLight(&g.grid, 10, 8, &hog, 1).run();
        benchmark::DoNotOptimize(hog.data());
    }
    setPixelRate(state, *image);
}
BENCHMARK(BM_HogCells8)->Arg(320)->Arg(1280)->Unit(benchmark::kMicrosecond);

// Levels 16 and 32 from the cells of 8.
void BM_HogAggregateTwoLevels(benchmark::State& state) {
    const auto image = workingImage(static_cast<int>(state.range(0)));
    const Gradients g = gradientsOf(*image);
    KbDescriptorHog fine, level16, level32;
    // Extracted once outside the loop, so that only the aggregation is timed.
    KbExtractHOGLight(&g.grid, 10, 8, &fine, 1).run();
    for (auto _ : state) {
        KbAggregateHog(2).aggregate(fine, level16);
        // Reads the level written just above: two steps of 2 lead from 8 to 16 to 32 pixels.
        KbAggregateHog(2).aggregate(level16, level32);
        benchmark::DoNotOptimize(level32.data());
    }
    // Counts image pixels although the loop only reads cells, which makes the rate comparable with
    // that of BM_HogCells8.
    setPixelRate(state, *image);
}
BENCHMARK(BM_HogAggregateTwoLevels)->Arg(320)->Arg(1280)->Unit(benchmark::kMicrosecond);

// Everything the localizer's CPU pass does per frame: downscaling the frame to the
// working width, gradients, angles, cells of 8 and the level of 16.
void BM_LocalizerCpuPass(benchmark::State& state) {
    static const KbImageGray8U source = frame();
    // This image and the gradients below serve as buffers of the right size; each iteration
    // overwrites their contents.
    const auto image = workingImage(static_cast<int>(state.range(0)));
    Gradients g = gradientsOf(*image);
    KbDescriptorHog fine, level16;
    for (auto _ : state) {
        // Each stage reads what the one before it wrote, so the order of these five calls is
        // fixed.
        KbResizeImage(&source, image.get(), 0).run();
        KbComputeGradients(image.get(), g.vertical.get(), g.horizontal.get()).run();
        KbComputeGradientAngles(g.vertical, g.horizontal, &g.grid).run();
        KbExtractHOGLight(&g.grid, 10, 8, &fine, 1).run();
        KbAggregateHog(2).aggregate(fine, level16);
        benchmark::DoNotOptimize(level16.data());
    }
    // Counts the pixels of the full frame, not of the working image, so both arguments give
    // 921,600 items per iteration and their rates compare as frame rates do.
    state.SetItemsProcessed(state.iterations() * int64_t{kFrameWidth} * kFrameHeight);
}
BENCHMARK(BM_LocalizerCpuPass)->Arg(320)->Arg(1280)->Unit(benchmark::kMicrosecond);

}  // namespace
