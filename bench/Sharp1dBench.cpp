/*
 * Times the sharp 1D reader on whole camera frames and measures the share of drawn codes it reads
 * under various conditions. Engine bundles settings, context and scanner; its read() takes one
 * frame's bytes and returns the codes found in it. processFrames repeats one prepared frame for
 * the timing benchmarks, while readShare draws a new frame for each attempt and checks the results
 * against the expected text. The readShare benchmarks are registered during static initialization,
 * one for each pair of code and condition.
 */
#include "base/KbDeviceProperties.h"
#include "engine/BcBarcodeScanner.h"
#include "engine/BcBarcodeScannerSession.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcEngineComponents.h"
#include "engine/BcIBarcode.h"
#include "engine/BcRecognitionContext.h"
#include "readers/sharp1d/BcSharp1dComponents.h"
#include "tests/readers/sharp1d/CodeFrame.h"
#include "tests/readers/sharp1d/EndToEndCodes.h"
#include "tests/readers/sharp1d/Sharp1dScanning.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// A scanner reading EAN/UPC with add-ons and Code 128 on the default 1D search area of every frame.
struct Engine {
    // The context already exists here, made by its member initializer. The 1D components are
    // installed before the scanner is created, and the settings are applied before the sequence
    // starts.
    Engine() {
        kbInstallSharp1dReading(BcEngineComponents::installed());
        sharp1dtest::configureSharp1dScanning(*settings);
        scanner = context->createBarcodeScanner();
        scanner->applySettings(*settings);
        context->startNewFrameSequence();
    }

    BcResultList read(std::vector<unsigned char>& bytes, bool nv12 = false) {
        // Emptied before each frame, so that the list returned below holds this frame's codes
        // only.
        scanner->session()->clear();
        context->processFrame(sharp1dtest::wrapFrame(bytes, codeframe::kWidth, codeframe::kHeight, nv12));
        return scanner->session()->getNewlyRecognizedCodes();
    }

    KbCountedRef<BcBarcodeScannerSettings> settings = BcBarcodeScannerSettings::createWithPreset(0);
    KbCountedRef<BcRecognitionContext> context = BcRecognitionContext::create(KbDeviceProperties());
    KbCountedRef<BcBarcodeScanner> scanner;
};

void processFrames(benchmark::State& state, const codeframe::Gray& frame, bool nv12) {
    Engine engine;
    // Conversion to NV12 happens before the loop and is not part of the measured time.
    std::vector<unsigned char> bytes = nv12 ? codeframe::nv12Of(frame) : frame.pixels;
    size_t read = 0;
    for (auto _ : state) {
        read += engine.read(bytes, nv12).size();
    }
    // Shows whether the timed frames were really read: 500 codes in 500 iterations give 1, and a
    // frame without a code should stay at 0.
    state.counters["codes_per_frame"] = static_cast<double>(read) / static_cast<double>(state.iterations());
}

void BM_Sharp1dGrayFrameWithEan13(benchmark::State& state) {
    processFrames(state, codeframe::frameWith(e2ecodes::kCodes[0].dump), false);
}
BENCHMARK(BM_Sharp1dGrayFrameWithEan13)->Unit(benchmark::kMillisecond);

void BM_Sharp1dNv12FrameWithEan13(benchmark::State& state) {
    processFrames(state, codeframe::frameWith(e2ecodes::kCodes[0].dump), true);
}
BENCHMARK(BM_Sharp1dNv12FrameWithEan13)->Unit(benchmark::kMillisecond);

void BM_Sharp1dEmptyGrayFrame(benchmark::State& state) { processFrames(state, codeframe::Gray(), false); }
BENCHMARK(BM_Sharp1dEmptyGrayFrame)->Unit(benchmark::kMillisecond);

// A noisy page without a code: every scanline binarizes into many short runs.
void BM_Sharp1dNoisyGrayFrame(benchmark::State& state) {
    codeframe::Gray frame;
    // No blur, but noise of 20, well above the 6 and 8 used in the share conditions.
    codeframe::degrade(frame, {0.0f, 20.0f, 3});
    processFrames(state, frame, false);
}
BENCHMARK(BM_Sharp1dNoisyGrayFrame)->Unit(benchmark::kMillisecond);

// The share of frames in which a code is read with its text, over frames that
// differ in the code's sub-pixel position and the noise. Reported as the
// counter "share"; the time is that of drawing and reading all frames.
struct Condition {
    float moduleSize;
    float angle;
    float blur;
    float noise;
};

constexpr int kFramesPerCondition = 8;

// Both generators start from fixed values, the offsets from 11 and the noise from k + 1, so
// conditions are compared on the same series of positions.
void readShare(benchmark::State& state, const e2ecodes::Code& code, Condition c) {
    Engine engine;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> offset(0.0f, 1.0f);
    int read = 0;
    int frames = 0;
    for (auto _ : state) {
        for (int k = 0; k < kFramesPerCondition; ++k, ++frames) {
            codeframe::Placement p;
            p.moduleSize = c.moduleSize;
            p.angleDegrees = c.angle;
            p.centerX += offset(random);
            p.centerY += offset(random);
            codeframe::Gray frame = codeframe::frameWith(code.dump, p, {c.blur, c.noise, static_cast<unsigned>(k + 1)});
            const BcResultList codes = engine.read(frame.pixels);
            bool mainRead = false;
            // A code without an add-on counts its add-on as read from the start. This also
            // protects the comparison in the loop: || stops before a std::string is compared with
            // a null pointer.
            bool addOnRead = code.addOn.symbology == nullptr;
            for (const auto& r : codes) {
                const std::string symbology = symbologyToIdentifier(r->barcode()->symbology());
                mainRead = mainRead || (symbology == code.main.symbology && r->barcode()->data() == code.main.text);
                addOnRead = addOnRead || (symbology == code.addOn.symbology && r->barcode()->data() == code.addOn.text);
            }
            // A frame counts only if main code and add-on were both read in it, each with its own
            // symbology and text.
            read += mainRead && addOnRead ? 1 : 0;
        }
    }
    // With the single iteration registered below there are 8 frames, so the share moves in steps
    // of 0.125; 7 frames read give 0.875.
    state.counters["share"] = static_cast<double>(read) / static_cast<double>(frames);
}

const bool kShareBenchmarks = [] {
    // The first row varies the module size on clean upright codes, the second the angle at 3
    // pixels per module, and the third combines blur and noise.
    const Condition conditions[] = {
        {1.5f, 0, 0, 0}, {2, 0, 0, 0},   {3, 0, 0, 0},   {4, 0, 0, 0},    {6, 0, 0, 0},
        {3, 5, 0, 0},    {3, 10, 0, 0},  {3, 15, 0, 0},  {3, 20, 0, 0},   {3, 30, 0, 0},
        {2, 0, 0.7f, 6}, {3, 0, 0.7f, 6}, {4, 0, 1.0f, 8}, {3, 10, 0.7f, 6},
    };
    for (const e2ecodes::Code& code : e2ecodes::kCodes) {
        for (const Condition& c : conditions) {
            // Cutting to three characters turns 1.500000 into 1.5, which suits module sizes and
            // blurs below 10.
            const std::string name = std::string("ReadShare/") + code.name + "/module:" + std::to_string(c.moduleSize).substr(0, 3) +
                                     "/angle:" + std::to_string(static_cast<int>(c.angle)) + "/blur:" +
                                     std::to_string(c.blur).substr(0, 3) + "/noise:" + std::to_string(static_cast<int>(c.noise));
            // The lambda runs long after this function has returned. It may refer to code, an
            // element of kCodes, but has to copy c, whose array is local.
            benchmark::RegisterBenchmark(name.c_str(), [&code, c](benchmark::State& state) { readShare(state, code, c); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    // The value itself carries no information; it only gives the constant something to be
    // initialized with, so that the registration runs.
    return true;
}();

} // namespace
