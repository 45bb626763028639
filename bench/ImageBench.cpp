/*
 * Compares two ways to get a gray image from an NV12 buffer: a view of its luminance and a
 * conversion into a separate image. Both wrap the buffer anew in each iteration, so the difference
 * between them is that of view and copy.
 */
#include "base/KbConvertImage.h"
#include "base/KbGrayView.h"
#include "base/KbImageDescription.h"
#include "base/KbImageGray8U.h"
#include "base/KbWrapImage.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

KbImageDescription nv12Description() {
    KbImageDescription description;
    description.layout = KbImageType::YCbCr420BiPlanar;
    description.width = kWidth;
    description.height = kHeight;
    // A full plane of luminance and half as much chroma: 921,600 + 460,800 = 1,382,400 bytes.
    description.memorySize = kWidth * kHeight * 3 / 2;
    return description;
}

// What every camera frame goes through: wrap the caller's buffer, take the
// luminance as a gray image. Nothing may be copied.
void BM_Nv12FrameToGrayView(benchmark::State& state) {
    const KbImageDescription description = nv12Description();
    std::vector<unsigned char> frame(description.memorySize, 128);
    for (auto _ : state) {
        const auto image = kbWrapImage(description, frame.data());
        auto view = kbGrayView(*image);
        benchmark::DoNotOptimize(view->data());
    }
}
BENCHMARK(BM_Nv12FrameToGrayView);

// The copying alternative, for comparison.
void BM_Nv12FrameToGrayCopy(benchmark::State& state) {
    const KbImageDescription description = nv12Description();
    std::vector<unsigned char> frame(description.memorySize, 128);
    // Allocated once, so the loop times the conversion without the allocation.
    KbImageGray8U gray(kWidth, kHeight);
    for (auto _ : state) {
        const auto image = kbWrapImage(description, frame.data());
        benchmark::DoNotOptimize(KbConvertImage(image.get(), &gray).run());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Nv12FrameToGrayCopy);

}  // namespace
