#include "bench/peers/PeerReaders.h"

#include "korvane/kv_interface.h"

#include "base/KbFileSystem.h"
#include "platform/KvPlatformImage.h"

// ZBar first: zxing-cpp defines macros named like ZBar's exception classes.
#include <zbar.h>
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<KvSymbology, 11> kitSymbologies{
    KV_SYMBOLOGY_EAN13,   KV_SYMBOLOGY_EAN8,    KV_SYMBOLOGY_UPCA,  KV_SYMBOLOGY_UPCE,
    KV_SYMBOLOGY_CODE128, KV_SYMBOLOGY_CODE39,  KV_SYMBOLOGY_CODE93, KV_SYMBOLOGY_INTERLEAVED_2_OF_5,
    KV_SYMBOLOGY_CODABAR, KV_SYMBOLOGY_GS1_DATABAR, KV_SYMBOLOGY_QR};

constexpr std::array<zbar::zbar_symbol_type_t, 11> zbarSymbologies{
    zbar::ZBAR_EAN13, zbar::ZBAR_EAN8, zbar::ZBAR_UPCA, zbar::ZBAR_UPCE, zbar::ZBAR_CODE128, zbar::ZBAR_CODE39,
    zbar::ZBAR_CODE93, zbar::ZBAR_I25, zbar::ZBAR_CODABAR, zbar::ZBAR_DATABAR, zbar::ZBAR_QRCODE};

// The kit as a program reading still pictures uses it: each frame a sequence of its
// own, searched whole.
class KitReader : public PeerReader {
public:
    KitReader()
        : context_(kv_recognition_context_new_full(kbTemporaryDirectory().c_str(), "linux", "bench", "bench",
                                                   "x86_64", nullptr)),
          settings_(kv_barcode_scanner_settings_new()) {
        for (const KvSymbology symbology : kitSymbologies)
            kv_barcode_scanner_settings_set_symbology_enabled(settings_, symbology, 1);
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, -1);
        const KvPlatformImage upright{nullptr, 0, 0, 0, KV_PLATFORM_PIXEL_FORMAT_GRAY_8,
                                      KV_PLATFORM_IMAGE_ORIENTATION_UP};
        kv_barcode_scanner_settings_setup_for_ui_image(settings_, &upright);
        const KvRectangleF whole = kv_rectangle_f_make(0.0f, 0.0f, 1.0f, 1.0f);
        kv_barcode_scanner_settings_set_search_area(settings_, whole);
        kv_barcode_scanner_settings_set_code_location_area_1d(settings_, whole);
        kv_barcode_scanner_settings_set_code_location_area_2d(settings_, whole);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
    }
    ~KitReader() override {
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
        kv_recognition_context_release(context_);
    }
    KitReader(const KitReader&) = delete;
    KitReader& operator=(const KitReader&) = delete;

    std::string name() const override { return "kit"; }

    std::vector<std::string> read(const PeerFrame& frame) override {
        KvOpaqueImageDescription* description = kv_image_description_new();
        kv_image_description_set_layout(description, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description, static_cast<uint32_t>(frame.width));
        kv_image_description_set_height(description, static_cast<uint32_t>(frame.height));
        kv_image_description_set_first_plane_row_bytes(description, static_cast<uint32_t>(frame.width));
        kv_image_description_set_memory_size(description, static_cast<uint32_t>(frame.pixels.size()));
        KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
        kv_barcode_scanner_session_clear(session);
        kv_recognition_context_start_new_frame_sequence(context_);
        kv_recognition_context_process_frame(context_, description, frame.pixels.data());
        kv_recognition_context_end_frame_sequence(context_);
        kv_image_description_release(description);

        std::vector<std::string> texts;
        KvOpaqueBarcodeArray* codes = kv_barcode_scanner_session_get_all_recognized_codes(session);
        for (uint32_t i = 0; i < kv_barcode_array_get_size(codes); ++i) {
            const KvByteArray data = kv_barcode_get_data(kv_barcode_array_get_item_at(codes, i));
            texts.emplace_back(reinterpret_cast<const char*>(data.data), data.size);
        }
        kv_barcode_array_release(codes);
        return texts;
    }

private:
    KvOpaqueRecognitionContext* context_;
    KvOpaqueBarcodeScannerSettings* settings_;
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
};

class ZxingReader : public PeerReader {
public:
    ZxingReader() {
        hints_.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA |
                          ZXing::BarcodeFormat::UPCE | ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::Code39 |
                          ZXing::BarcodeFormat::Code93 | ZXing::BarcodeFormat::ITF | ZXing::BarcodeFormat::Codabar |
                          ZXing::BarcodeFormat::DataBar | ZXing::BarcodeFormat::QRCode);
        hints_.setTryRotate(false);
    }

    std::string name() const override { return "zxing-cpp"; }

    std::vector<std::string> read(const PeerFrame& frame) override {
        const ZXing::ImageView image(frame.pixels.data(), frame.width, frame.height, ZXing::ImageFormat::Lum);
        std::vector<std::string> texts;
        // Asked for as many codes as the frame holds: zxing-cpp 1.4 aborts on an internal
        // assertion when it merges more results of one 1D code than it was asked for.
        hints_.setMaxNumberOfSymbols(static_cast<uint8_t>(std::max<size_t>(1, frame.expected.size())));
        for (const ZXing::Result& result : ZXing::ReadBarcodes(image, hints_))
            texts.push_back(result.text());
        return texts;
    }

private:
    ZXing::DecodeHints hints_;
};

class ZbarReader : public PeerReader {
public:
    ZbarReader() : scanner_(zbar::zbar_image_scanner_create()) {
        zbar::zbar_image_scanner_set_config(scanner_, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
        for (const zbar::zbar_symbol_type_t symbology : zbarSymbologies)
            zbar::zbar_image_scanner_set_config(scanner_, symbology, zbar::ZBAR_CFG_ENABLE, 1);
    }
    ~ZbarReader() override { zbar::zbar_image_scanner_destroy(scanner_); }
    ZbarReader(const ZbarReader&) = delete;
    ZbarReader& operator=(const ZbarReader&) = delete;

    std::string name() const override { return "zbar"; }

    std::vector<std::string> read(const PeerFrame& frame) override {
        zbar::zbar_image_t* image = zbar::zbar_image_create();
        zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
        zbar::zbar_image_set_size(image, static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height));
        zbar::zbar_image_set_data(image, frame.pixels.data(), frame.pixels.size(), nullptr);
        zbar::zbar_scan_image(scanner_, image);
        std::vector<std::string> texts;
        for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image); symbol != nullptr;
             symbol = zbar::zbar_symbol_next(symbol))
            texts.emplace_back(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
        zbar::zbar_image_destroy(image);
        return texts;
    }

private:
    zbar::zbar_image_scanner_t* scanner_;
};

} // namespace

int PeerReader::countExpected(const PeerFrame& frame) {
    const std::vector<std::string> texts = read(frame);
    int found = 0;
    for (const std::string& mark : frame.expected)
        for (const std::string& text : texts)
            if (text.find(mark) != std::string::npos) {
                ++found;
                break;
            }
    return found;
}

std::vector<std::unique_ptr<PeerReader>> peerReaders() {
    std::vector<std::unique_ptr<PeerReader>> readers;
    readers.push_back(std::make_unique<KitReader>());
    readers.push_back(std::make_unique<ZxingReader>());
    readers.push_back(std::make_unique<ZbarReader>());
    return readers;
}
