#include "base/KbImageGray8U.h"
#include "readers/sharp1d/BcBinarizeWaveformHistogram.h"
#include "readers/sharp1d/BcBinarizeWaveformLocalPeaks.h"
#include "readers/sharp1d/BcScanlineSamplingLinear.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A frame filled by a code of bars 3 to 12 pixels wide across its whole width,
// with some noise.
KbImageGray8U codeFrame() {
    KbImageGray8U image(kWidth, kHeight);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> width(3, 12);
    std::uniform_int_distribution<int> noise(-6, 6);
    std::vector<unsigned char> row(kWidth);
    bool bar = false;
    for (int x = 0; x < kWidth;) {
        const int run = width(random);
        for (int k = 0; k < run && x < kWidth; ++k, ++x)
            row[static_cast<size_t>(x)] = bar ? 40 : 210;
        bar = !bar;
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, static_cast<uint8_t>(row[static_cast<size_t>(x)] + noise(random)));
    return image;
}

// What the sharp reader does per scanline: sample it three pixels wide, then
// binarize it with both of its binarizers. The row route reads whole rows, the
// oblique route interpolates (a segment 1280 pixels long at a slant).
void sampleAndBinarize(benchmark::State& state, const BcScanlineSegment& segment) {
    const KbImageGray8U image = codeFrame();
    BcScanlineSamplingLinear sampler(&image, 3);
    BcBinarizeWaveformHistogram histogram(true, 0);
    BcBinarizeWaveformLocalPeaks peaks;
    Waveform<unsigned char> samples;
    BcBinarizedWaveform runs;
    for (auto _ : state) {
        sampler.sample(segment, samples);
        histogram.binarize(samples, runs);
        benchmark::DoNotOptimize(runs.runCount());
        peaks.binarize(samples, runs);
        benchmark::DoNotOptimize(runs.runCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples.size()));
}

void BM_ScanlineRowSampleAndBinarize(benchmark::State& state) {
    sampleAndBinarize(state, {{0, kHeight / 2}, {kWidth - 1, kHeight / 2}});
}
BENCHMARK(BM_ScanlineRowSampleAndBinarize);

void BM_ScanlineObliqueSampleAndBinarize(benchmark::State& state) {
    // 1253 x 260 pixels: 1280 samples.
    sampleAndBinarize(state, {{10, 230}, {1263, 490}});
}
BENCHMARK(BM_ScanlineObliqueSampleAndBinarize);

} // namespace
