#include "StackedFrame.h"

#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "base/TemporaryDirectory.h"
#include "capi/KvEngineTestEntries.h"
#include "engine/BcBarcodeLocation.h"
#include "korvane/kv_interface.h"
#include "tests/Zbarimg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>

namespace {

struct Reported {
    KvSymbology symbology = 0;
    std::string data;
    bool gs1 = false;
    KvCompositeFlag composite = KV_COMPOSITE_FLAG_UNKNOWN;
    KvQuadrilateral location{};
};

// A recognition context of its own with a scanner of the given symbologies (the DataBar
// forms unless told otherwise), read through the scanning interface alone, as an
// application reads them. Each reader starts without any memory of earlier frames.
class InterfaceReader {
public:
    explicit InterfaceReader(const std::vector<KvSymbology>& symbologies = {KV_SYMBOLOGY_GS1_DATABAR,
                                                                           KV_SYMBOLOGY_GS1_DATABAR_EXPANDED})
        : context_(kv_recognition_context_new_full(cache_.path().c_str(), "linux", "6.1", "test", "x86_64", nullptr)) {
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, -1);
        for (const KvSymbology symbology : symbologies)
            kv_barcode_scanner_settings_set_symbology_enabled(settings_, symbology, 1);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
    }
    ~InterfaceReader() {
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
        kv_image_description_release(description_);
        kv_recognition_context_release(context_);
    }
    InterfaceReader(const InterfaceReader&) = delete;
    InterfaceReader& operator=(const InterfaceReader&) = delete;

    void setActiveSymbolCounts(KvSymbology symbology, std::span<const uint16_t> counts) {
        kv_symbology_settings_set_active_symbol_counts(
            kv_barcode_scanner_settings_get_symbology_settings(settings_, symbology), counts.data(),
            static_cast<uint16_t>(counts.size()));
        kv_barcode_scanner_apply_settings(scanner_, settings_);
    }

    // The codes the session found in three showings of the frame; at the given location
    // instead of the search area when there is one.
    std::vector<Reported> read(const codeframe::Gray& frame, const std::vector<KbVector2<int>>& corners = {}) {
        const std::vector<uint8_t> bytes(frame.pixels.begin(), frame.pixels.end());
        kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description_, static_cast<uint32_t>(frame.width));
        kv_image_description_set_height(description_, static_cast<uint32_t>(frame.height));
        kv_image_description_set_memory_size(description_, static_cast<uint32_t>(bytes.size()));
        KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
        kv_recognition_context_start_new_frame_sequence(context_);
        for (int i = 0; i < 3; ++i) {
            if (corners.empty()) {
                kv_recognition_context_process_frame(context_, description_, bytes.data());
                continue;
            }
            auto location = std::make_shared<BcBarcodeLocation>(corners);
            location->setKind(BcBarcodeLocation::kKind1d);
            location->setScore(1.0f);
            kv_recognition_context_process_frame_with_locations(context_, description_, bytes.data(), {location});
        }
        kv_recognition_context_end_frame_sequence(context_);
        std::vector<Reported> codes;
        KvOpaqueBarcodeArray* found = kv_barcode_scanner_session_get_all_recognized_codes(session);
        for (uint32_t i = 0; i < kv_barcode_array_get_size(found); ++i) {
            const KvOpaqueBarcode* code = kv_barcode_array_get_item_at(found, i);
            const KvByteArray data = kv_barcode_get_data(code);
            codes.push_back({kv_barcode_get_symbology(code),
                             std::string(reinterpret_cast<const char*>(data.data), data.size),
                             kv_barcode_is_gs1_data_carrier(code), kv_barcode_get_composite_flag(code),
                             kv_barcode_get_location(code)});
        }
        kv_barcode_array_release(found);
        return codes;
    }

private:
    TemporaryDirectory cache_;
    KvOpaqueRecognitionContext* context_;
    KvOpaqueBarcodeScannerSettings* settings_ = kv_barcode_scanner_settings_new();
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
    KvOpaqueImageDescription* description_ = kv_image_description_new();
};

class DataBarThroughTheInterface : public ::testing::Test {
protected:
    void SetUp() override {
        if (!stackedframe::zintInstalled())
            GTEST_SKIP() << "zint is not installed";
    }
};

struct Form {
    const char* name;
    int type;
    std::string arguments;
    std::vector<int> heights;
    KvSymbology symbology;
    std::string data;
    KvCompositeFlag composite;
};

const std::string kExpandedData = "[01]98898765432106[3202]012345[15]991231";
const std::string kExpandedText = "0198898765432106320201234515991231";

const std::vector<Form>& forms() {
    static const std::vector<Form> all = {
        {"omnidirectional", 29, "-d 0123456789012", {33}, KV_SYMBOLOGY_GS1_DATABAR, "0101234567890128",
         KV_COMPOSITE_FLAG_NONE},
        {"truncated", 29, "-d 0123456789012", {13}, KV_SYMBOLOGY_GS1_DATABAR, "0101234567890128",
         KV_COMPOSITE_FLAG_NONE},
        {"stacked", 79, "-d 0123456789012", {5, 1, 7}, KV_SYMBOLOGY_GS1_DATABAR, "0101234567890128",
         KV_COMPOSITE_FLAG_NONE},
        {"stacked omnidirectional", 80, "-d 0123456789012", {33, 1, 1, 1, 33}, KV_SYMBOLOGY_GS1_DATABAR,
         "0101234567890128", KV_COMPOSITE_FLAG_NONE},
        {"expanded", 31, "-d " + kExpandedData, {34}, KV_SYMBOLOGY_GS1_DATABAR_EXPANDED, kExpandedText,
         KV_COMPOSITE_FLAG_NONE},
        {"expanded stacked", 81, "--cols=2 -d " + kExpandedData, {34, 1, 1, 1, 34}, KV_SYMBOLOGY_GS1_DATABAR_EXPANDED,
         kExpandedText, KV_COMPOSITE_FLAG_NONE},
        {"CC-A", 132, "--primary=0123456789012 -d [99]1234", {1, 33}, KV_SYMBOLOGY_GS1_DATABAR, "0101234567890128",
         KV_COMPOSITE_FLAG_LINKED},
        {"CC-B", 132, "--mode=2 --primary=0123456789012 -d [99]1234", {1, 33}, KV_SYMBOLOGY_GS1_DATABAR,
         "0101234567890128", KV_COMPOSITE_FLAG_LINKED},
        {"expanded CC-A", 134, "--primary=" + kExpandedData + " -d [10]ABC", {1, 34},
         KV_SYMBOLOGY_GS1_DATABAR_EXPANDED, kExpandedText, KV_COMPOSITE_FLAG_LINKED},
    };
    return all;
}

codeframe::Gray frameOf(const stackedframe::Symbol& symbol, float moduleSize, float angle) {
    codeframe::Gray frame;
    stackedframe::drawSymbol(frame, symbol, moduleSize, angle, codeframe::kWidth / 2.0f, codeframe::kHeight / 2.0f);
    codeframe::degrade(frame, {0.6f, 3.0f, 11});
    return frame;
}

bool readsForm(const std::vector<Reported>& codes, const Form& form) {
    return std::any_of(codes.begin(), codes.end(), [&](const Reported& code) {
        return code.symbology == form.symbology && code.data == form.data && code.gs1 &&
               code.composite == form.composite;
    });
}

TEST_F(DataBarThroughTheInterface, ReadsEveryFormWithItsElementStringAndFlags) {
    for (const Form& form : forms()) {
        const stackedframe::Symbol symbol = stackedframe::zintSymbol(form.type, form.arguments, form.heights);
        EXPECT_TRUE(readsForm(InterfaceReader().read(frameOf(symbol, 3.0f, 0.0f)), form)) << form.name;
    }
}

// The element string as the other readers print it: without parentheses and separators.
std::string plain(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '(' || c == ')' || c == '\x1D'; }),
               text.end());
    return text;
}

std::string readWithZxing(const std::string& path) {
    const std::string command = "ZXingReader -1 '" + path + "' 2> /dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return {};
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr)
        output += buffer;
    return output;
}

// Run by hand: shares read at 2 to 5 px per module and turns up to 25 degrees, on the
// search area alone and at the code's location as a localizer hands it over, with
// those of zbarimg and ZXingReader on the same frames (KV_OWN_ONLY=1 leaves them out).
TEST_F(DataBarThroughTheInterface, DISABLED_MeasureShares) {
    const bool others = hasZbarimg() && std::getenv("KV_OWN_ONLY") == nullptr;
    TemporaryDirectory directory;
    const float angles[] = {-25, -20, -15, -10, -5, 0, 5, 10, 15, 20, 25};
    std::printf("%-24s %4s %8s %8s %8s %8s\n", "form", "px", "own", "located", "zbarimg", "zxing");
    for (const Form& form : forms()) {
        const stackedframe::Symbol symbol = stackedframe::zintSymbol(form.type, form.arguments, form.heights);
        for (const float moduleSize : {2.0f, 3.0f, 4.0f, 5.0f}) {
            int own = 0;
            int located = 0;
            int zbar = 0;
            int zxing = 0;
            for (const float angle : angles) {
                const codeframe::Gray frame = frameOf(symbol, moduleSize, angle);
                const bool ownRead = readsForm(InterfaceReader().read(frame), form);
                own += ownRead ? 1 : 0;
                const auto corners = stackedframe::cornersOf(symbol, moduleSize, angle, codeframe::kWidth / 2.0f,
                                                             codeframe::kHeight / 2.0f, 4.0f);
                const bool locatedRead = readsForm(InterfaceReader().read(frame, corners), form);
                located += locatedRead ? 1 : 0;
                if (!locatedRead)
                    std::printf("  missed at its location: %s at %.0f px, %.0f degrees\n", form.name, moduleSize, angle);
                if (!others)
                    continue;
                const std::string path = directory.path() + "/frame.png";
                std::vector<unsigned char> pixels = frame.pixels;
                kbWriteGrayPng(KbImageGray8U(pixels.data(), frame.width, frame.height, false), path);
                zbar += plain(readWithZbarimg(path)) == form.data ? 1 : 0;
                // ZXingReader prints DataBar codes without their AI 01.
                zxing += plain(readWithZxing(path)).find(form.data.substr(2)) != std::string::npos ? 1 : 0;
            }
            const auto share = [&](int n) { return 100.0 * n / static_cast<double>(std::size(angles)); };
            std::printf("%-24s %4.0f %7.0f%% %7.0f%% %7.0f%% %7.0f%%\n", form.name, moduleSize, share(own),
                        share(located), share(zbar), share(zxing));
        }
    }
}

struct Pdf417Case {
    const char* name;
    std::string arguments;  // zint options besides the data
    std::string data;       // as zint reads it, escapes included
    std::string text;       // as the code reports it
    float moduleSize = 3.0f;
};

// The corners of a symbol drawn by frameOf, two modules out.
std::vector<KbVector2<int>> cornersAt(const stackedframe::Symbol& symbol, float moduleSize, float angle) {
    return stackedframe::cornersOf(symbol, moduleSize, angle, codeframe::kWidth / 2.0f, codeframe::kHeight / 2.0f, 2.0f);
}

// Every row three modules high, as zint draws PDF417 rows.
stackedframe::Symbol pdf417Symbol(const Pdf417Case& c) {
    return stackedframe::zintSymbol(55, c.arguments + " --esc -d '" + c.data + "'", std::vector<int>(90, 3));
}

const std::vector<Pdf417Case>& pdf417Cases() {
    static const std::vector<Pdf417Case> all = {
        {"text, 1 column, level 0", "--cols=1 --secure=0", "Stacked Codes", "Stacked Codes"},
        {"mixed text, 3 columns, level 2", "--cols=3 --secure=2", "Order #12/b: 3 x Widget, $4.50; ok?",
         "Order #12/b: 3 x Widget, $4.50; ok?"},
        {"numeric, 4 columns, level 4", "--cols=4 --secure=4", "123456789012345678901234567890123456",
         "123456789012345678901234567890123456"},
        {"bytes, 6 columns, level 5", "--cols=6 --secure=5 --binary", "\\xE4\\xF6\\x01\\x02\\xFF binary",
         "\xE4\xF6\x01\x02\xFF binary"},
        {"level 8, 12 columns", "--cols=12 --secure=8", "Error correction at its strongest",
         "Error correction at its strongest"},
        {"lower case and punctuation, 2 columns, level 1", "--cols=2 --secure=1", "price: (12.50) ~ [ok] {x}|y",
         "price: (12.50) ~ [ok] {x}|y"},
        {"level 3, 20 columns", "--cols=20 --secure=3", "Twenty data columns side by side in every row",
         "Twenty data columns side by side in every row"},
        {"level 6, 9 columns", "--cols=9 --secure=6", "Six", "Six"},
        // As wide as the frame allows: 2 pixels per module.
        {"level 7, 30 columns", "--cols=30 --secure=7", "Thirty data columns, level seven",
         "Thirty data columns, level seven", 2.0f},
    };
    return all;
}

TEST_F(DataBarThroughTheInterface, ReadsPdf417InEveryCompactionMode) {
    for (const Pdf417Case& c : pdf417Cases()) {
        const stackedframe::Symbol symbol = pdf417Symbol(c);
        ASSERT_FALSE(symbol.rows.empty()) << c.name;
        // Square on the search area, turned at the location a localizer hands over.
        for (const float angle : {0.0f, 20.0f}) {
            const std::vector<Reported> codes = InterfaceReader({KV_SYMBOLOGY_PDF417}).read(
                frameOf(symbol, c.moduleSize, angle),
                angle == 0.0f ? std::vector<KbVector2<int>>{} : cornersAt(symbol, c.moduleSize, angle));
            ASSERT_EQ(codes.size(), 1U) << c.name << " at " << angle;
            EXPECT_EQ(codes[0].symbology, KV_SYMBOLOGY_PDF417);
            EXPECT_EQ(codes[0].data, c.text) << c.name;
            EXPECT_EQ(codes[0].composite, KV_COMPOSITE_FLAG_NONE) << c.name;
        }
    }
}

TEST_F(DataBarThroughTheInterface, LeavesPdf417UnreadWhenItIsDisabled) {
    const stackedframe::Symbol symbol = pdf417Symbol(pdf417Cases()[1]);
    EXPECT_TRUE(InterfaceReader().read(frameOf(symbol, 3.0f, 0.0f)).empty());
}

// Every row two modules high, as zint draws MicroPDF417 rows.
stackedframe::Symbol microPdf417Symbol(int columns, const std::string& data) {
    return stackedframe::zintSymbol(84, "--cols=" + std::to_string(columns) + " -d '" + data + "'",
                                     std::vector<int>(44, 2));
}

// Letters enough for zint to choose each of the 34 sizes, rows by columns.
TEST_F(DataBarThroughTheInterface, ReadsMicroPdf417OfEverySize) {
    struct Size {
        int columns;
        int rows;
        int letters;
    };
    const Size sizes[] = {
        {1, 11, 1},   {1, 14, 7},   {1, 17, 13},  {1, 20, 19},  {1, 24, 23},  {1, 28, 31},  {2, 8, 1},
        {2, 11, 15},  {2, 14, 25},  {2, 17, 37},  {2, 20, 47},  {2, 23, 57},  {2, 26, 65},  {3, 6, 1},
        {3, 8, 11},   {3, 10, 19},  {3, 12, 27},  {3, 15, 35},  {3, 20, 47},  {3, 26, 68},  {3, 32, 92},
        {3, 38, 116}, {3, 44, 140}, {4, 4, 1},    {4, 6, 15},   {4, 8, 23},   {4, 10, 35},  {4, 12, 47},
        {4, 15, 59},  {4, 20, 78},  {4, 26, 108}, {4, 32, 144}, {4, 38, 180}, {4, 44, 216},
    };
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const Size& size = sizes[i];
        std::string data;
        for (int k = 0; k < size.letters; ++k)
            data += static_cast<char>('A' + k % 26);
        const stackedframe::Symbol symbol = microPdf417Symbol(size.columns, data);
        ASSERT_EQ(static_cast<int>(symbol.rows.size()), size.rows) << size.columns << " columns";
        // Every other size square on the search area, the others turned at the location a
        // localizer hands over.
        const float angle = i % 2 == 0 ? 0.0f : -15.0f;
        const std::vector<Reported> codes = InterfaceReader({KV_SYMBOLOGY_MICRO_PDF417}).read(
            frameOf(symbol, 3.0f, angle), angle == 0.0f ? std::vector<KbVector2<int>>{} : cornersAt(symbol, 3.0f, angle));
        ASSERT_EQ(codes.size(), 1U) << size.columns << " x " << size.rows << " at " << angle;
        EXPECT_EQ(codes[0].symbology, KV_SYMBOLOGY_MICRO_PDF417);
        EXPECT_EQ(codes[0].data, data) << size.columns << " x " << size.rows;
    }
}

// Seen in perspective, the right side 70 % of the left one's height: no two rows run
// parallel, and the modules at the right are half as wide as those at the left, at the
// smaller sizes under one and a half pixels.
TEST_F(DataBarThroughTheInterface, ReadsMicroPdf417SeenInPerspective) {
    const std::string data = "Korvane Micro";
    const stackedframe::Symbol symbol = microPdf417Symbol(1, data);
    struct View {
        float angle;
        float moduleSize;
    };
    const View views[] = {{75.0f, 3.0f}, {75.0f, 3.5f},  {90.0f, 3.0f},  {90.0f, 3.5f},  {270.0f, 3.0f},
                          {270.0f, 3.5f}, {0.0f, 2.5f},   {0.0f, 3.5f},   {30.0f, 2.0f},  {75.0f, 2.0f},
                          {90.0f, 2.5f},  {135.0f, 3.0f}, {180.0f, 3.0f}, {180.0f, 3.5f}};
    for (const View& view : views) {
        codeframe::Gray frame;
        stackedframe::drawSymbol(frame, symbol, view.moduleSize, view.angle, codeframe::kWidth / 2.0f,
                                 codeframe::kHeight / 2.0f, 0.7f);
        codeframe::degrade(frame, {0.6f, 3.0f, 11});
        const std::vector<Reported> codes = InterfaceReader({KV_SYMBOLOGY_MICRO_PDF417}).read(frame);
        ASSERT_EQ(codes.size(), 1U) << view.angle << " degrees, " << view.moduleSize << " pixels";
        EXPECT_EQ(codes[0].data, data) << view.angle << " degrees, " << view.moduleSize << " pixels";
    }
}

// A location across the rows or slanted well off them, as a 2D localizer hands over:
// the readers find the rows' direction in the image, also where the area they then
// scan reaches past the frame's edge.
TEST_F(DataBarThroughTheInterface, ReadsStackedCodesWhateverWayTheirLocationRuns) {
    const stackedframe::Symbol pdf417 = pdf417Symbol(pdf417Cases()[1]);
    const stackedframe::Symbol micro = microPdf417Symbol(2, "MicroPDF417 two");
    ASSERT_FALSE(pdf417.rows.empty());
    ASSERT_FALSE(micro.rows.empty());
    const struct {
        const stackedframe::Symbol& symbol;
        KvSymbology symbology;
        std::string text;
        float moduleSize;
        float angle;
        float locationAngle;
        KbVector2<int> centre;
    } cases[] = {
        {pdf417, KV_SYMBOLOGY_PDF417, pdf417Cases()[1].text, 3.0f, 35.0f, 125.0f, {640, 360}},
        {pdf417, KV_SYMBOLOGY_PDF417, pdf417Cases()[1].text, 3.0f, 120.0f, 95.0f, {640, 360}},
        {pdf417, KV_SYMBOLOGY_PDF417, pdf417Cases()[1].text, 4.0f, 15.0f, 2.0f, {420, 260}},
        {micro, KV_SYMBOLOGY_MICRO_PDF417, "MicroPDF417 two", 3.0f, 35.0f, 125.0f, {640, 360}},
        {micro, KV_SYMBOLOGY_MICRO_PDF417, "MicroPDF417 two", 3.0f, 120.0f, 95.0f, {640, 360}},
        {micro, KV_SYMBOLOGY_MICRO_PDF417, "MicroPDF417 two", 4.0f, 165.0f, 177.0f, {150, 110}},
    };
    for (const auto& c : cases) {
        codeframe::Gray frame;
        stackedframe::drawSymbol(frame, c.symbol, c.moduleSize, c.angle, float(c.centre.x), float(c.centre.y));
        codeframe::degrade(frame, {0.6f, 3.0f, 11});
        const int side = static_cast<int>(c.moduleSize *
                                          static_cast<float>(std::max(c.symbol.width(), c.symbol.height()) + 4));
        const BcBarcodeLocation location(KbAngle(c.locationAngle, KbAngle::kDegrees), c.centre, {side, side},
                                         BcBarcodeLocation::kKind2d);
        const std::vector<KbVector2<int>> corners{location.corner(0), location.corner(1), location.corner(2),
                                                  location.corner(3)};
        const std::vector<Reported> codes = InterfaceReader({c.symbology}).read(frame, corners);
        ASSERT_EQ(codes.size(), 1U) << c.text << " at " << c.angle;
        EXPECT_EQ(codes[0].symbology, c.symbology);
        EXPECT_EQ(codes[0].data, c.text);
    }
}

// The symbol's outline is reported, not the rows its first scanlines happened to meet: each
// corner within two modules of one of the symbol's, whichever way the reading runs.
TEST_F(DataBarThroughTheInterface, ReportsMicroPdf417AtItsOwnOutline) {
    const stackedframe::Symbol symbol = microPdf417Symbol(2, "Korvane Micro");
    ASSERT_FALSE(symbol.rows.empty());
    const KbVector2<int> centre{640, 360};
    for (const float angle : {15.0f, 120.0f, 165.0f}) {
        for (const float moduleSize : {3.0f, 4.0f}) {
            codeframe::Gray frame;
            stackedframe::drawSymbol(frame, symbol, moduleSize, angle, float(centre.x), float(centre.y));
            codeframe::degrade(frame, {0.6f, 3.0f, 11});
            const std::vector<Reported> codes =
                InterfaceReader({KV_SYMBOLOGY_MICRO_PDF417}).read(frame, cornersAt(symbol, moduleSize, angle));
            ASSERT_EQ(codes.size(), 1U) << angle << " degrees, " << moduleSize << " pixels";
            const std::vector<KbVector2<int>> outline = stackedframe::cornersOf(
                symbol, moduleSize, angle, float(centre.x), float(centre.y), 0.0f);
            const KvQuadrilateral& q = codes[0].location;
            for (const KvPoint corner : {q.top_left, q.top_right, q.bottom_right, q.bottom_left}) {
                float nearest = 1e9f;
                for (const KbVector2<int>& o : outline)
                    nearest = std::min(nearest, std::hypot(float(corner.x - o.x), float(corner.y - o.y)));
                EXPECT_LE(nearest, 2.0f * moduleSize)
                    << angle << " degrees, " << moduleSize << " pixels: corner " << corner.x << "," << corner.y;
            }
        }
    }
}

// A short symbol on a label, turned almost upside down, its start pattern in the frame's
// top right corner, read on the whole frame: the localizer's location there reaches
// past the frame, and the few scanlines that probe it must still meet the symbol's rows.
TEST_F(DataBarThroughTheInterface, ReadsAShortPdf417AtTheFramesCorner) {
    const stackedframe::Symbol symbol = pdf417Symbol({"2 columns, level 2", "--cols=2 --secure=2", "Korvane PDF417",
                                                      "Korvane PDF417"});
    ASSERT_FALSE(symbol.rows.empty());
    constexpr float kModule = 2.0f;
    constexpr float kAngle = 195.0f;
    constexpr int kLabel = 4;
    const std::vector<KbVector2<int>> corners = stackedframe::cornersOf(symbol, kModule, kAngle, 0.0f, 0.0f, 0.0f);
    int right = corners[0].x;
    int top = corners[0].y;
    for (const KbVector2<int>& corner : corners) {
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
    }
    codeframe::Gray frame(170);
    stackedframe::drawSymbol(frame, stackedframe::onLabel(symbol, kLabel), kModule, kAngle,
                             static_cast<float>(codeframe::kWidth - right), static_cast<float>(-top));
    codeframe::degrade(frame, {0.0f, 14.0f, 11});
    const std::vector<Reported> codes = InterfaceReader({KV_SYMBOLOGY_PDF417}).read(frame);
    ASSERT_EQ(codes.size(), 1U);
    EXPECT_EQ(codes[0].data, "Korvane PDF417");
}

// The symbol's first module on the frame's edge, read on the whole frame with no other
// symbology of bars enabled: the frame's edge stands in for the quiet zone before its rows.
TEST_F(DataBarThroughTheInterface, ReadsMicroPdf417StartingAtTheFramesEdge) {
    const std::string data = "Korvane Micro";
    const stackedframe::Symbol symbol = microPdf417Symbol(1, data);
    ASSERT_FALSE(symbol.rows.empty());
    constexpr float kModule = 3.0f;
    const float halfLength = static_cast<float>(symbol.width()) * kModule / 2.0f;
    const struct {
        float angle;
        KbVector2<float> centre;
    } cases[] = {
        {0.0f, {halfLength, 180.0f}},
        {90.0f, {300.0f, static_cast<float>(codeframe::kHeight) - halfLength}},
        {180.0f, {static_cast<float>(codeframe::kWidth) - halfLength, 500.0f}},
    };
    for (const auto& c : cases) {
        codeframe::Gray frame;
        stackedframe::drawSymbol(frame, symbol, kModule, c.angle, c.centre.x, c.centre.y);
        codeframe::degrade(frame, {0.6f, 3.0f, 11});
        const std::vector<Reported> codes = InterfaceReader({KV_SYMBOLOGY_MICRO_PDF417}).read(frame);
        ASSERT_EQ(codes.size(), 1U) << c.angle << " degrees";
        EXPECT_EQ(codes[0].data, data) << c.angle << " degrees";
    }
}

// The small components are read at the location a localizer hands over: the search area
// alone gives too few scanlines across their rows.
TEST_F(DataBarThroughTheInterface, ReadsCompositeComponentsWithTheirElementStringsAndFlags) {
    const std::pair<std::string, KvCompositeFlag> cases[] = {{"", KV_COMPOSITE_FLAG_GS1_TYPE_A},
                                                             {"--mode=2 ", KV_COMPOSITE_FLAG_GS1_TYPE_B}};
    for (const auto& [mode, flag] : cases) {
        stackedframe::Symbol symbol =
            stackedframe::zintSymbol(132, mode + "--primary=0123456789012 -d [99]1234", {1, 33});
        // The component alone: the rows above the separator.
        symbol.rows.resize(symbol.rows.size() - 2);
        symbol.heights.resize(symbol.rows.size());
        const std::vector<Reported> codes = InterfaceReader({KV_SYMBOLOGY_MICRO_PDF417})
                                                .read(frameOf(symbol, 3.0f, 0.0f), cornersAt(symbol, 3.0f, 0.0f));
        ASSERT_EQ(codes.size(), 1U) << mode;
        EXPECT_EQ(codes[0].symbology, KV_SYMBOLOGY_MICRO_PDF417);
        EXPECT_EQ(codes[0].data, "991234");
        EXPECT_TRUE(codes[0].gs1);
        EXPECT_EQ(codes[0].composite, flag) << mode;
    }
}

// Run by hand: shares of PDF417 and MicroPDF417 read on plain frames at 2 to 4 px per
// module and turns up to 20 degrees, on the search area alone and at the code's location
// as a localizer hands it over.
TEST_F(DataBarThroughTheInterface, DISABLED_MeasureStackedShares) {
    const float angles[] = {-20, -10, -5, 0, 5, 10, 20};
    const std::pair<const char*, std::pair<KvSymbology, stackedframe::Symbol>> symbols[] = {
        {"pdf417 3 columns", {KV_SYMBOLOGY_PDF417, pdf417Symbol(pdf417Cases()[1])}},
        {"pdf417 6 columns", {KV_SYMBOLOGY_PDF417, pdf417Symbol(pdf417Cases()[3])}},
        {"micropdf417 2 columns", {KV_SYMBOLOGY_MICRO_PDF417, microPdf417Symbol(2, "MicroPDF417 two")}},
        {"micropdf417 4 columns", {KV_SYMBOLOGY_MICRO_PDF417, microPdf417Symbol(4, "12345678901234567890")}},
    };
    for (const auto& [name, entry] : symbols) {
        for (const float moduleSize : {2.0f, 3.0f, 4.0f}) {
            int read = 0;
            int located = 0;
            for (const float angle : angles) {
                const codeframe::Gray frame = frameOf(entry.second, moduleSize, angle);
                read += InterfaceReader({entry.first}).read(frame).size() == 1 ? 1 : 0;
                const auto corners = stackedframe::cornersOf(entry.second, moduleSize, angle, codeframe::kWidth / 2.0f,
                                                             codeframe::kHeight / 2.0f, 2.0f);
                located += InterfaceReader({entry.first}).read(frame, corners).size() == 1 ? 1 : 0;
            }
            const auto share = [&](int n) { return 100.0 * n / static_cast<double>(std::size(angles)); };
            std::printf("%-24s %3.0f px %5.0f%% %5.0f%% located\n", name, moduleSize, share(read), share(located));
        }
    }
}

// Washes out rows of a symbol drawn square by frameOf at 3 px per module: a band of a
// fifth of the contrast on a shade that darkens across the symbol, as a smear leaves it.
void defaceRows(codeframe::Gray& frame, const stackedframe::Symbol& symbol, int firstRow, int rowCount) {
    const float moduleSize = 3.0f;
    const float top = codeframe::kHeight / 2.0f - static_cast<float>(symbol.height()) * moduleSize / 2.0f;
    const int y0 = static_cast<int>(top + static_cast<float>(3 * firstRow) * moduleSize);
    const int y1 = static_cast<int>(top + static_cast<float>(3 * (firstRow + rowCount)) * moduleSize);
    const int symbolWidth = static_cast<int>(static_cast<float>(symbol.width()) * moduleSize);
    const int x0 = (frame.width - symbolWidth) / 2;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x0 + symbolWidth; ++x) {
            unsigned char& pixel = frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                                                static_cast<std::size_t>(x)];
            const int wash = 60 + 140 * (x - x0) / symbolWidth;
            pixel = static_cast<unsigned char>(wash + (pixel - 128) / 10);
        }
}

TEST_F(DataBarThroughTheInterface, ReadsPdf417WithADefacedRow) {
    const Pdf417Case c{"defaced", "--cols=4 --secure=0", "One row of this symbol is washed out", ""};
    const stackedframe::Symbol symbol = pdf417Symbol(c);
    ASSERT_FALSE(symbol.rows.empty());
    for (int firstRow = 1; firstRow + 1 < static_cast<int>(symbol.rows.size()); firstRow += 3) {
        codeframe::Gray frame;
        stackedframe::drawSymbol(frame, symbol, 3.0f, 0.0f, codeframe::kWidth / 2.0f, codeframe::kHeight / 2.0f);
        defaceRows(frame, symbol, firstRow, 1);
        codeframe::degrade(frame, {0.6f, 3.0f, 11});
        const std::vector<Reported> codes =
            InterfaceReader({KV_SYMBOLOGY_PDF417}).read(frame, cornersAt(symbol, 3.0f, 0.0f));
        ASSERT_EQ(codes.size(), 1U) << "row " << firstRow;
        EXPECT_EQ(codes[0].data, c.data);
    }
}

struct PostalCase {
    int type;
    const char* data;
    KvSymbology symbology;
    const char* text;  // RM4SCC reports its check character
};

constexpr PostalCase kPostalCases[] = {
    {70, "SN34RD1A", KV_SYMBOLOGY_RM4SCC, "SN34RD1AK"},
    {90, "2500GG30250", KV_SYMBOLOGY_KIX, "2500GG30250"},
};

// Ascenders and descenders three bar widths long, the tracker band two, as zint draws them.
stackedframe::Symbol postalSymbol(const PostalCase& c) {
    return stackedframe::zintSymbol(c.type, std::string("-d ") + c.data, {3, 2, 3});
}

bool readsPostal(const std::vector<Reported>& codes, const PostalCase& c) {
    return codes.size() == 1 && codes[0].symbology == c.symbology && codes[0].data == c.text;
}

// Found on the search area alone, with bar pitches of 4 and 6 pixels, either way up.
TEST_F(DataBarThroughTheInterface, ReadsPostalCodesOfSeveralSizesAtAnyTurn) {
    for (const PostalCase& c : kPostalCases) {
        const stackedframe::Symbol symbol = postalSymbol(c);
        ASSERT_EQ(symbol.rows.size(), 3U) << c.text;
        for (const float moduleSize : {2.0f, 3.0f})
            for (const float angle : {0.0f, 35.0f, 90.0f, 180.0f, 250.0f}) {
                const std::vector<Reported> codes =
                    InterfaceReader({KV_SYMBOLOGY_RM4SCC, KV_SYMBOLOGY_KIX}).read(frameOf(symbol, moduleSize, angle));
                EXPECT_TRUE(readsPostal(codes, c)) << c.text << " at " << moduleSize << " px, " << angle << " degrees";
            }
    }
}

// Bar pitches of 3 pixels at turns away from the axes, where the edges of the label
// and the ends of the bars leave the gradients of the code less uniform than those of
// most 1D codes; in noise that breaks up the shortest bars too.
TEST_F(DataBarThroughTheInterface, ReadsTurnedPostalCodesOfThreePixelBarPitch) {
    for (const PostalCase& c : kPostalCases) {
        const stackedframe::Symbol symbol = stackedframe::onLabel(postalSymbol(c), 10);
        for (const float noise : {4.0f, 14.0f})
            for (const float angle : {15.0f, 30.0f, 60.0f, 120.0f, 150.0f, 210.0f}) {
                codeframe::Gray frame(170);
                stackedframe::drawSymbol(frame, symbol, 1.5f, angle, 500.0f, 300.0f);
                codeframe::degrade(frame, {0.6f, noise, 5});
                const std::vector<Reported> codes =
                    InterfaceReader({KV_SYMBOLOGY_RM4SCC, KV_SYMBOLOGY_KIX}).read(frame);
                EXPECT_TRUE(readsPostal(codes, c)) << c.text << " at " << angle << " degrees, noise " << noise;
            }
    }
}

// Bar pitches of 2 pixels, bars a pixel wide that blur into a grey band, at the location
// a finder gives: turned a little off the code and a few pixels off its middle.
TEST_F(DataBarThroughTheInterface, ReadsPostalCodesOfTwoPixelBarPitchAtTheirLocation) {
    for (const PostalCase& c : kPostalCases) {
        const stackedframe::Symbol symbol = stackedframe::onLabel(postalSymbol(c), 10);
        for (const float angle : {0.0f, 20.0f, 45.0f, 100.0f, 160.0f, 250.0f}) {
            codeframe::Gray frame(170);
            stackedframe::drawSymbol(frame, symbol, 1.0f, angle, 500.3f, 300.6f);
            codeframe::degrade(frame, {0.6f, 4.0f, 5});
            const auto corners = stackedframe::cornersOf(symbol, 1.0f, angle + 3.0f, 503.0f, 298.0f, -8.0f);
            EXPECT_TRUE(readsPostal(InterfaceReader({KV_SYMBOLOGY_RM4SCC, KV_SYMBOLOGY_KIX}).read(frame, corners), c))
                << c.text << " at " << angle << " degrees";
        }
    }
}

TEST_F(DataBarThroughTheInterface, LeavesPostalCodesUnreadWhenDisabledOrOfAnInactiveLength) {
    const PostalCase& kix = kPostalCases[1];
    const stackedframe::Symbol symbol = postalSymbol(kix);
    const codeframe::Gray frame = frameOf(symbol, 3.0f, 0.0f);
    const auto corners =
        stackedframe::cornersOf(symbol, 3.0f, 0.0f, codeframe::kWidth / 2.0f, codeframe::kHeight / 2.0f, 4.0f);
    EXPECT_TRUE(InterfaceReader({KV_SYMBOLOGY_RM4SCC}).read(frame, corners).empty());
    InterfaceReader shorter({KV_SYMBOLOGY_KIX});
    const uint16_t counts[] = {7, 8, 9, 10};
    shorter.setActiveSymbolCounts(KV_SYMBOLOGY_KIX, counts);
    EXPECT_TRUE(shorter.read(frame, corners).empty());
}

// Run by hand: shares of the postal codes read at 1 to 3 px bar width and turns up to 20
// degrees either way up, on the search area alone and at the code's location.
TEST_F(DataBarThroughTheInterface, DISABLED_MeasurePostalShares) {
    const float angles[] = {-20, -10, -5, 0, 5, 10, 20, 160, 170, 180, 190, 200};
    for (const PostalCase& c : kPostalCases) {
        const stackedframe::Symbol symbol = postalSymbol(c);
        for (const float barWidth : {1.0f, 1.5f, 2.0f, 3.0f}) {
            int read = 0;
            int located = 0;
            for (const float angle : angles) {
                const codeframe::Gray frame = frameOf(symbol, barWidth, angle);
                read += readsPostal(InterfaceReader({c.symbology}).read(frame), c) ? 1 : 0;
                const auto corners = stackedframe::cornersOf(symbol, barWidth, angle, codeframe::kWidth / 2.0f,
                                                             codeframe::kHeight / 2.0f, 4.0f);
                const bool locatedRead = readsPostal(InterfaceReader({c.symbology}).read(frame, corners), c);
                located += locatedRead ? 1 : 0;
                if (!locatedRead)
                    std::printf("  missed at its location: %s at %.1f px, %.0f degrees\n", c.text, barWidth, angle);
            }
            const auto share = [&](int n) { return 100.0 * n / static_cast<double>(std::size(angles)); };
            std::printf("%-12s %3.1f px %5.0f%% %5.0f%% located\n", c.text, barWidth, share(read), share(located));
        }
    }
}

} // namespace
