#include "base/KbImageGray8U.h"
#include "readers/twod/BcGlobalHistogramBinarizer.h"
#include "readers/twod/BcLocationAwareBinarizer.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/GridSampler.h"
#include "readers/twod/QrBlockCorrector.h"
#include "readers/twod/ReedSolomon.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// A frame with a checkerboard of 4-pixel modules under light falling off to the right.
KbImageGray8U checkerFrame() {
    KbImageGray8U frame(1280, 720);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const int light = 230 - 120 * x / frame.width();
            frame.setPixel(x, y, uint8_t(((x / 4 + y / 4) % 2) != 0 ? light - 90 : light));
        }
    return frame;
}

// The sharp 2D reader binarizes the read region of every 2D location; a code of a
// quarter of the frame height is a common size.
void BM_LocationAwareBinarizer(benchmark::State& state) {
    const KbImageGray8U frame = checkerFrame();
    const int side = int(state.range(0));
    zxing::BcLocationAwareBinarizer binarizer;
    zxing::BitMatrix bits;
    for (auto _ : state) {
        binarizer.binarize(frame, {400, 100, side, side}, bits);
        benchmark::DoNotOptimize(bits.words().data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}
BENCHMARK(BM_LocationAwareBinarizer)->Arg(200)->Arg(500);

void BM_GlobalHistogramBinarizer(benchmark::State& state) {
    const KbImageGray8U frame = checkerFrame();
    BcGlobalHistogramBinarizer binarizer;
    zxing::BitMatrix bits;
    for (auto _ : state) {
        binarizer.binarize(frame, {400, 100, 500, 500}, bits);
        benchmark::DoNotOptimize(bits.words().data());
    }
}
BENCHMARK(BM_GlobalHistogramBinarizer);

// The largest QR block (255 codewords, 30 of them check codewords), far from any codeword.
void BM_CorrectQrBlockAtCapacity(benchmark::State& state) {
    std::mt19937 random(1);
    std::vector<uint32_t> block(255);
    for (uint32_t& symbol : block)
        symbol = random() % 256;
    for (auto _ : state) {
        const zxing::RsDecodeResult result =
            zxing::rsDecode<zxing::qrcode::QrField, zxing::qrcode::qrGeneratorBase>(block, 30, {});
        benchmark::DoNotOptimize(&result);
    }
}
BENCHMARK(BM_CorrectQrBlockAtCapacity);

// Sampling a version 10 grid (57 x 57 modules) through a perspective transform.
void BM_SampleGrid(benchmark::State& state) {
    zxing::BitMatrix image(400, 400);
    for (int y = 0; y < 400; y += 2)
        image.setRegion(0, y, 400, 1);
    zxing::GridSampler sampler;
    for (auto _ : state) {
        const zxing::Ref<zxing::BitMatrix> bits =
            sampler.sampleGridQuad(image, 57, 57, 0, 0, 57, 0, 57, 57, 0, 57, 20, 30, 380, 10, 370, 390, 30, 370);
        benchmark::DoNotOptimize(bits.get());
    }
}
BENCHMARK(BM_SampleGrid);

} // namespace
