#include "ScanningFixture.h"

#include "korvane/kv_interface.h"

#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "tests/readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// 2D symbols that carry more than their data: ECI designators switching the character set within
// the symbol, structured-append headers, reader-initialisation flags; and Latin-1 text without
// any designator, in the symbologies' default set. Drawn by zint and read
// through the scanning interface as an application reads them: the text in UTF-8.
class DataFormsReading : public ScanningFixture, public ::testing::Test {
protected:
    ~DataFormsReading() override {
        if (scanner_)
            kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
    }

    void SetUp() override {
        if (!twodtest::zintAvailable())
            GTEST_SKIP() << "zint is not installed";
        for (const KvSymbology symbology : {KV_SYMBOLOGY_DATA_MATRIX, KV_SYMBOLOGY_AZTEC, KV_SYMBOLOGY_MAXICODE,
                                            KV_SYMBOLOGY_QR, KV_SYMBOLOGY_PDF417, KV_SYMBOLOGY_DOTCODE})
            kv_barcode_scanner_settings_set_symbology_enabled(settings_, symbology, 1);
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, 0);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
    }

    // zint's drawing with its quiet zones, in the middle of a white frame; three pixels per module
    // unless the arguments scale it otherwise.
    std::vector<uint8_t> frameOf(const std::string& arguments) {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("data-forms-" + std::to_string(getpid()) + ".png")).string();
        const std::string command = "zint --scale=3 " + arguments + " --quietzones -o '" + path + "' > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return {};
        const std::unique_ptr<KbImageGray8U> symbol = kbReadGrayPng(path);
        std::filesystem::remove(path);
        if (!symbol || symbol->width() > frameWidth || symbol->height() > frameHeight)
            return {};
        std::vector<uint8_t> frame(size_t(frameWidth) * frameHeight, 255);
        const int left = (frameWidth - symbol->width()) / 2;
        const int top = (frameHeight - symbol->height()) / 2;
        for (int y = 0; y < symbol->height(); ++y)
            for (int x = 0; x < symbol->width(); ++x)
                frame[size_t(top + y) * frameWidth + size_t(left + x)] = symbol->getPixel(x, y);
        return frame;
    }

    // The UTF-8 texts of the codes the frame gave; "<no UTF-8>" for one the interface could not
    // convert.
    std::vector<std::string> readUtf8(const std::vector<uint8_t>& frame) {
        KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
        kv_barcode_scanner_session_clear(session);
        kv_recognition_context_start_new_frame_sequence(context_);
        process(description_, frame);
        kv_recognition_context_end_frame_sequence(context_);
        std::vector<std::string> texts;
        KvOpaqueBarcodeArray* found = kv_barcode_scanner_session_get_all_recognized_codes(session);
        for (uint32_t i = 0; i < kv_barcode_array_get_size(found); ++i) {
            const KvByteArray utf8 = kv_barcode_convert_data_to_utf8(kv_barcode_array_get_item_at(found, i));
            texts.push_back(utf8.data != nullptr ? std::string(kv_byte_array_get_string(utf8), utf8.size)
                                                 : "<no UTF-8>");
            kv_byte_array_free(utf8);
        }
        kv_barcode_array_release(found);
        return texts;
    }

    static constexpr int frameWidth = 800;
    static constexpr int frameHeight = 600;
    KvOpaqueBarcodeScannerSettings* settings_ = kv_barcode_scanner_settings_new();
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
    KvOpaqueImageDescription* description_ = gray(frameWidth, frameHeight);
};

TEST_F(DataFormsReading, TextOfMixedEcisSequencesAndReaderInitialisation) {
    const std::string mixed = "--eci=3 --seg1=7,'Ж' --seg2=26,'€' -d 'é'";
    struct Case {
        std::string arguments;
        std::string utf8;
    };
    const Case cases[] = {
        {"-b 71 " + mixed, "éЖ€"},
        {"-b 71 -d 'Grüße'", "Grüße"},
        {"-b 71 --eci=7 -d 'Привет'", "Привет"},
        {"-b 71 --structapp=2,3,1001 -d 'PART TWO'", "PART TWO"},
        {"-b 71 --init -d 'INIT123'", "INIT123"},
        {"-b 92 " + mixed, "éЖ€"},
        {"-b 92 -d 'Grüße'", "Grüße"},
        {"-b 92 --structapp=2,3,ID42 -d 'PART TWO'", "PART TWO"},
        {"-b 92 --init -d 'INIT123'", "INIT123"},
        // zint draws MaxiCode at a size of its own, larger than the other codes.
        {"-b 57 --scale=1.5 --mode=4 " + mixed, "éЖ€"},
        {"-b 57 --scale=1.5 --mode=4 -d 'Grüße'", "Grüße"},
        {"-b 57 --scale=1.5 --mode=4 --structapp=2,3 -d 'PART TWO'", "PART TWO"},
        {"-b 58 " + mixed, "éЖ€"},
        {"-b 58 --structapp=2,3,17 -d 'PART TWO'", "PART TWO"},
        {"-b 55 " + mixed, "éЖ€"},
        {"-b 115 --scale=4 " + mixed, "éЖ€"},
        {"-b 115 --scale=4 --structapp=2,3 -d 'PART TWO'", "PART TWO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::vector<uint8_t> frame = frameOf(c.arguments);
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(readUtf8(frame), std::vector<std::string>{c.utf8});
    }
}

} // namespace
