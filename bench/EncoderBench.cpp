#include "symbologies/encoders/BcBlurKernels.h"
#include "symbologies/encoders/BcSymbologyEncoderCode128.h"

#include <benchmark/benchmark.h>

namespace {

// Pattern tables blur every symbol row of every blur level; a row of a few hundred
// pixels with the widest kernel is the common case.
void BM_FilterSymbolRowWithWidestKernel(benchmark::State& state) {
    BcSymbologyEncoderCode128 encoder;
    encoder.setCodeSet(BcSymbologyEncoderCode128::kCodeSetB);
    encoder.setText("Symbol row");
    encoder.setModuleWidth(3);
    encoder.run();
    const Waveform<unsigned char> sharp(encoder.waveform());
    for (auto _ : state) {
        Waveform<unsigned char> row(sharp);
        filterWaveformWithKernel(row, standardBlurKernel1D(5));
        benchmark::DoNotOptimize(row.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sharp.size()));
}
BENCHMARK(BM_FilterSymbolRowWithWidestKernel);

void BM_EncodeCode128(benchmark::State& state) {
    BcSymbologyEncoderCode128 encoder;
    encoder.setText("12345678901234567890");
    encoder.setLeftQuietZone(10);
    encoder.setRightQuietZone(10);
    for (auto _ : state) {
        encoder.run();
        benchmark::DoNotOptimize(encoder.waveform().data());
    }
}
BENCHMARK(BM_EncodeCode128);

} // namespace
