// The sharp 2D reader with QR Code, Micro QR and Data Matrix enabled, on one location of a
// 1280 x 720 frame: the whole frame (as the pipeline injects it) or a box around the frame's
// centre (as the localizer hands one over). The frames: noise, smooth texture, an EAN-13 of 3
// pixel bars (the localizer takes 1D codes for 2D candidates too), a Data Matrix, a QR code
// and an empty frame. Codes are drawn by zint (on the PATH).
#include "base/KbImageGray8U.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcReaderResult.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/BcSharp2dReader.h"
#include "readers/twod/datamatrix/BcZXingDatamatrixReaderLinker.h"
#include "readers/twod/qrcode/BcZXingQRReaderLinker.h"
#include "tests/readers/twod/ZintDump.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

enum Frame { kNoise, kTextured, kEan13, kDataMatrix, kQr, kEmpty };
enum Place { kWholeFrame, kAroundCentre };

// Dark 20 and light 235 modules on a grey ground of 170, with a quiet zone of ten modules;
// a matrix of one row is drawn as bars 40 modules high.
void paste(KbImageGray8U& frame, const zxing::BitMatrix& modules, int moduleSize) {
    constexpr int quiet = 10;
    const bool linear = modules.getHeight() == 1;
    const int rows = linear ? 40 : modules.getHeight();
    const int width = (modules.getWidth() + 2 * quiet) * moduleSize;
    const int height = (rows + 2 * quiet) * moduleSize;
    const int left = (kWidth - width) / 2;
    const int top = (kHeight - height) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int column = x / moduleSize - quiet;
            const int row = y / moduleSize - quiet;
            const bool inside = column >= 0 && column < modules.getWidth() && row >= 0 && row < rows;
            const bool dark = inside && modules.get(column, linear ? 0 : row);
            frame.setPixel(left + x, top + y, dark ? 20 : 235);
        }
}

KbImageGray8U makeFrame(Frame kind) {
    KbImageGray8U frame(kWidth, kHeight);
    std::mt19937 random(11);
    std::normal_distribution<double> grain(0.0, 6.0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double wave = 40.0 * std::sin(x * 0.021) * std::cos(y * 0.017) + 25.0 * std::sin((x + y) * 0.005);
            const int value = kind == kNoise      ? int(random() & 0xFF)
                              : kind == kTextured ? int(std::clamp(150.0 + wave + grain(random), 0.0, 255.0))
                              : kind == kEmpty    ? 128
                                                  : 170;
            frame.setPixel(x, y, uint8_t(value));
        }
    if (kind == kEan13)
        paste(frame, *twodtest::zintMatrix("-b 13 -d 590123412345", 95), 3);
    if (kind == kDataMatrix)
        paste(frame, *twodtest::zintMatrix("-b 71 -d 'Korvane Data Matrix'", 26), 6);
    if (kind == kQr)
        paste(frame, *twodtest::zintMatrix("-b 58 -d 'https://example.org/bench'"), 6);
    return frame;
}

BcBarcodeLocation location(Place place) {
    const bool whole = place == kWholeFrame;
    const int left = whole ? 0 : kWidth / 2 - 160;
    const int top = whole ? 0 : kHeight / 2 - 100;
    const int right = whole ? kWidth : kWidth / 2 + 160;
    const int bottom = whole ? kHeight : kHeight / 2 + 100;
    BcBarcodeLocation location(std::vector<KbVector2<int>>{{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    location.setKind(BcBarcodeLocation::kKind2d);
    location.setScore(whole ? 0.0f : 1.0f);
    return location;
}

void BM_Sharp2dReader(benchmark::State& state) {
    const auto frame = Frame(state.range(0));
    const auto place = Place(state.range(1));
    if (frame != kNoise && frame != kTextured && frame != kEmpty && !twodtest::zintAvailable()) {
        state.SkipWithError("zint is not installed");
        return;
    }
    const KbImageGray8U image = makeFrame(frame);
    BcActiveSymbologyManager manager;
    for (const BcSymbology symbology : {BcSymbology::qr, BcSymbology::microQr, BcSymbology::dataMatrix})
        manager.setSymbologyEnabled(symbology, true);
    BcSharp2dComponents components;
    kbInstallQrReading(components);
    kbInstallDataMatrixReading(components);
    BcSharp2dReader reader(manager, components);
    const BcBarcodeLocation read = location(place);
    bool recognized = false;
    for (auto _ : state) {
        const auto results = reader.run(image, read);
        recognized = results && results->front()->isRecognized();
    }
    state.counters["read"] = recognized ? 1 : 0;
}
BENCHMARK(BM_Sharp2dReader)
    ->ArgNames({"frame", "place"})
    ->ArgsProduct({{kNoise, kTextured, kEan13, kDataMatrix, kQr, kEmpty}, {kWholeFrame, kAroundCentre}})
    ->Unit(benchmark::kMillisecond);

} // namespace
