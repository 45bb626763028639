/*
 * Times QR reading on drawn 1280 x 720 frames and, on request, measures how often it succeeds.
 * Symbols come from zintMatrix, are placed in a frame by renderSymbol and turned gray by
 * grayFrame, then go through QrScanning, which drives the C interface, or as bits straight into
 * QRCodeReader. The two timed benchmarks first check that their symbol is read, so that a failing
 * read is not reported as a fast one. The two measuring benchmarks also pass each frame as a PGM
 * file to zbarimg and ZXingReader and print tables of the three readers' shares.
 */
#include "korvane/kv_interface.h"

#include "base/KbFileSystem.h"
#include "readers/twod/qrcode/Detector.h"
#include "readers/twod/qrcode/QRCodeReader.h"
#include "tests/readers/twod/ZintDump.h"
#include "tests/readers/twod/qrcode/QrTestImages.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;
constexpr uint8_t kDark = 40;
constexpr uint8_t kLight = 210;

// Reads bits at each frame position, so the matrix must cover at least kWidth x kHeight. The rows
// follow each other without padding, 1280 * 720 = 921600 bytes, which is the size that the image
// description in QrScanning announces.
std::vector<uint8_t> grayFrame(const zxing::BitMatrix& bits) {
    std::vector<uint8_t> frame(size_t(kWidth) * kHeight, kLight);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            if (bits.get(int(x), int(y)))
                frame[size_t(y) * kWidth + x] = kDark;
    return frame;
}

// A scanner with QR Code and Micro QR enabled, each code reported once per
// frame sequence, fed 1280 x 720 gray frames through the C interface.
class QrScanning {
public:
    QrScanning() {
        context_ = kv_recognition_context_new_full(kbTemporaryDirectory().c_str(), "linux", "bench", "bench", "x86_64",
                                                   nullptr);
        // The settings are filled in completely before the scanner is created from them.
        settings_ = kv_barcode_scanner_settings_new();
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_QR, 1);
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_MICRO_QR, 1);
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, -1);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
        description_ = kv_image_description_new();
        kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description_, kWidth);
        kv_image_description_set_height(description_, kHeight);
        // One byte per pixel, so the size is width times height. It has to change together with
        // the layout above and with what grayFrame returns.
        kv_image_description_set_memory_size(description_, kWidth * kHeight);
    }
    // Releases the handles in the reverse order of their creation, the context last.
    ~QrScanning() {
        kv_image_description_release(description_);
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
        kv_recognition_context_release(context_);
    }
    // The class owns raw handles; a copy would release the same four a second time.
    QrScanning(const QrScanning&) = delete;
    QrScanning& operator=(const QrScanning&) = delete;

    // Has to come before process() when read() ran earlier, because read() ends the sequence it
    // started.
    void startSequence() { kv_recognition_context_start_new_frame_sequence(context_); }

    // Only the pointer is passed on, so the frame must hold the full kWidth * kHeight bytes the
    // description promises; the vector's own size is not looked at here.
    KvProcessFrameResult process(const std::vector<uint8_t>& frame) {
        return kv_recognition_context_process_frame(context_, description_, frame.data());
    }

    struct Code {
        std::string text;
        KvQuadrilateral location;
    };

    // The codes read in up to frameCount showings of the frame.
    std::vector<Code> read(const std::vector<uint8_t>& frame, int frameCount) {
        // Clearing the session and starting a new sequence keep the codes of an earlier call from
        // being counted for this frame.
        KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
        kv_barcode_scanner_session_clear(session);
        kv_recognition_context_start_new_frame_sequence(context_);
        std::vector<Code> found;
        // Stops after the first showing that yields a code, so frameCount is the number of
        // attempts, not of frames processed. If none succeeds, the result is empty.
        for (int i = 0; i < frameCount && found.empty(); ++i) {
            process(frame);
            KvOpaqueBarcodeArray* codes = kv_barcode_scanner_session_get_all_recognized_codes(session);
            for (uint32_t k = 0; k < kv_barcode_array_get_size(codes); ++k) {
                const KvOpaqueBarcode* code = kv_barcode_array_get_item_at(codes, k);
                const KvByteArray data = kv_barcode_get_data(code);
                // The bytes are copied with their explicit length, so the text outlives the array
                // released below and may contain zero bytes.
                found.push_back({std::string(reinterpret_cast<const char*>(data.data), data.size),
                                 kv_barcode_get_location(code)});
            }
            kv_barcode_array_release(codes);
        }
        kv_recognition_context_end_frame_sequence(context_);
        return found;
    }

private:
    KvOpaqueRecognitionContext* context_ = nullptr;
    KvOpaqueBarcodeScannerSettings* settings_ = nullptr;
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
    KvOpaqueImageDescription* description_ = nullptr;
};

// Centres the symbol in the frame at (640, 360) and turns it by angle degrees. It does not check
// that the symbol fits; the caller has to choose moduleSize for that.
std::vector<uint8_t> qrFrame(int version, float moduleSize, float angle) {
    const auto modules = twodtest::zintMatrix("-b 58 --vers=" + std::to_string(version) + " -d 'Benchmark frame'");
    return grayFrame(*qrframes::renderSymbol(*modules, kWidth, kHeight, {640, 360, moduleSize, angle, 0}));
}

// One frame with one QR code through kv_recognition_context_process_frame,
// localization included.
void BM_ProcessFrameWithQrCode(benchmark::State& state) {
    const int version = int(state.range(0));
    QrScanning scanning;
    // Version 20 has 17 + 4 * 20 = 97 modules. With a margin of 4 modules on each side and a turn
    // of 20 degrees it spans about 538 pixels at 4 pixels per module, but about 807 at 6, more
    // than the frame's 720 rows. Version 4, with 33 modules, has room at 6.
    const auto frame = qrFrame(version, version >= 20 ? 4 : 6, 20);
    // Runs outside the timed loop and allows ten showings, so work done only on the first frames
    // is not part of the measured time.
    if (scanning.read(frame, 10).empty()) {
        state.SkipWithError("the code is not read");
        return;
    }
    // The read above has ended its sequence; the timed frames all belong to this new one.
    scanning.startSequence();
    for (auto _ : state) {
        const KvProcessFrameResult result = scanning.process(frame);
        if (result.status != KV_CONTEXT_STATUS_SUCCESS) {
            state.SkipWithError("the frame is refused");
            return;
        }
    }
}
BENCHMARK(BM_ProcessFrameWithQrCode)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

// Detection and decoding alone on the whole binarized frame: the QR share of a
// 2D location's work, at its largest.
void BM_QrReaderOnBinarizedFrame(benchmark::State& state) {
    const int version = int(state.range(0));
    const auto modules = twodtest::zintMatrix("-b 58 --vers=" + std::to_string(version) + " -d 'Benchmark frame'");
    const auto frame =
        qrframes::renderSymbol(*modules, kWidth, kHeight, {640, 360, version >= 20 ? 4.0f : 6.0f, 20, 0});
    zxing::qrcode::QRCodeReader reader(zxing::qrcode::detectQrSymbol);
    // An unread symbol would time an early exit instead of detection and decoding, so it stops the
    // benchmark here.
    if (!reader.decode(*frame)) {
        state.SkipWithError("the code is not read");
        return;
    }
    // DoNotOptimize keeps the otherwise unused result, and with it the decoding, from being
    // optimized away.
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.decode(*frame));
}
BENCHMARK(BM_QrReaderOnBinarizedFrame)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The share of codes read through the C interface, with the encoder's text and
// all four corners within a module, per version band, angle and module size,
// beside what zbarimg and ZXingReader read on the same frames. Runs only with
// KV_QR_MEASURE set: it takes a few minutes.
struct MeasureCase {
    int version;
    float moduleSize;
    float angle;
    float tilt;
};

// Returns what the command writes to standard output, without trailing line ends, so that it can
// be compared with the expected text by ==. If the pipe cannot be opened the result is empty,
// which the callers count as a code not read.
std::string runTool(const std::string& command) {
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    for (int c; pipe && (c = std::fgetc(pipe.get())) != EOF;)
        output += char(c);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

// Writes a binary PGM: a text header with width, height and the largest gray value, then one byte
// per pixel, which is just how the frame is stored.
void writePgm(const std::vector<uint8_t>& frame, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fprintf(file, "P5\n%u %u\n255\n", kWidth, kHeight);
    std::fwrite(frame.data(), 1, frame.size(), file);
    std::fclose(file);
}

// Projects the symbol's four corners into the image with the placement it was drawn with, and asks
// for a reported corner near each. The order of the reported corners does not matter, so a symbol
// turned by 90 degrees needs no special handling.
bool cornersWithinAModule(const KvQuadrilateral& location, const zxing::BitMatrix& modules,
                          const qrframes::Placement& at) {
    const KvPoint corners[] = {location.top_left, location.top_right, location.bottom_right, location.bottom_left};
    const float d = float(modules.getWidth());
    const KbVector2<float> drawn[] = {{0, 0}, {d, 0}, {d, d}, {0, d}};
    for (const auto& symbolCorner : drawn) {
        const KbVector2<float> p = qrframes::imagePoint(modules, at, symbolCorner.x, symbolCorner.y);
        bool near = false;
        for (const auto& c : corners) {
            const float dx = float(c.x) - p.x;
            const float dy = float(c.y) - p.y;
            // Compares squared distances, which saves the root. With 4 pixel modules an offset of
            // (2, 3) passes, 13 <= 16, and one of (3, 3) fails, 18 > 16.
            near = near || dx * dx + dy * dy <= at.moduleSize * at.moduleSize;
        }
        if (!near)
            return false;
    }
    return true;
}

void BM_QrReadShares(benchmark::State& state) {
    const int bands[][2] = {{1, 5}, {6, 10}, {11, 20}, {21, 30}, {31, 40}};
    const float angles[] = {0, 30, 45, 90};
    QrScanning scanning;
    const std::string pgm = kbTemporaryDirectory() + "/qr_measure.pgm";
    for (auto _ : state) {
        std::printf("band     px angle  frames  kv     zbar   zxing\n");
        for (const auto& band : bands) {
            for (int moduleSize = 2; moduleSize <= 8; ++moduleSize) {
                for (const float angle : angles) {
                    int frames = 0, kv = 0, zbar = 0, zxing = 0;
                    // Narrow bands step by 2 and wide ones by 3, so that both ends are included:
                    // 1, 3, 5 for the first band and 11, 14, 17, 20 for the third.
                    for (int version = band[0]; version <= band[1]; version += band[1] - band[0] > 5 ? 3 : 2) {
                        const std::string text = "Measured v" + std::to_string(version);
                        const auto modules = twodtest::zintMatrix("-b 58 --vers=" + std::to_string(version) + " -d '" +
                                                                 text + "'");
                        const float radians = angle * 3.14159265f / 180;
                        // The side of the upright box around the turned symbol, with 4 modules of
                        // quiet zone on each side. Version 20 at 5 pixels gives 105 * 5 = 525 at 0
                        // degrees, which fits, and about 742 at 45 degrees, which is left out.
                        const float extent = float(modules->getWidth() + 8) * float(moduleSize) *
                                             (std::abs(std::cos(radians)) + std::abs(std::sin(radians)));
                        if (extent > float(kHeight))
                            continue;
                        const qrframes::Placement at{640, 360, float(moduleSize), angle, 0};
                        const auto frame = grayFrame(*qrframes::renderSymbol(*modules, kWidth, kHeight, at));
                        ++frames;
                        for (const auto& code : scanning.read(frame, 3))
                            if (code.text == text && cornersWithinAModule(code.location, *modules, at)) {
                                // Counts the frame once, even if several reported codes match;
                                // otherwise the share could exceed 100 percent.
                                ++kv;
                                break;
                            }
                        writePgm(frame, pgm);
                        // The comparison is evaluated before the addition, so an exact match adds
                        // 1 and anything else adds 0.
                        zbar += runTool("zbarimg -q --raw '" + pgm + "' 2>/dev/null") == text;
                        zxing += runTool("ZXingReader -format QRCode -bytes '" + pgm + "' 2>/dev/null") == text;
                    }
                    // Avoids dividing by zero where no version of the band fits. For versions 31
                    // to 40 this happens from 5 pixels on, since version 31 already needs 149 * 5
                    // = 745 rows.
                    if (frames == 0)
                        continue;
                    std::printf("%2d-%-2d   %2d  %5.0f  %6d  %5.1f  %5.1f  %5.1f\n", band[0], band[1], moduleSize,
                                double(angle), frames, 100.0 * kv / frames, 100.0 * zbar / frames,
                                100.0 * zxing / frames);
                    std::fflush(stdout);
                }
            }
        }
    }
}

// Damaged finders, mild perspective and Micro QR, through the C interface
// and the two other readers.
void BM_QrReadSharesSpecialCases(benchmark::State& state) {
    QrScanning scanning;
    const std::string pgm = kbTemporaryDirectory() + "/qr_measure.pgm";
    struct Tally {
        int frames = 0, kv = 0, zbar = 0, zxing = 0;
    };
    // Shows one drawn symbol to the three readers and adds the outcome to the tally. A read by the
    // C interface also needs the right corners, whereas the tools are judged by their text alone.
    const auto measure = [&](const zxing::BitMatrix& modules, const std::string& text, const qrframes::Placement& at,
                             Tally& tally) {
        const auto frame = grayFrame(*qrframes::renderSymbol(modules, kWidth, kHeight, at));
        ++tally.frames;
        for (const auto& code : scanning.read(frame, 3))
            if (code.text == text && cornersWithinAModule(code.location, modules, at)) {
                ++tally.kv;
                break;
            }
        writePgm(frame, pgm);
        tally.zbar += runTool("zbarimg -q --raw '" + pgm + "' 2>/dev/null") == text;
        tally.zxing += runTool("ZXingReader -format QRCode,MicroQRCode -bytes '" + pgm + "' 2>/dev/null") == text;
    };
    // Divides by the frame count, so a tally needs at least one measured frame; version 1 fits at
    // each angle and provides it.
    const auto report = [](const char* name, const Tally& t) {
        std::printf("%-34s %4d  %5.1f  %5.1f  %5.1f\n", name, t.frames, 100.0 * t.kv / t.frames,
                    100.0 * t.zbar / t.frames, 100.0 * t.zxing / t.frames);
        std::fflush(stdout);
    };
    for (auto _ : state) {
        std::printf("case                               frames  kv     zbar   zxing\n");
        Tally oneFinder, twoFinders, tilted;
        for (int version = 1; version <= 40; version += 3) {
            const std::string text = "Damaged v" + std::to_string(version);
            const float moduleSize = version <= 20 ? 4 : 3;
            for (const float angle : {0.f, 30.f, 45.f, 90.f}) {
                const float radians = angle * 3.14159265f / 180;
                const auto clean = twodtest::zintMatrix("-b 58 --vers=" + std::to_string(version) + " -d '" + text + "'");
                const int d = clean->getWidth();
                if (float(d + 8) * moduleSize * (std::abs(std::cos(radians)) + std::abs(std::sin(radians))) > kHeight)
                    continue;
                const qrframes::Placement at{640, 360, moduleSize, angle, 0};
                // Each finder in turn loses its centre, so that only its ring is left.
                for (int finder = 0; finder < 3; ++finder) {
                    // Painting changes the matrix, so each case starts from its own copy and clean
                    // stays whole for the cases that follow.
                    auto painted = clean->clone();
                    // A finder is 7 modules wide with a 3 x 3 centre that begins 2 modules in. At
                    // the far side it begins at d - 7 + 2 = d - 5, which is 16 for the 21 modules
                    // of version 1.
                    qrframes::paintWhite(*painted, finder == 1 ? d - 5 : 2, finder == 2 ? d - 5 : 2, 3);
                    measure(*painted, text, at, oneFinder);
                }
                // The loop steps by 3, so only versions 1 and 4 get here: 2 versions, 4 angles and
                // 3 choices of the kept finder make 24 frames.
                if (version <= 6)
                    for (int kept = 0; kept < 3; ++kept) {
                        auto painted = clean->clone();
                        for (int finder = 0; finder < 3; ++finder)
                            if (finder != kept)
                                qrframes::paintWhite(*painted, finder == 1 ? d - 5 : 2, finder == 2 ? d - 5 : 2, 3);
                        measure(*painted, text, at, twoFinders);
                    }
                for (const float tilt : {-0.1f, 0.1f})
                    measure(*clean, text, {640, 360, moduleSize, angle, tilt}, tilted);
            }
        }
        report("one finder painted out, v1-40", oneFinder);
        report("two finders painted out, v1-6", twoFinders);
        report("perspective tilt 0.1, v1-40", tilted);
        for (int version = 1; version <= 4; ++version) {
            Tally micro;
            // Five digits are the most that M1 holds, and it takes digits only, so the same text
            // serves all four versions.
            const auto modules = twodtest::zintMatrix("-b 97 --vers=" + std::to_string(version) + " -d 12345");
            for (const float moduleSize : {3.f, 4.f, 6.f})
                for (const float angle : {0.f, 30.f, 45.f, 90.f})
                    measure(*modules, "12345", {640, 360, moduleSize, angle, 0}, micro);
            const std::string name = "Micro QR M" + std::to_string(version) + ", 3-6 px";
            report(name.c_str(), micro);
        }
    }
}

// Registration happens while this constant is initialized, before main runs. Only the presence of
// the variable is tested, and without it the && stops before RegisterBenchmark. One iteration is
// enough, since each pass prints the whole table.
const bool specialCasesRegistered =
    std::getenv("KV_QR_MEASURE") != nullptr &&
    benchmark::RegisterBenchmark("BM_QrReadSharesSpecialCases", BM_QrReadSharesSpecialCases)->Iterations(1);

const bool measureRegistered = std::getenv("KV_QR_MEASURE") != nullptr &&
                               benchmark::RegisterBenchmark("BM_QrReadShares", BM_QrReadShares)->Iterations(1);

}  // namespace
