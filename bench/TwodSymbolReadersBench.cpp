/*
 * Times the MaxiCode and Aztec readers and the DotCode stage on frames without a code, where the
 * whole cost is that of finding nothing. A frame is drawn from the ground chosen by the
 * benchmark's argument. The MaxiCode and Aztec readers get it binarized once before the timed
 * loop, so binarizing is not in their times; the DotCode stage gets the grey frame itself.
 */
#include "base/KbImageGray8U.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcSymbology.h"
#include "readers/twod/BcGlobalHistogramBinarizer.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/aztec/AztecReader.h"
#include "readers/twod/dotcode/BcDotCodeStage.h"
#include "readers/twod/maxicode/MaxiCodeReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Frames that hold no code, as the sharp 2D reader meets them as a whole-frame region:
// uniform noise, a wavy surface with grain, and a plain grey.
enum Ground { noise, texture, plain };

KbImageGray8U groundFrame(Ground ground) {
    KbImageGray8U frame(1280, 720);
    // The fixed seed gives each run the same pixels, so times of different runs can be compared.
    std::mt19937 random(11);
    std::normal_distribution<double> grain(0.0, 6.0);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const double wave = 40.0 * std::sin(x * 0.021) * std::cos(y * 0.017) + 25.0 * std::sin((x + y) * 0.005);
            const double value = ground == noise     ? double(random() & 0xFF)
                                 : ground == texture ? 150.0 + wave + grain(random)
                                                     : 170.0;
            // The waves stay within 65 of 150, that is 85 to 215, but the grain has no bound. The
            // clamp is needed because converting a double outside the range of uint8_t is
            // undefined.
            frame.setPixel(x, y, uint8_t(std::clamp(value, 0.0, 255.0)));
        }
    return frame;
}

// One histogram binarization over the whole frame; the bits are returned by value and do not
// depend on the frame afterwards.
zxing::BitMatrix binarized(const KbImageGray8U& frame) {
    BcGlobalHistogramBinarizer binarizer;
    zxing::BitMatrix bits;
    binarizer.binarize(frame, {0, 0, frame.width(), frame.height()}, bits);
    return bits;
}

void BM_MaxiCodeReaderOnEmptyFrame(benchmark::State& state) {
    const zxing::BitMatrix bits = binarized(groundFrame(Ground(state.range(0))));
    BcActiveSymbologyManager manager;
    zxing::maxicode::MaxiCodeReader reader(manager);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.decode(bits).get());
}
BENCHMARK(BM_MaxiCodeReaderOnEmptyFrame)->Arg(noise)->Arg(texture)->Arg(plain)->Unit(benchmark::kMillisecond);

void BM_AztecReaderOnEmptyFrame(benchmark::State& state) {
    const zxing::BitMatrix bits = binarized(groundFrame(Ground(state.range(0))));
    BcActiveSymbologyManager manager;
    zxing::aztec::AztecReader reader(manager);
    // A location of a localized candidate, not the whole image: the ring-depth search.
    reader.locationCoversImage = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.decode(bits).get());
}
BENCHMARK(BM_AztecReaderOnEmptyFrame)->Arg(noise)->Arg(texture)->Arg(plain)->Unit(benchmark::kMillisecond);

void BM_DotCodeStageOnEmptyFrame(benchmark::State& state) {
    const KbImageGray8U frame = groundFrame(Ground(state.range(0)));
    BcActiveSymbologyManager manager;
    // Unlike the two benchmarks above, this one enables its symbology in the manager before the
    // stage is built from it.
    manager.setSymbologyEnabled(BcSymbology::dotCode, true);
    BcDotCodeStage stage(manager);
    for (auto _ : state)
        benchmark::DoNotOptimize(stage.read(frame, {0, 0, frame.width(), frame.height()}, BcBarcodeLocation()).get());
}
BENCHMARK(BM_DotCodeStageOnEmptyFrame)->Arg(noise)->Arg(texture)->Arg(plain)->Unit(benchmark::kMillisecond);

} // namespace
