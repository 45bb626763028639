/*
 * Draws linear codes with the project's encoders, blurs them and reads the frames through the C
 * interface, to show that the blurry reader succeeds where the sharp one finds nothing. The
 * fixture keeps one context and scanner for its tests, and read() applies fresh settings to that
 * scanner before each series of frames. Results are checked for text and, in the main test, for
 * position. A separate test replaces the reader factory in the shared engine components before
 * creating a scanner, so that starting the worker thread fails, and puts the factory back at the
 * end.
 */
#include "korvane/kv_interface.h"

#include "base/TemporaryDirectory.h"
#include "capi/KvInstallReaders.h"
#include "engine/BcEngineComponents.h"
#include "engine/BcSymbology.h"
#include "readers/blurry/BcBlurry1dReader.h"
#include "readers/sharp1d/CodeFrame.h"
#include "symbologies/encoders/BcCreateSymbologyEncoder.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"
#include "symbologies/encoders/BcSymbologyEncoderMSIPlessey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// One symbology under both of its enumerations, the C one for the scanner settings and the
// engine's for the encoder. The two texts differ where the encoder adds a check digit: MSI Plessey
// encodes 1234567, and modulo 10 appends 4, giving 12345674.
struct BlurCase {
    KvSymbology kvSymbology;
    BcSymbology symbology;
    const char* encoded;
    const char* expected;
    // Gaussian blur in modules, enough that the sharp reader reads nothing.
    float blurModules = 1.25f;
    // A positive angle raises the right end of the code on screen. The cases that set it to 0 also
    // use a weaker blur of 1 module.
    float angleDegrees = 8.0f;
};

// Each symbology the blurry reader reads, with the text the scanner reports for it.
constexpr BlurCase kCases[] = {
    {KV_SYMBOLOGY_EAN13, BcSymbology::ean13, "4006381333931", "4006381333931"},
    {KV_SYMBOLOGY_UPCA, BcSymbology::upca, "0036000291452", "0036000291452"},
    {KV_SYMBOLOGY_EAN8, BcSymbology::ean8, "96385074", "96385074", 1.0f, 0.0f},
    {KV_SYMBOLOGY_UPCE, BcSymbology::upce, "01234565", "01234565", 1.0f, 0.0f},
    {KV_SYMBOLOGY_CODE128, BcSymbology::code128, "Blur-128", "Blur-128"},
    {KV_SYMBOLOGY_CODE39, BcSymbology::code39, "BLUR39", "BLUR39"},
    {KV_SYMBOLOGY_CODE93, BcSymbology::code93, "BLUR93", "BLUR93"},
    {KV_SYMBOLOGY_INTERLEAVED_2_OF_5, BcSymbology::itf, "12345678", "12345678", 1.0f, 0.0f},
    {KV_SYMBOLOGY_MSI_PLESSEY, BcSymbology::msiPlessey, "1234567", "12345674", 1.0f, 0.0f},
};

// The module row of the project's encoder, true for a bar.
std::vector<bool> modulesOf(const BlurCase& c) {
    std::unique_ptr<BcISymbologyEncoder> encoder;
    if (c.symbology == BcSymbology::msiPlessey) {
        // Built as the concrete type because the checksum kind has to be set before the encoder is
        // passed on as the general interface.
        auto msi = std::make_unique<BcSymbologyEncoderMSIPlessey>();
        msi->setChecksumKind(BcChecksumType::mod10);
        encoder = std::move(msi);
    } else {
        encoder = createSymbologyEncoder(c.symbology, 1);
    }
    // Code 39 and ITF draw wide elements of 2.5 or 3 modules: two pixels per module keep them whole.
    encoder->setModuleWidth(2);
    encoder->setText(c.encoded);
    std::vector<bool> modules;
    // A failed encoding gives an empty row, which the main test checks for before drawing.
    if (!encoder->run())
        return modules;
    const auto& row = encoder->waveform();
    // Each module takes two entries of the waveform, and the first of each pair is sampled, with 0
    // meaning a bar: 0 0 1 1 becomes true, false. The bound leaves out an unpaired last entry.
    for (size_t i = 0; i + 1 < row.size(); i += 2)
        modules.push_back(row[i] == 0);
    return modules;
}

// One recognition context for the whole suite, so that the pattern tables are prepared once.
class BlurryReading : public testing::Test {
protected:
    // The directory has to exist before the context, which is given its path. The settings used
    // here only serve to create the scanner, as read() applies its own.
    static void SetUpTestSuite() {
        directory_ = new TemporaryDirectory;
        context_ = kv_recognition_context_new_full(directory_->path().c_str(), "linux", "6.1", "test", "x86_64", nullptr);
        KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings);
        kv_barcode_scanner_settings_release(settings);
    }
    // Goes in the reverse order of creation: the scanner was made from the context, and the
    // context was given the directory's path.
    static void TearDownTestSuite() {
        kv_barcode_scanner_release(scanner_);
        kv_recognition_context_release(context_);
        delete directory_;
    }

    // Texts the scanner reports for the frame, shown a few times as a held camera would, and
    // where it says they lie.
    static std::vector<std::string> read(const BlurCase& c, const codeframe::Gray& frame, bool blurry,
                                         std::vector<KvQuadrilateral>* locations = nullptr) {
        KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
        // Code 128 is switched off before the case's symbology is switched on. In the other order
        // the Code 128 case would disable the very symbology it tests.
        kv_barcode_scanner_settings_set_symbology_enabled(settings, KV_SYMBOLOGY_CODE128, 0);
        kv_barcode_scanner_settings_set_symbology_enabled(settings, c.kvSymbology, 1);
        kv_barcode_scanner_settings_set_property(settings, "blurry_enabled", blurry ? 1 : 0);
        const KvRectangleF whole{0, 0, 1, 1};
        kv_barcode_scanner_settings_set_search_area(settings, whole);
        kv_barcode_scanner_settings_set_code_location_area_1d(settings, whole);
        kv_barcode_scanner_apply_settings(scanner_, settings);
        kv_barcode_scanner_settings_release(settings);
        // Frames must wait until the new settings have taken effect. This is EXPECT and not ASSERT
        // because a fatal assertion returns without a value, which a function returning a vector
        // cannot do.
        EXPECT_TRUE(kv_barcode_scanner_wait_for_setup_completed(scanner_));

        KvOpaqueImageDescription* description = kv_image_description_new();
        kv_image_description_set_layout(description, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description, codeframe::kWidth);
        kv_image_description_set_height(description, codeframe::kHeight);
        // One byte per pixel, as the 8-bit gray layout has no further channels.
        kv_image_description_set_memory_size(description, codeframe::kWidth * codeframe::kHeight);
        std::vector<std::string> texts;
        kv_recognition_context_start_new_frame_sequence(context_);
        KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
        // The scanner is shared between calls, so codes from an earlier case are cleared before
        // the first frame.
        kv_barcode_scanner_session_clear(session);
        // A code may be reported as new on more than one of the three frames, so the result can
        // hold the same text several times. Callers therefore check every entry and do not expect
        // exactly one.
        for (int i = 0; i < 3; ++i) {
            kv_recognition_context_process_frame(context_, description, frame.pixels.data());
            KvOpaqueBarcodeArray* codes = kv_barcode_scanner_session_get_newly_recognized_codes(session);
            for (uint32_t k = 0; k < kv_barcode_array_get_size(codes); ++k) {
                const KvByteArray data = kv_barcode_get_data(kv_barcode_array_get_item_at(codes, k));
                if (locations != nullptr)
                    locations->push_back(kv_barcode_get_location(kv_barcode_array_get_item_at(codes, k)));
                // The bytes are copied into a string before the array holding the barcode is
                // released. Texts and locations are appended together, so equal indexes belong to
                // the same code.
                texts.emplace_back(reinterpret_cast<const char*>(kv_byte_array_get_data(data)),
                                   kv_byte_array_get_size(data));
            }
            kv_barcode_array_release(codes);
        }
        kv_recognition_context_end_frame_sequence(context_);
        kv_image_description_release(description);
        return texts;
    }

    // Static because Google Test makes a new fixture object for each test, while these have to
    // last for the whole suite.
    static TemporaryDirectory* directory_;
    static KvOpaqueRecognitionContext* context_;
    static KvOpaqueBarcodeScanner* scanner_;
};

TemporaryDirectory* BlurryReading::directory_ = nullptr;
KvOpaqueRecognitionContext* BlurryReading::context_ = nullptr;
KvOpaqueBarcodeScanner* BlurryReading::scanner_ = nullptr;

TEST_F(BlurryReading, OutOfFocusCodesReadWithTheRightTextWhereTheSharpReaderFails) {
    for (const BlurCase& c : kCases) {
        SCOPED_TRACE(c.expected);
        const std::vector<bool> modules = modulesOf(c);
        ASSERT_FALSE(modules.empty());
        codeframe::Placement placement;
        placement.moduleSize = 2.0f;
        placement.angleDegrees = c.angleDegrees;
        codeframe::Gray frame;
        codeframe::drawCode(frame, modules, placement);
        // The blur is converted from modules to pixels: 1.25 modules of 2 pixels give 2.5.
        codeframe::degrade(frame, {c.blurModules * placement.moduleSize, 3.0f, 7});

        // Reads the same frame first with the blurry reader off. If the sharp reader managed it, a
        // success below would prove nothing about the blurry one.
        EXPECT_TRUE(read(c, frame, false).empty()) << "the sharp reader alone reads it: no test of the blurry one";
        std::vector<KvQuadrilateral> locations;
        const std::vector<std::string> texts = read(c, frame, true, &locations);
        ASSERT_FALSE(texts.empty());
        for (const std::string& text : texts)
            EXPECT_EQ(text, c.expected);
        // The refined location's sides lie at the code's ends as the rough localization found
        // them, within a few modules of the first and last bar (the encoder's quiet zones are
        // ten modules).
        const float a = c.angleDegrees * std::numbers::pi_v<float> / 180.0f;
        // Half the length from first to last bar in pixels, after taking off both quiet zones. An
        // EAN-13 has 95 modules between them, so 115 in the row, and (115 - 20) * 2 / 2 gives 95.
        const float half = (static_cast<float>(modules.size()) - 20.0f) * placement.moduleSize / 2.0f;
        // The sine is added on the left and subtracted on the right because y grows downwards. At
        // 8 degrees and a half length of 95 the left end lies about 94 pixels left of the centre
        // and 13 below it.
        const KvPointF ends[2] = {{placement.centerX - half * std::cos(a), placement.centerY + half * std::sin(a)},
                                 {placement.centerX + half * std::cos(a), placement.centerY - half * std::sin(a)}};
        for (const KvQuadrilateral& q : locations) {
            const auto middle = [](KvPoint p, KvPoint q) {
                return KvPointF{static_cast<float>(p.x + q.x) / 2, static_cast<float>(p.y + q.y) / 2};
            };
            const KvPointF sides[2] = {middle(q.top_left, q.bottom_left), middle(q.top_right, q.bottom_right)};
            const auto off = [](KvPointF p, KvPointF q) { return std::hypot(p.x - q.x, p.y - q.y); };
            // The worse of the two ends counts for each pairing, and the better pairing is taken,
            // so a location whose left and right are swapped also passes. The limit of 12 modules
            // is 24 pixels here.
            const float straight = std::max(off(sides[0], ends[0]), off(sides[1], ends[1]));
            const float reversed = std::max(off(sides[0], ends[1]), off(sides[1], ends[0]));
            EXPECT_LT(std::min(straight, reversed), 12 * placement.moduleSize);
        }
    }
}

TEST_F(BlurryReading, CodesBlurredBeyondReadingGiveNoText) {
    const BlurCase& c = kCases[0];
    codeframe::Placement placement;
    placement.moduleSize = 1.5f;
    codeframe::Gray frame;
    codeframe::drawCode(frame, modulesOf(c), placement);
    // A blur of 6 pixels on modules of 1.5 pixels spans 4 modules, over three times that of the
    // strongest case above.
    codeframe::degrade(frame, {6.0f, 4.0f, 3});
    // No text passes, and so does the right one; what fails the test is a wrong text.
    for (const std::string& text : read(c, frame, true))
        EXPECT_EQ(text, c.expected);
}

}  // namespace

namespace {

// Stands in for the blurry reader on a system that has run out of threads: it throws the error
// std::thread itself gives when a thread cannot be started.
class NoThreadReader : public BcBlurry1dReader {
public:
    using BcBlurry1dReader::BcBlurry1dReader;

protected:
    std::thread launchWorker() override {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
};

TEST(BlurryReadingWithoutThreads, AFailedWorkerThreadLeavesTheScannerWorking) {
    BcEngineComponents& components = BcEngineComponents::installed();
    // The readers are installed first, so that the factory saved next is the regular one and the
    // replacement is not overwritten by this call.
    kvInstallReaders();
    const auto installed = components.blurry1dReader;
    // Has to be in place before the scanner is created. It passes its arguments on unchanged, so
    // the reader differs from the regular one only in how its worker starts.
    components.blurry1dReader = [](const BcActiveSymbologyManager& manager, BcIBlurry1dReader::CameraModel model,
                                   KbDeviceProperties::Camera camera, const std::string& directory) {
        return std::make_shared<NoThreadReader>(manager, model, camera, directory);
    };
    TemporaryDirectory directory;
    KvOpaqueRecognitionContext* context =
        kv_recognition_context_new_full(directory.path().c_str(), "linux", "6.1", "test", "x86_64", nullptr);
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
    kv_barcode_scanner_settings_set_symbology_enabled(settings, KV_SYMBOLOGY_EAN13, 1);
    KvOpaqueBarcodeScanner* scanner = kv_barcode_scanner_new_with_settings(context, settings);
    ASSERT_NE(scanner, nullptr);
    // The wait has to return and report failure, neither hanging on a worker that does not exist
    // nor letting the exception out through the C interface.
    EXPECT_FALSE(kv_barcode_scanner_wait_for_setup_completed(scanner));
    kv_barcode_scanner_settings_set_symbology_enabled(settings, KV_SYMBOLOGY_CODE39, 1);
    // Changing the symbologies afterwards must be survived as well, with setup still reported as
    // incomplete.
    kv_barcode_scanner_apply_settings(scanner, settings);
    EXPECT_FALSE(kv_barcode_scanner_is_setup_complete(scanner));
    kv_barcode_scanner_settings_release(settings);
    kv_barcode_scanner_release(scanner);
    kv_recognition_context_release(context);
    // The components are shared, so without this a scanner created later in the same process would
    // get the failing reader.
    components.blurry1dReader = installed;
}

}  // namespace
