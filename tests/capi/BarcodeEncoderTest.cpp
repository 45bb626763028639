/*
 * Checks the barcode encoder from settings to pixels and then reads its images back. Picture takes
 * over what kv_barcode_encoder_create_image hands out, and a refused input shows as a width of 0.
 * The layout tests count rows and columns, a table of bad inputs must give no image, and one set
 * of samples goes both to zbarimg as a PNG file and to the library's own scanner as frames. The
 * reading tests are skipped where their reader is not installed.
 */
#include "ScanningFixture.h"
#include "Zbarimg.h"

#include "korvane/kv_interface.h"

#include "base/KbImageDescription.h"
#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "base/TemporaryDirectory.h"
#include "capi/KvEngineTestEntries.h"
#include "capi/KvHandles.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcEngineComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// An encoder released with the test.
class Encoder {
public:
    explicit Encoder(KvSymbology symbology, int32_t option = 0)
        : encoder_(kv_barcode_encoder_new_with_symbology(symbology, option)) {}
    ~Encoder() { kv_barcode_encoder_release(encoder_); }
    // Copies would share one handle and release it twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    KvOpaqueBarcodeEncoder* get() const { return encoder_; }

private:
    KvOpaqueBarcodeEncoder* encoder_;
};

// The pixels of an encoded image as rows, freeing what the interface handed out.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;

    // Takes ownership of the image: the pixels are copied first, then the buffer and the
    // description are given back. A null image leaves width and height at 0, which the tests use
    // as the sign of a refusal.
    explicit Picture(KvEncodedImage image) {
        if (image.data == nullptr)
            return;
        width = kv_image_description_get_width(image.description);
        height = kv_image_description_get_height(image.description);
        EXPECT_EQ(kv_image_description_get_layout(image.description), KV_IMAGE_LAYOUT_GRAY_8U);
        // Rows follow one another without padding, which row() relies on when it finds row y at y
        // * width.
        EXPECT_EQ(kv_image_description_get_memory_size(image.description), width * height);
        EXPECT_EQ(kvObject(image.description)->referenceCount(), 1);
        pixels.assign(image.data, image.data + width * height);
        kv_free(image.data);
        kv_image_description_release(image.description);
    }

    std::vector<uint8_t> row(uint32_t y) const {
        return {pixels.begin() + y * width, pixels.begin() + (y + 1) * width};
    }
    bool rowIsWhite(uint32_t y) const {
        const std::vector<uint8_t> r = row(y);
        return std::all_of(r.begin(), r.end(), [](uint8_t p) { return p == 255; });
    }
};

Picture draw(KvOpaqueBarcodeEncoder* encoder, const char* text) {
    return Picture(kv_barcode_encoder_create_image(encoder, text));
}

constexpr const char* kEan13 = "5901234123457";

}  // namespace

TEST(BarcodeEncoder, DefaultsFrameTheBarsWithMarginsAndQuietZones) {
    const Encoder encoder(KV_SYMBOLOGY_EAN13);
    const Picture picture = draw(encoder.get(), kEan13);
    // The 95 modules of an EAN-13 code plus 10 white columns on either side, at one pixel per
    // module; the height is 5 rows of margin, 10 of bars and 5 of margin.
    ASSERT_EQ(picture.width, 115u);
    ASSERT_EQ(picture.height, 20u);
    for (const uint32_t y : {0u, 4u, 15u, 19u})
        EXPECT_TRUE(picture.rowIsWhite(y)) << y;
    const std::vector<uint8_t> bars = picture.row(5);
    for (uint32_t y = 6; y < 15; ++y)
        EXPECT_EQ(picture.row(y), bars) << y;
    EXPECT_TRUE(std::all_of(bars.begin(), bars.begin() + 10, [](uint8_t p) { return p == 255; }));
    EXPECT_TRUE(std::all_of(bars.end() - 10, bars.end(), [](uint8_t p) { return p == 255; }));
    // The outer guard bars: the first column after the left quiet zone, and 115 - 10 - 1 = 104,
    // the last one before the right quiet zone.
    EXPECT_EQ(bars[10], 0);
    EXPECT_EQ(bars[104], 0);
}

TEST(BarcodeEncoder, TheUnitSizeScalesModulesMarginsAndHeight) {
    const Encoder encoder(KV_SYMBOLOGY_EAN13);
    kv_barcode_encoder_set_unit_size(encoder.get(), 2);
    const Picture picture = draw(encoder.get(), kEan13);
    // Twice 115 by 20, so the margins grow with the unit too: 10 white rows, 20 rows of bars from
    // 10 to 29, and 10 white rows.
    ASSERT_EQ(picture.width, 230u);
    ASSERT_EQ(picture.height, 40u);
    EXPECT_TRUE(picture.rowIsWhite(9));
    EXPECT_FALSE(picture.rowIsWhite(10));
    EXPECT_FALSE(picture.rowIsWhite(29));
    EXPECT_TRUE(picture.rowIsWhite(30));
}

TEST(BarcodeEncoder, BlurGraysTheEdgesButNotTheOuterQuietZone) {
    const Encoder encoder(KV_SYMBOLOGY_EAN13);
    kv_barcode_encoder_set_blur_kernel_index_1d(encoder.get(), 1);
    const Picture picture = draw(encoder.get(), kEan13);
    // Blurring must leave the size alone, 115 by 20 as without it, and the outermost columns stay
    // white although the edges between bars and spaces turn gray.
    ASSERT_EQ(picture.width, 115u);
    ASSERT_EQ(picture.height, 20u);
    const std::vector<uint8_t> bars = picture.row(10);
    EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [](uint8_t p) { return p > 0 && p < 255; }));
    EXPECT_EQ(bars.front(), 255);
    EXPECT_EQ(bars.back(), 255);
}

TEST(BarcodeEncoder, MarginsOfZeroPutBarsAtTheEdges) {
    const Encoder encoder(KV_SYMBOLOGY_EAN13);
    kv_barcode_encoder_set_margin(encoder.get(), 0, 0, 0, 0);
    kv_barcode_encoder_set_height(encoder.get(), 3);
    const Picture picture = draw(encoder.get(), kEan13);
    // Without quiet zones just the 95 modules remain, and the guard bars put black in the first
    // and the last pixel.
    ASSERT_EQ(picture.width, 95u);
    ASSERT_EQ(picture.height, 3u);
    EXPECT_EQ(picture.pixels.front(), 0);
    EXPECT_EQ(picture.pixels.back(), 0);
}

TEST(BarcodeEncoder, OnlyTheEightLinearSymbologiesHaveEncoders) {
    for (const KvSymbology symbology : {KV_SYMBOLOGY_EAN13, KV_SYMBOLOGY_UPCA, KV_SYMBOLOGY_EAN8, KV_SYMBOLOGY_UPCE,
                                        KV_SYMBOLOGY_CODE128, KV_SYMBOLOGY_CODE39, KV_SYMBOLOGY_CODE93,
                                        KV_SYMBOLOGY_INTERLEAVED_2_OF_5}) {
        const Encoder encoder(symbology);
        EXPECT_NE(encoder.get(), nullptr) << symbology;
    }
    for (const KvSymbology symbology : {KvSymbology{KV_SYMBOLOGY_QR}, KvSymbology{KV_SYMBOLOGY_MSI_PLESSEY}, KvSymbology{KV_SYMBOLOGY_CODABAR}, 0u, 0x3u})
        EXPECT_EQ(kv_barcode_encoder_new_with_symbology(symbology, 0), nullptr) << symbology;
}

TEST(BarcodeEncoder, TheCode128OptionChoosesTheCodeSet) {
    const Encoder setB(KV_SYMBOLOGY_CODE128, 1);
    EXPECT_GT(draw(setB.get(), "Hello").width, 0u);
    // With this option the encoder takes digits in pairs: six digits are drawn, while five digits
    // and letters are refused.
    const Encoder other(KV_SYMBOLOGY_CODE128, 7);
    EXPECT_GT(draw(other.get(), "123456").width, 0u);
    EXPECT_EQ(draw(other.get(), "12345").width, 0u);
    EXPECT_EQ(draw(other.get(), "Hello").width, 0u);
}

namespace {

// An input that must give no image. configure runs on the new encoder before anything is drawn,
// and what identifies the row when an expectation fails.
struct Refusal {
    const char* what;
    KvSymbology symbology;
    int32_t option;
    const char* text;
    void (*configure)(KvOpaqueBarcodeEncoder*);
};

void keep(KvOpaqueBarcodeEncoder*) {}

// The wrong check digit differs from kEan13 in the last place: 590123412345 has the weighted sum
// 17 + 3 * 22 = 83, so 7 is needed to reach 90 and 8 is refused. Bad settings are handed to the
// setters, but the refusal is looked for in the result of kv_barcode_encoder_create_image.
const Refusal kRefusals[] = {
    {"no text", KV_SYMBOLOGY_EAN13, 0, nullptr, keep},
    {"an empty text", KV_SYMBOLOGY_CODE39, 0, "", keep},
    {"twelve digits for EAN-13", KV_SYMBOLOGY_EAN13, 0, "590123412345", keep},
    {"a wrong check digit", KV_SYMBOLOGY_EAN13, 0, "5901234123458", keep},
    {"letters for ITF", KV_SYMBOLOGY_INTERLEAVED_2_OF_5, 0, "12AB", keep},
    {"an odd digit count for ITF", KV_SYMBOLOGY_INTERLEAVED_2_OF_5, 0, "12345", keep},
    {"lower case for Code 39", KV_SYMBOLOGY_CODE39, 0, "code", keep},
    {"a byte above 127 in code set B", KV_SYMBOLOGY_CODE128, 1, "caf\xE9", keep},
    {"a byte above 127 in code set A", KV_SYMBOLOGY_CODE128, 0, "CAF\xC9", keep},
    {"a byte above 127 for Code 39", KV_SYMBOLOGY_CODE39, 0, "A\xC4", keep},
    {"a byte above 127 for Code 93", KV_SYMBOLOGY_CODE93, 0, "A\xFF", keep},
    {"an odd unit for Code 39", KV_SYMBOLOGY_CODE39, 0, "CODE", [](KvOpaqueBarcodeEncoder* e) {
         kv_barcode_encoder_set_unit_size(e, 3);
     }},
    {"a blur index above 5", KV_SYMBOLOGY_EAN13, 0, kEan13, [](KvOpaqueBarcodeEncoder* e) {
         kv_barcode_encoder_set_blur_kernel_index_1d(e, 6);
     }},
    {"a negative left quiet zone", KV_SYMBOLOGY_EAN13, 0, kEan13, [](KvOpaqueBarcodeEncoder* e) {
         kv_barcode_encoder_set_margin(e, -1, 10, 5, 5);
     }},
    {"a negative right quiet zone", KV_SYMBOLOGY_EAN8, 0, "40063812", [](KvOpaqueBarcodeEncoder* e) {
         // Left and right cancel out here, 10 - 10 = 0, so a check on the total width would not
         // notice; either side has to be looked at alone.
         kv_barcode_encoder_set_margin(e, 10, -10, 5, 5);
     }},
    {"a negative top margin", KV_SYMBOLOGY_EAN13, 0, kEan13, [](KvOpaqueBarcodeEncoder* e) {
         kv_barcode_encoder_set_margin(e, 10, 10, -5, 5);
     }},
    {"a negative bottom margin", KV_SYMBOLOGY_EAN13, 0, kEan13, [](KvOpaqueBarcodeEncoder* e) {
         kv_barcode_encoder_set_margin(e, 10, 10, 5, -1);
     }},
    {"a negative height", KV_SYMBOLOGY_EAN13, 0, kEan13, [](KvOpaqueBarcodeEncoder* e) {
         kv_barcode_encoder_set_height(e, -10);
     }},
    {"a height of zero", KV_SYMBOLOGY_EAN13, 0, kEan13, [](KvOpaqueBarcodeEncoder* e) {
         kv_barcode_encoder_set_height(e, 0);
     }},
    {"a negative unit", KV_SYMBOLOGY_CODE128, 1, "Hello", [](KvOpaqueBarcodeEncoder* e) {
         // Scaling both width and height by a negative unit gives a positive area, so the sign of
         // the unit has to be checked by itself.
         kv_barcode_encoder_set_unit_size(e, -2);
     }},
    {"a unit of zero", KV_SYMBOLOGY_UPCE, 0, "01234565", [](KvOpaqueBarcodeEncoder* e) {
         kv_barcode_encoder_set_unit_size(e, 0);
     }},
    {"an image beyond any memory", KV_SYMBOLOGY_EAN13, 0, kEan13, [](KvOpaqueBarcodeEncoder* e) {
         // 115 columns times 2^20 is about 120 million, and the bars alone would be 2^30 * 2^20 =
         // 2^50 rows high, so the number of pixels is far beyond 64 bits.
         kv_barcode_encoder_set_unit_size(e, 1 << 20);
         kv_barcode_encoder_set_height(e, 1 << 30);
     }},
};

}  // namespace

TEST(BarcodeEncoder, InputThatCannotBeDrawnGivesNoImage) {
    for (const Refusal& refusal : kRefusals) {
        const Encoder encoder(refusal.symbology, refusal.option);
        refusal.configure(encoder.get());
        // Called directly and not through draw(), because Picture stops at null data and would not
        // look at the description.
        const KvEncodedImage image = kv_barcode_encoder_create_image(encoder.get(), refusal.text);
        EXPECT_EQ(image.data, nullptr) << refusal.what;
        EXPECT_EQ(image.description, nullptr) << refusal.what;
    }
}

TEST(BarcodeEncoder, AnEncoderDrawsAgainAfterARefusal) {
    const Encoder encoder(KV_SYMBOLOGY_EAN13);
    EXPECT_EQ(draw(encoder.get(), "123").width, 0u);
    EXPECT_EQ(draw(encoder.get(), kEan13).width, 115u);
}

namespace {

struct Sample {
    KvSymbology symbology;
    int32_t option;
    const char* text;
    // As zbar reports it: UPC-A and UPC-E in their 13-digit EAN-13 form.
    const char* zbarText;
};

// Code 128 needs option 1 for its lower-case letters. The UPC-E text 01234565 expands by the digit
// before its check digit, a 6: 12345 is kept, 0000 and 6 follow, giving 012345000065 with the
// check digit, and the 13-digit form adds one more leading 0.
constexpr std::array<Sample, 8> kSamples = {{
    {KV_SYMBOLOGY_EAN13, 0, "5901234123457", "5901234123457"},
    {KV_SYMBOLOGY_UPCA, 0, "0036000291452", "0036000291452"},
    {KV_SYMBOLOGY_EAN8, 0, "96385074", "96385074"},
    {KV_SYMBOLOGY_UPCE, 0, "01234565", "0012345000065"},
    {KV_SYMBOLOGY_CODE128, 1, "Korvane-128", "Korvane-128"},
    {KV_SYMBOLOGY_CODE39, 0, "KV-39 TEST", "KV-39 TEST"},
    {KV_SYMBOLOGY_CODE93, 0, "KV93", "KV93"},
    {KV_SYMBOLOGY_INTERLEAVED_2_OF_5, 0, "00123456789012", "00123456789012"},
}};

// The image of a sample at two pixels per module.
Picture drawSample(const Sample& sample) {
    const Encoder encoder(sample.symbology, sample.option);
    kv_barcode_encoder_set_unit_size(encoder.get(), 2);
    return draw(encoder.get(), sample.text);
}

}  // namespace

TEST(BarcodeEncoder, ZbarReadsTheImages) {
    if (!hasZbarimg())
        GTEST_SKIP() << "zbarimg is not installed (Debian package zbar-tools)";
    const TemporaryDirectory directory;
    for (const Sample& sample : kSamples) {
        Picture picture = drawSample(sample);
        ASSERT_GT(picture.width, 0u) << sample.text;
        const KbImageGray8U image(picture.pixels.data(), static_cast<int>(picture.width),
                                  static_cast<int>(picture.height), false);
        const std::string path = directory.path() + "/code.png";
        ASSERT_TRUE(kbWriteGrayPng(image, path));
        EXPECT_EQ(readWithZbarimg(path), sample.zbarText);
    }
}

namespace {

// What the scanner reports for a sample, through the scanning interface alone.
class OwnReader : public ScanningFixture, public ::testing::Test {
protected:
    // The settings are completed before the scanner is made from them, which is why scanner_
    // starts as null and is set here. context_ comes from the base class ScanningFixture, so it
    // exists before this body runs and outlives the releases in the destructor.
    OwnReader() {
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, -1);
        for (uint32_t i = 0; i < KV_ALL_SYMBOLOGIES_COUNT; ++i)
            kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_ALL_SYMBOLOGIES[i], 1);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
    }
    ~OwnReader() override {
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
    }

    // A 640 x 480 frame with the picture centred horizontally, its top at the given row.
    static std::vector<uint8_t> frameWith(const Picture& picture, uint32_t top) {
        std::vector<uint8_t> frame(640 * 480, 255);
        const uint32_t left = (640 - picture.width) / 2;
        for (uint32_t y = 0; y < picture.height; ++y)
            std::copy_n(picture.pixels.begin() + y * picture.width, picture.width,
                        frame.begin() + (top + y) * 640 + left);
        return frame;
    }

    // The codes the session found in three showings of the frame.
    std::vector<std::pair<KvSymbology, std::string>> read(const std::vector<uint8_t>& frame,
                                                          const std::vector<std::shared_ptr<BcBarcodeLocation>>& at = {}) {
        KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
        // Without this, codes of an earlier read could still be in the session, since a test reads
        // several frames with one scanner.
        kv_barcode_scanner_session_clear(session);
        kv_recognition_context_start_new_frame_sequence(context_);
        for (int i = 0; i < 3; ++i)
            at.empty() ? process(gray(640, 480), frame)
                       : kv_recognition_context_process_frame_with_locations(context_, gray(640, 480), frame.data(), at);
        kv_recognition_context_end_frame_sequence(context_);
        std::vector<std::pair<KvSymbology, std::string>> codes;
        KvOpaqueBarcodeArray* found = kv_barcode_scanner_session_get_all_recognized_codes(session);
        for (uint32_t i = 0; i < kv_barcode_array_get_size(found); ++i) {
            const KvOpaqueBarcode* code = kv_barcode_array_get_item_at(found, i);
            const KvByteArray data = kv_barcode_get_data(code);
            // The bytes are copied with their length before the array is released, so the result
            // holds no pointer into it.
            codes.emplace_back(kv_barcode_get_symbology(code),
                               std::string(reinterpret_cast<const char*>(data.data), data.size));
        }
        kv_barcode_array_release(found);
        return codes;
    }

    KvOpaqueBarcodeScannerSettings* settings_ = kv_barcode_scanner_settings_new();
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
};

}  // namespace

TEST_F(OwnReader, ReadsTheImagesThroughTheInterface) {
    if (!BcEngineComponents::installed().sharp1dReader)
        GTEST_SKIP() << "no 1D reader is installed";
    for (const Sample& sample : kSamples) {
        const Picture picture = drawSample(sample);
        const std::vector<std::pair<KvSymbology, std::string>> codes = read(frameWith(picture, 240 - picture.height / 2));
        ASSERT_EQ(codes.size(), 1u) << sample.text;
        EXPECT_EQ(codes[0].first, sample.symbology) << sample.text;
        EXPECT_EQ(codes[0].second, sample.text);
    }
}

TEST_F(OwnReader, CodesOutsideTheSearchedAreaAreReadAtTheLocationsGiven) {
    if (!BcEngineComponents::installed().sharp1dReader)
        GTEST_SKIP() << "no 1D reader is installed";
    const Picture ean13 = drawSample(kSamples[0]);
    const std::vector<uint8_t> frame = frameWith(ean13, 10);
    // The localizer finds codes anywhere in the searched area: leave the code's rows out of it.
    kv_barcode_scanner_settings_set_search_area(settings_, {0.0f, 0.5f, 1.0f, 0.5f});
    // The scanner was made from the settings in the constructor, so a later change has to be
    // applied to it.
    kv_barcode_scanner_apply_settings(scanner_, settings_);
    // The control: without a location the code, in rows 10 to 49 and thus above row 240, goes
    // unread, so the later result is due to the location.
    EXPECT_TRUE(read(frame).empty());
    const int left = (640 - static_cast<int>(ean13.width)) / 2;
    const int right = left + static_cast<int>(ean13.width);
    // In height the corners enclose the bars alone: the picture starts at row 10 and has 10 margin
    // rows, so the bars fill rows 20 to 39. Across, the box spans columns 205 to 435, quiet zones
    // included.
    const auto location = std::make_shared<BcBarcodeLocation>(
        std::vector<KbVector2<int>>{{left, 20}, {right, 20}, {right, 40}, {left, 40}});
    const std::vector<std::pair<KvSymbology, std::string>> codes = read(frame, {location});
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].second, kSamples[0].text);
    EXPECT_FALSE(kv_barcode_scanner_get_last_frame_result(scanner_).empty());
}
