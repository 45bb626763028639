/*
 * Draws Data Matrix symbols into synthetic camera frames and reads them back through the C
 * scanning interface. An encoder gives the bare modules, placeSymbol chooses where the corners
 * fall, and frameWith renders the modules through the homography those corners define. The same
 * corners then serve as the expected positions of the code. Tests change settings on a living
 * scanner between reads to show which extension or mode makes a symbol readable.
 */
#include "FrameReading.h"
#include "ScanningFixture.h"

#include "korvane/kv_interface.h"

#include "base/KbHomography.h"
#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "tests/readers/twod/datamatrix/DataMatrixSymbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The drawing code and the image description share this size; a frame is one byte per pixel, row
// after row, with no padding.
constexpr int frameWidth = 1280;
constexpr int frameHeight = 720;

// The shell's command -v exits with 0 only when it finds the program, so the test can be skipped
// where the encoder is missing.
bool dmtxwriteAvailable() { return std::system("command -v dmtxwrite > /dev/null 2>&1") == 0; }

// The modules of a symbol that dmtxwrite draws at one pixel per module, inside its
// one-pixel margin.
zxing::Ref<zxing::BitMatrix> dmtxwriteSymbol(const std::string& size, const std::string& text) {
    // The process id keeps test processes that run at the same time from overwriting each other's
    // picture.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("dmtxwrite-" + std::to_string(getpid()) + "-" + size + ".png"))
                                 .string();
    // printf with '%s' passes the text on without a newline, which would otherwise become part of
    // the symbol's data. The text sits in single quotes, so it must not contain one itself.
    const std::string command = "printf '%s' '" + text + "' | dmtxwrite -d 1 -m 1 -s " + size + " -o " + path;
    if (std::system(command.c_str()) != 0)
        return {};
    const std::unique_ptr<KbImageGray8U> image = kbReadGrayPng(path);
    std::filesystem::remove(path);
    // Two pixels of each dimension are margin, so at least three are needed for one module to
    // remain. Failures give an empty reference, which the caller has to test before using it.
    if (!image || image->width() < 3 || image->height() < 3)
        return {};
    // An 18x18 symbol arrives as a 20x20 picture; the margin is dropped here and skipped by the +
    // 1 in the loop below.
    zxing::Ref<zxing::BitMatrix> modules(new zxing::BitMatrix(image->width() - 2, image->height() - 2));
    for (int y = 0; y < modules->getHeight(); ++y)
        for (int x = 0; x < modules->getWidth(); ++x)
            if (image->getPixel(x + 1, y + 1) < 128)
                modules->set(x, y);
    return modules;
}

// The symbol's outer corners in the frame, in its own top-left, top-right,
// bottom-right, bottom-left order: `pixels` per module, turned by `degrees` about
// `centre`, its right side shrunk by `perspective` (a share of its height) for a
// symbol seen slightly from the left.
std::array<KbVector2<float>, 4> placeSymbol(const zxing::BitMatrix& symbol, float pixels, float degrees,
                                            float perspective, KbVector2<float> centre) {
    const float halfW = pixels * float(symbol.getWidth()) / 2;
    const float halfH = pixels * float(symbol.getHeight()) / 2;
    // Taken off at both ends of the right side. For 24 modules at 6 pixels and a perspective of
    // 0.1, halfH is 72 and shrink 7.2, so the right side is 129.6 pixels high instead of 144.
    const float shrink = perspective * halfH;
    const std::array<KbVector2<float>, 4> upright = {
        KbVector2<float>{-halfW, -halfH}, {halfW, -halfH + shrink}, {halfW, halfH - shrink}, {-halfW, halfH}};
    const float a = degrees * 3.14159265f / 180;
    std::array<KbVector2<float>, 4> corners;
    // With y pointing down, positive angles turn clockwise on the screen: at 90 degrees the
    // symbol's top left lands at the upper right. The array keeps the symbol's own order, whatever
    // the turn.
    for (size_t i = 0; i < 4; ++i)
        corners[i] = {centre.x + std::cos(a) * upright[i].x - std::sin(a) * upright[i].y,
                      centre.y + std::sin(a) * upright[i].x + std::cos(a) * upright[i].y};
    return corners;
}

// A mid-gray frame with the symbol drawn dark on light ground with a 4-module quiet
// zone, 3 x 3 supersampled so that edges come out soft.
std::vector<uint8_t> frameWith(const zxing::BitMatrix& symbol, const std::array<KbVector2<float>, 4>& corners,
                               bool mirrored) {
    constexpr int ground = 170, light = 225, ink = 35;
    constexpr float quiet = 4;
    std::vector<uint8_t> frame(size_t(frameWidth) * frameHeight, ground);
    // Maps the unit square, not module coordinates, to the corners; module positions are therefore
    // divided by width and height before mapping. Corners that allow no mapping leave a frame of
    // plain ground.
    const std::optional<KbHomography> toFrame =
        kbSquareToQuadrilateral(corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x, corners[2].y,
                                corners[3].x, corners[3].y);
    if (!toFrame)
        return frame;
    // The adjugate is the inverse up to a factor, and the perspective division cancels that
    // factor, so no determinant is needed.
    const KbHomography toSquare = KbHomography::adjugate(*toFrame);
    const float width = float(symbol.getWidth()), height = float(symbol.getHeight());
    // Only the pixels around the quiet zone's outline are drawn.
    float left = frameWidth, top = frameHeight, right = 0, bottom = 0;
    // The quiet zone lies outside the unit square: for 18 modules its edges are at -4/18 and
    // 22/18. A perspective view can put any of the four corners outermost, so all of them enter
    // the bounds.
    for (const float u : {-quiet, width + quiet})
        for (const float v : {-quiet, height + quiet}) {
            KbVector2<float> p{u / width, v / height};
            toFrame->mapPoint(p);
            left = std::min(left, p.x), top = std::min(top, p.y);
            right = std::max(right, p.x), bottom = std::max(bottom, p.y);
        }
    // One extra pixel on each side makes up for the truncation to int, and the clamping keeps a
    // symbol near the border from writing outside the frame.
    for (int y = std::max(0, int(top) - 1); y <= std::min(frameHeight - 1, int(bottom) + 1); ++y)
        for (int x = std::max(0, int(left) - 1); x <= std::min(frameWidth - 1, int(right) + 1); ++x) {
            int sum = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    // Samples sit at 1/6, 1/2 and 5/6 of the pixel in each direction, evenly
                    // around its centre.
                    KbVector2<float> p{float(x) + (float(sx) + 0.5f) / 3, float(y) + (float(sy) + 0.5f) / 3};
                    toSquare.mapPoint(p);
                    const float u = p.x * width, v = p.y * height;
                    // Beyond the quiet zone the sample keeps the ground's gray, so the light area
                    // ends at a turned edge and not at the bounding box.
                    if (u < -quiet || v < -quiet || u >= width + quiet || v >= height + quiet) {
                        sum += ground;
                        continue;
                    }
                    // Tested on the floats because int() rounds toward zero: a u of -0.5 would
                    // become column 0 and smear the first column into the quiet zone. The && below
                    // also keeps get() from being called with columns outside the symbol.
                    const bool inside = u >= 0 && v >= 0 && u < width && v < height;
                    // Mirroring reverses only which column is looked up; the corners and the
                    // outline stay where they are.
                    const int column = mirrored ? symbol.getWidth() - 1 - int(u) : int(u);
                    sum += inside && symbol.get(column, int(v)) ? ink : light;
                }
            // Nine samples are averaged: three of ink and six of light give (105 + 1350) / 9, cut
            // to 161. The mean never exceeds 225, so it fits a byte.
            frame[size_t(y) * frameWidth + size_t(x)] = uint8_t(sum / 9);
        }
    return frame;
}

// A Data Matrix scanner on camera frames, each frame read on its own.
class DataMatrixReading : public ScanningFixture, public ::testing::Test {
protected:
    ~DataMatrixReading() override {
        // Still null if SetUp did not get as far as creating the scanner; the settings exist from
        // construction on.
        if (scanner_)
            kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
    }

    void SetUp() override {
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_DATA_MATRIX, 1);
        // Tests read the same text from one frame after another, and a duplicate filter could hold
        // back the later results.
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, 0);
        // Symbols anywhere in the frame, found by the localizer as a camera's would be.
        const KvRectangleF whole{0, 0, 1, 1};
        kv_barcode_scanner_settings_set_search_area(settings_, whole);
        kv_barcode_scanner_settings_set_code_location_area_2d(settings_, whole);
        // Created last so that it starts with the settings made above. Later changes to settings_
        // reach it only through kv_barcode_scanner_apply_settings, as the two helpers below do.
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
    }

    void enableMirrored() {
        kv_symbology_settings_set_extension_enabled(
            kv_barcode_scanner_settings_get_symbology_settings(settings_, KV_SYMBOLOGY_DATA_MATRIX), "mirrored", 1);
        kv_barcode_scanner_apply_settings(scanner_, settings_);
    }

    // The mode stays in settings_ until it is set again, so a test that changes it several times
    // has to return to 0 for plain reading.
    void setDirectPartMarkingMode(int mode) {
        kv_barcode_scanner_settings_set_property(settings_, "direct_part_marking_mode", mode);
        kv_barcode_scanner_apply_settings(scanner_, settings_);
    }

    std::vector<RecognizedCode> read(const std::vector<uint8_t>& frame) {
        return readFrame(context_, scanner_, description_, frame.data());
    }

    KvOpaqueBarcodeScannerSettings* settings_ = kv_barcode_scanner_settings_new();
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
    // Describes the frames by their size; each vector passed to read must hold frameWidth times
    // frameHeight bytes.
    KvOpaqueImageDescription* description_ = gray(frameWidth, frameHeight);
};

// Symbols of both encoders, square and rectangular, one to four data regions.
TEST_F(DataMatrixReading, SymbolsOfTwoEncodersWithTheirCorners) {
    if (!twodtest::zintAvailable() || !dmtxwriteAvailable())
        GTEST_SKIP() << "zint or dmtxwrite is not installed";
    struct Case {
        bool zint;
        std::string size; // zint's version or dmtxwrite's rows x columns
        float pixels;
        float degrees;
        float perspective;
        KbVector2<float> centre;
    };
    // Goes into shell commands within single quotes and is the same for both encoders, so the
    // expected result does not depend on which one drew the symbol.
    const std::string text = "Kv DM 0123";
    for (const Case& c : {Case{true, "3", 3, 0, 0, {200, 150}}, Case{true, "3", 5, 30, 0.1f, {900, 400}},
                          Case{true, "10", 8, 90, 0, {640, 360}}, Case{true, "27", 4, 30, 0, {300, 500}},
                          Case{false, "18x18", 3, 30, 0, {1000, 150}}, Case{false, "16x16", 4, 90, 0, {150, 600}},
                          Case{false, "24x24", 6, 0, 0.1f, {500, 300}}, Case{false, "16x36", 7, 90, 0, {800, 360}},
                          Case{false, "44x44", 4, 30, 0.08f, {400, 360}}}) {
        const std::string name = (c.zint ? "zint " : "dmtxwrite ") + c.size + " at " + std::to_string(int(c.pixels)) +
                                 " px, " + std::to_string(int(c.degrees)) + " degrees";
        SCOPED_TRACE(name);
        const zxing::Ref<zxing::BitMatrix> symbol =
            c.zint ? dmtest::zintDataMatrix("--vers=" + c.size + " -d '" + text + "'") : dmtxwriteSymbol(c.size, text);
        // Stops before the symbol is dereferenced, since an encoder that failed returns an empty
        // reference.
        ASSERT_FALSE(symbol.empty());
        const std::array<KbVector2<float>, 4> corners =
            placeSymbol(*symbol, c.pixels, c.degrees, c.perspective, c.centre);
        const std::vector<RecognizedCode> reads = read(frameWith(*symbol, corners, false));
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].text, text);
        ASSERT_EQ(reads[0].corners.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            // Half a module plus 1.5 pixels: 3 pixels at 3 per module, 5.5 at 8. The comparison
            // goes index by index, so a symbol turned by 90 degrees must still report its own top
            // left first.
            EXPECT_NEAR(reads[0].corners[i].x, corners[i].x, 0.5f * c.pixels + 1.5f) << "corner " << i;
            EXPECT_NEAR(reads[0].corners[i].y, corners[i].y, 0.5f * c.pixels + 1.5f) << "corner " << i;
        }
    }
}

TEST_F(DataMatrixReading, MirroredSymbolsOnlyWithTheMirroredExtension) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const std::string text = "Seen in a mirror";
    const zxing::Ref<zxing::BitMatrix> symbol = dmtest::zintDataMatrix("-d '" + text + "'");
    const std::vector<uint8_t> frame = frameWith(*symbol, placeSymbol(*symbol, 5, 30, 0, {640, 360}), true);
    // The same frame is read before and after the extension is enabled, so the setting alone
    // accounts for the difference.
    EXPECT_TRUE(read(frame).empty());
    enableMirrored();
    const std::vector<RecognizedCode> reads = read(frame);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].text, text);
}

// Faint, dotted marks under uneven light: the plain reading misses them, each
// direct-part-marking mode reads the marks it is made for.
TEST_F(DataMatrixReading, DirectPartMarksReadOnlyInTheirModes) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    // One symbol serves all rounds; the marks differ only in how it is drawn and in the mode that
    // reads them.
    const zxing::Ref<zxing::BitMatrix> symbol =
        dmtest::zintDataMatrix(std::string("-d ") + dmtest::kDirectPartMarkText);
    for (const dmtest::DirectPartMark& c : dmtest::kDirectPartMarks) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", dot radius " + std::to_string(c.radius));
        const auto image = dmtest::markedImage(*symbol, frameWidth, frameHeight, 5, c.left, c.right, c.ink, c.radius);
        const std::vector<uint8_t> frame(image->data(), image->data() + image->pixelCount());
        // The previous round left its own mode on, so plain reading has to be restored before
        // checking that it finds nothing.
        setDirectPartMarkingMode(0);
        EXPECT_TRUE(read(frame).empty());
        setDirectPartMarkingMode(c.mode);
        const std::vector<RecognizedCode> reads = read(frame);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].text, dmtest::kDirectPartMarkText);
    }
}

} // namespace
