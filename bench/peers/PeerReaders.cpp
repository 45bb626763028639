/*
 * Puts the kit, zxing-cpp and ZBar behind one interface, so that the same frames can be read by
 * each of them. A reader is built for a list of symbologies, which a table translates into the
 * peers' own names; what a peer does not read is left out for that peer. Reading a frame returns
 * the texts found, and countExpected compares them with the frame's marks.
 */
#include "bench/peers/PeerReaders.h"

#include "korvane/kv_interface.h"

#include "base/KbFileSystem.h"
#include "platform/KvPlatformImage.h"

// ZBar first: zxing-cpp defines macros named like ZBar's exception classes.
#include <zbar.h>
// Has to stand before the include: it makes Result::text() return a UTF-8 std::string, which the
// reader below stores directly, instead of a wide string.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <array>

namespace {

// What each peer calls a symbology of the kit, where it reads it.
struct PeerNames {
    KvSymbology kit;
    ZXing::BarcodeFormat zxing;
    zbar::zbar_symbol_type_t zbar;
};

// A None or ZBAR_NONE marks a symbology that this peer does not read. The last entry has neither
// name and must stay last, because namesOf returns it for symbologies not in the table.
constexpr std::array<PeerNames, 20> peerNames{{
    {KV_SYMBOLOGY_EAN13, ZXing::BarcodeFormat::EAN13, zbar::ZBAR_EAN13},
    {KV_SYMBOLOGY_EAN8, ZXing::BarcodeFormat::EAN8, zbar::ZBAR_EAN8},
    {KV_SYMBOLOGY_UPCA, ZXing::BarcodeFormat::UPCA, zbar::ZBAR_UPCA},
    {KV_SYMBOLOGY_UPCE, ZXing::BarcodeFormat::UPCE, zbar::ZBAR_UPCE},
    {KV_SYMBOLOGY_TWO_DIGIT_ADD_ON, ZXing::BarcodeFormat::None, zbar::ZBAR_EAN2},
    {KV_SYMBOLOGY_FIVE_DIGIT_ADD_ON, ZXing::BarcodeFormat::None, zbar::ZBAR_EAN5},
    {KV_SYMBOLOGY_CODE128, ZXing::BarcodeFormat::Code128, zbar::ZBAR_CODE128},
    {KV_SYMBOLOGY_CODE39, ZXing::BarcodeFormat::Code39, zbar::ZBAR_CODE39},
    {KV_SYMBOLOGY_CODE93, ZXing::BarcodeFormat::Code93, zbar::ZBAR_CODE93},
    {KV_SYMBOLOGY_INTERLEAVED_2_OF_5, ZXing::BarcodeFormat::ITF, zbar::ZBAR_I25},
    {KV_SYMBOLOGY_CODABAR, ZXing::BarcodeFormat::Codabar, zbar::ZBAR_CODABAR},
    {KV_SYMBOLOGY_GS1_DATABAR, ZXing::BarcodeFormat::DataBar, zbar::ZBAR_DATABAR},
    {KV_SYMBOLOGY_GS1_DATABAR_EXPANDED, ZXing::BarcodeFormat::DataBarExpanded, zbar::ZBAR_DATABAR_EXP},
    {KV_SYMBOLOGY_QR, ZXing::BarcodeFormat::QRCode, zbar::ZBAR_QRCODE},
    {KV_SYMBOLOGY_MICRO_QR, ZXing::BarcodeFormat::MicroQRCode, zbar::ZBAR_NONE},
    {KV_SYMBOLOGY_DATA_MATRIX, ZXing::BarcodeFormat::DataMatrix, zbar::ZBAR_NONE},
    {KV_SYMBOLOGY_AZTEC, ZXing::BarcodeFormat::Aztec, zbar::ZBAR_NONE},
    {KV_SYMBOLOGY_PDF417, ZXing::BarcodeFormat::PDF417, zbar::ZBAR_PDF417},
    {KV_SYMBOLOGY_MAXICODE, ZXing::BarcodeFormat::MaxiCode, zbar::ZBAR_NONE},
    {KV_SYMBOLOGY_UNKNOWN, ZXing::BarcodeFormat::None, zbar::ZBAR_NONE},
}};

const PeerNames& namesOf(KvSymbology symbology) {
    // The search stops before the last entry, so a failed search yields an iterator to that entry
    // and not to the end. MSI Plessey, which has no row, gets None and ZBAR_NONE this way.
    const auto found = std::find_if(peerNames.begin(), peerNames.end() - 1,
                                    [symbology](const PeerNames& names) { return names.kit == symbology; });
    return *found; // the last entry, none, where no peer reads it
}

// The kit as a program reading still pictures uses it: each frame a sequence of its
// own, searched whole.
class KitReader : public PeerReader {
public:
    // The settings are completed before the scanner is created from them, and the constructor
    // returns only after the scanner's setup is done, so the first read is not timed with it.
    explicit KitReader(const std::vector<KvSymbology>& symbologies)
        : context_(kv_recognition_context_new_full(kbTemporaryDirectory().c_str(), "linux", "bench", "bench",
                                                   "x86_64", nullptr)),
          settings_(kv_barcode_scanner_settings_new()) {
        for (const KvSymbology symbology : symbologies)
            kv_barcode_scanner_settings_set_symbology_enabled(settings_, symbology, 1);
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, -1);
        // Describes a kind of image, not a real one: there are no pixels and no size, only the
        // grey format and the upright orientation.
        const KvPlatformImage upright{nullptr, 0, 0, 0, KV_PLATFORM_PIXEL_FORMAT_GRAY_8,
                                      KV_PLATFORM_IMAGE_ORIENTATION_UP};
        kv_barcode_scanner_settings_setup_for_ui_image(settings_, &upright);
        // The same rectangle, from (0, 0) with width and height 1, serves as search area and as
        // location area for 1D and 2D codes. It is set after the image setup, so it replaces any
        // areas chosen there.
        const KvRectangleF whole = kv_rectangle_f_make(0.0f, 0.0f, 1.0f, 1.0f);
        kv_barcode_scanner_settings_set_search_area(settings_, whole);
        kv_barcode_scanner_settings_set_code_location_area_1d(settings_, whole);
        kv_barcode_scanner_settings_set_code_location_area_2d(settings_, whole);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
        // The blurry reader prepares its tables on a thread of its own once per scanner: left
        // running, it would be counted in the processor time of whichever frames come first.
        kv_barcode_scanner_wait_for_setup_completed(scanner_);
    }
    // Released in the reverse order of creation: the scanner was made from the settings and the
    // context.
    ~KitReader() override {
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
        kv_recognition_context_release(context_);
    }
    // The handles are plain pointers released in the destructor, so a copy would release them a
    // second time.
    KitReader(const KitReader&) = delete;
    KitReader& operator=(const KitReader&) = delete;

    std::string name() const override { return "kit"; }

    std::vector<std::string> read(const PeerFrame& frame) override {
        KvOpaqueImageDescription* description = kv_image_description_new();
        kv_image_description_set_layout(description, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description, static_cast<uint32_t>(frame.width));
        kv_image_description_set_height(description, static_cast<uint32_t>(frame.height));
        // Frames have no padding, so a row takes as many bytes as it has pixels, and the memory
        // size is width times height.
        kv_image_description_set_first_plane_row_bytes(description, static_cast<uint32_t>(frame.width));
        kv_image_description_set_memory_size(description, static_cast<uint32_t>(frame.pixels.size()));
        KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
        // The session is the scanner's and outlives the frame. Without clearing it, codes of an
        // earlier frame could be returned for this one.
        kv_barcode_scanner_session_clear(session);
        kv_recognition_context_start_new_frame_sequence(context_);
        kv_recognition_context_process_frame(context_, description, frame.pixels.data());
        // The sequence is closed before the results are fetched, and the next read opens a new
        // one, so no two frames share a sequence.
        kv_recognition_context_end_frame_sequence(context_);
        kv_image_description_release(description);

        std::vector<std::string> texts;
        KvOpaqueBarcodeArray* codes = kv_barcode_scanner_session_get_all_recognized_codes(session);
        for (uint32_t i = 0; i < kv_barcode_array_get_size(codes); ++i) {
            const KvByteArray data = kv_barcode_get_data(kv_barcode_array_get_item_at(codes, i));
            // Built from pointer and length, so a zero byte in the data does not cut the text
            // short. The string holds its own copy, which lets the array be released before
            // returning.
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

// zxing-cpp with its defaults (tryHarder on) but for turning the frame, which the frames'
// upright codes do not need.
class ZxingReader : public PeerReader {
public:
    // Symbologies unknown to zxing-cpp contribute None, which adds no bit to the formats. A list
    // made up of such symbologies leaves the set empty, and read handles that case.
    explicit ZxingReader(const std::vector<KvSymbology>& symbologies) {
        ZXing::BarcodeFormats formats;
        for (const KvSymbology symbology : symbologies)
            formats |= namesOf(symbology).zxing;
        hints_.setFormats(formats);
        hints_.setTryRotate(false);
    }

    std::string name() const override { return "zxing-cpp"; }

    std::vector<std::string> read(const PeerFrame& frame) override {
        // zxing-cpp takes an empty set of formats to mean all of them, so a reader with nothing to
        // look for must return here instead of searching for everything.
        if (hints_.formats().empty())
            return {};
        // A view on the frame's pixels without a copy; the frame has to stay alive while the codes
        // are read.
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
    // Formats and rotation are fixed by the constructor, but the number of symbols is set anew for
    // each frame, and is at least 1 for frames that expect nothing.
    ZXing::DecodeHints hints_;
};

// ZBar with just the given symbologies switched on. It owns the scanner handle and therefore
// cannot be copied.
class ZbarReader : public PeerReader {
public:
    explicit ZbarReader(const std::vector<KvSymbology>& symbologies) : scanner_(zbar::zbar_image_scanner_create()) {
        // ZBAR_NONE addresses all symbologies at once. Those on by default are switched off first,
        // and then the wanted ones are switched on; the other way round, none would be left.
        zbar::zbar_image_scanner_set_config(scanner_, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
        // Symbologies without a ZBar name have to be skipped: enabling ZBAR_NONE would switch on
        // all of them.
        for (const KvSymbology symbology : symbologies)
            if (namesOf(symbology).zbar != zbar::ZBAR_NONE)
                zbar::zbar_image_scanner_set_config(scanner_, namesOf(symbology).zbar, zbar::ZBAR_CFG_ENABLE, 1);
    }
    ~ZbarReader() override { zbar::zbar_image_scanner_destroy(scanner_); }
    ZbarReader(const ZbarReader&) = delete;
    ZbarReader& operator=(const ZbarReader&) = delete;

    std::string name() const override { return "zbar"; }

    std::vector<std::string> read(const PeerFrame& frame) override {
        zbar::zbar_image_t* image = zbar::zbar_image_create();
        // Y800 is 8-bit grey without further planes, the layout the frames already have, so no
        // conversion is needed.
        zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
        zbar::zbar_image_set_size(image, static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height));
        // With no cleanup handler, ZBar does not free the pixels; they remain the frame's.
        zbar::zbar_image_set_data(image, frame.pixels.data(), frame.pixels.size(), nullptr);
        zbar::zbar_scan_image(scanner_, image);
        // The symbols belong to the image, so their data is copied into strings before the image
        // is destroyed.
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

// Counts marks, not texts: the break ends the search at the first text that contains the mark, so
// a code reported twice counts once. A text "036000291452" satisfies the mark "36000291452". Texts
// that match no mark are ignored, and a frame without marks gives 0.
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

// One peer is enough: Micro QR counts as read although ZBar has no name for it. The kit is not
// asked.
bool peersRead(KvSymbology symbology) {
    const PeerNames& names = namesOf(symbology);
    return names.zxing != ZXing::BarcodeFormat::None || names.zbar != zbar::ZBAR_NONE;
}

// All three get the same list, each keeping what it can read. The caller owns the readers, and the
// kit comes first.
std::vector<std::unique_ptr<PeerReader>> peerReaders(const std::vector<KvSymbology>& symbologies) {
    std::vector<std::unique_ptr<PeerReader>> readers;
    readers.push_back(std::make_unique<KitReader>(symbologies));
    readers.push_back(std::make_unique<ZxingReader>(symbologies));
    readers.push_back(std::make_unique<ZbarReader>(symbologies));
    return readers;
}
