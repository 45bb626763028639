/*
 * Checks the path from a symbol's pixel row to a finished grey image, from the inside out: the
 * fixed-point blur filter, drawing a row into an existing image, rendering a whole image from text
 * and layout, and the factory that picks an encoder. Blurred rows are compared with
 * referenceFilter, a separate floating-point computation, so the filter is not judged by its own
 * output. Rows and image lines are copied into plain byte vectors, which makes them comparable
 * wherever they came from. Refusals show as false from run or as a null image.
 */
#include "base/KbImageGray8U.h"
#include "symbologies/encoders/BcBarcodeImageEncoder.h"
#include "symbologies/encoders/BcBlurKernels.h"
#include "symbologies/encoders/BcCreateSymbologyEncoder.h"
#include "symbologies/encoders/BcModulePatterns.h"
#include "symbologies/encoders/BcRenderBarcodeImage.h"
#include "symbologies/encoders/BcSymbologyEncoderCode128.h"
#include "symbologies/encoders/BcSymbologyEncoderEAN8.h"
#include "symbologies/encoders/EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The weight 1.0 in the kernels' fixed-point scale of 19 fractional bits, 524288. A kernel whose
// weights add up to about this value keeps the brightness.
constexpr int32_t kOne = 1 << 19;

Bytes bytesOf(const KbVector<unsigned char>& row) { return Bytes(row.begin(), row.end()); }

Waveform<unsigned char> waveformOf(const Bytes& bytes) {
    Waveform<unsigned char> row(bytes.size());
    std::copy(bytes.begin(), bytes.end(), row.begin());
    return row;
}

// The filter works in place, so it gets a copy and the caller's bytes stay available for
// comparison.
Bytes filtered(const Bytes& bytes, std::span<const int32_t> kernel) {
    Waveform<unsigned char> row = waveformOf(bytes);
    filterWaveformWithKernel(row, kernel);
    return bytesOf(row);
}

// The convolution written out in floating point: a window centred on each sample,
// edge samples repeated, rounded half away from zero, low 8 bits kept.
Bytes referenceFilter(const Bytes& samples, std::span<const int32_t> kernel) {
    // Signed, because j + t - half is negative near the left edge. An unsigned index would wrap
    // there and clamp to the last sample instead of the first.
    const auto n = static_cast<long>(samples.size());
    // The division rounds down, so a kernel of 2 weights gives half 0 and a window of one weight.
    // The kernel must not be empty, as size() - 1 would wrap.
    const auto half = static_cast<long>((kernel.size() - 1) / 2);
    Bytes out;
    for (long j = 0; j < n; ++j) {
        double sum = 0;
        for (long t = 0; t <= 2 * half; ++t)
            sum += double(kernel[static_cast<size_t>(t)]) * samples[static_cast<size_t>(std::clamp(j + t - half, 0L, n - 1))];
        // The sum goes through long long because converting a double beyond 255 straight to
        // unsigned char is undefined. A result of 400 becomes 144 here.
        out.push_back(static_cast<unsigned char>(static_cast<long long>(std::round(sum / kOne)) & 0xFF));
    }
    return out;
}

Bytes imageRow(const KbIImage& image, int y) {
    Bytes row;
    for (int x = 0; x < image.width(); ++x)
        row.push_back(image.getPixel(x, y));
    return row;
}

// Compares every column, so a single grey or leftover pixel makes the row fail.
bool isWhiteRow(const KbIImage& image, int y) {
    const Bytes row = imageRow(image, y);
    return std::all_of(row.begin(), row.end(), [](unsigned char p) { return p == kSpacePixel; });
}

TEST(BlurKernels, StandardTable) {
    // The weights miss 524288 by at most 106, at level 4. On white that is 255 x 106 / 524288,
    // about 0.05, which rounding removes, so flat areas keep their value.
    const std::array<int32_t, 6> sums{524289, 524288, 524288, 524233, 524394, 524339};
    for (int32_t level = 0; level < 6; ++level) {
        const std::span<const int32_t> kernel = standardBlurKernel1D(level);
        EXPECT_EQ(kernel.size(), static_cast<size_t>(kStandardBlurKernelLengths1D[static_cast<size_t>(level)]));
        EXPECT_EQ(std::accumulate(kernel.begin(), kernel.end(), 0), sums[static_cast<size_t>(level)]);
        // With symmetric weights it makes no difference from which end the filter applies them.
        EXPECT_TRUE(std::equal(kernel.begin(), kernel.end(), kernel.rbegin()));
    }
    // A level outside 0 to 5 gives an empty kernel, which the filter takes as no blur at all. A
    // caller that must refuse a bad level has to check it itself.
    EXPECT_TRUE(standardBlurKernel1D(-1).empty());
    EXPECT_TRUE(standardBlurKernel1D(6).empty());
}

TEST(BlurKernels, FilterEdgeCases) {
    const Bytes flat(20, 255);
    EXPECT_EQ(filtered(flat, standardBlurKernel1D(1)), flat);
    EXPECT_EQ(filtered(flat, standardBlurKernel1D(0)), flat);

    const std::array<int32_t, 3> binomial{kOne / 4, kOne / 2, kOne / 4};
    // The second sample is 255 / 4 = 63.75, rounded to 64, and the third 127.5 + 63.75 = 191.25,
    // rounded to 191. The outer samples stay 0 and 255 because the edges are repeated.
    EXPECT_EQ(filtered({0, 0, 255, 255}, binomial), (Bytes{0, 64, 191, 255}));

    // With one sample every weight falls on it, even where the kernel is far longer than the row.
    for (int32_t level = 0; level < 6; ++level)
        EXPECT_EQ(filtered({77}, standardBlurKernel1D(level)), Bytes{77});

    const Bytes ramp{0, 1, 2, 100, 254, 255};
    EXPECT_EQ(filtered(ramp, std::array<int32_t, 1>{kOne}), ramp);
    // Halves round up: 127.5 gives 128 and 0.5 gives 1.
    EXPECT_EQ(filtered({255, 1, 0}, std::array<int32_t, 1>{kOne / 2}), (Bytes{128, 1, 0}));
    // Of an even kernel the last weight is unused; an empty kernel changes nothing.
    EXPECT_EQ(filtered(ramp, std::array<int32_t, 2>{kOne, 12345}), ramp);
    EXPECT_EQ(filtered(ramp, {}), ramp);
    // Results beyond a byte keep their low 8 bits.
    EXPECT_EQ(filtered({200}, std::array<int32_t, 1>{2 * kOne}), Bytes{400 & 0xFF});
}

TEST(BlurKernels, FilterMatchesTheConvolutionWrittenOut) {
    BcSymbologyEncoderEAN8 encoder;
    // Module width 2 and quiet zones of 3 modules give 2 x (3 + 67 + 3) = 146 pixels, with light
    // samples at both ends.
    ASSERT_TRUE(encodertest::encode(encoder, "40063812", 2, 3));
    const Bytes row = bytesOf(encoder.waveform());
    for (int32_t level = 0; level < 6; ++level) {
        SCOPED_TRACE(level);
        const Bytes blurred = filtered(row, standardBlurKernel1D(level));
        EXPECT_EQ(blurred, referenceFilter(row, standardBlurKernel1D(level)));
        // Guards against a level whose kernel leaves the row as it is, for which the comparison
        // above would prove little.
        EXPECT_NE(blurred, row);
    }
}

class ImageEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 7 is neither the bar nor the space value, so any pixel that a run fails to write stands
        // out.
        std::fill_n(image.data(), image.pixelCount(), 7);
        ASSERT_TRUE(encodertest::encode(symbol, "40063812"));
        row = bytesOf(symbol.waveform());
        // EAN-8 without quiet zones has 3 + 28 + 5 + 28 + 3 = 67 modules, one pixel each. The
        // tests' column numbers rest on this width.
        ASSERT_EQ(row.size(), 67u);
    }

    BcSymbologyEncoderEAN8 symbol;
    KbImageGray8U image{100, 20};
    // The sharp row as SetUp drew it, kept as a copy to compare with after later runs.
    Bytes row;
};

// The row fills `height` rows from the origin; everything else is white.
TEST_F(ImageEncoderTest, DrawsTheRowAtItsOrigin) {
    // Origin x 5 and y 3 with height 10 covers columns 5 to 71 and rows 3 to 12.
    BcBarcodeImageEncoder encoder(symbol, 5, 3, 10, image);
    ASSERT_TRUE(encoder.hasValidInput());
    ASSERT_TRUE(encoder.run());
    Bytes expected(100, kSpacePixel);
    std::copy(row.begin(), row.end(), expected.begin() + 5);
    for (int y = 0; y < 20; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(imageRow(image, y), y >= 3 && y < 13 ? expected : Bytes(100, kSpacePixel));
    }
}

TEST_F(ImageEncoderTest, DrawsTheBlurredRow) {
    BcBarcodeImageEncoder encoder(symbol, 0, 0, 1, image);
    encoder.setKernel(standardBlurKernel1D(3));
    ASSERT_TRUE(encoder.run());
    const Bytes blurred = referenceFilter(row, standardBlurKernel1D(3));
    const Bytes top = imageRow(image, 0);
    EXPECT_EQ(Bytes(top.begin(), top.begin() + 67), blurred);
    // The encoder's own row stays sharp.
    EXPECT_EQ(bytesOf(symbol.waveform()), row);
}

// Parts of the symbol beyond any edge of the image are clipped, never written.
TEST_F(ImageEncoderTest, ClipsAtEveryEdge) {
    // From x 60 only 40 of the 67 pixels fit, and rows 15 to 19 are filled. The height is the
    // largest possible, so computing y + height in 64 bits would wrap to 14 and draw nothing.
    BcBarcodeImageEncoder rightAndBottom(symbol, 60, 15, UINT64_MAX, image);
    ASSERT_TRUE(rightAndBottom.run());
    EXPECT_TRUE(isWhiteRow(image, 14));
    const Bytes bottom = imageRow(image, 19);
    EXPECT_EQ(Bytes(bottom.begin() + 60, bottom.end()), Bytes(row.begin(), row.begin() + 40));

    // The first 10 pixels fall off the left edge, leaving 57. Rows -5 to 1 are covered, so only
    // rows 0 and 1 show. Row 19 still held bars from the run before, so its being white shows that
    // each run clears the old picture.
    BcBarcodeImageEncoder leftAndTop(symbol, -10, -5, 7, image);
    ASSERT_TRUE(leftAndTop.run());
    const Bytes second = imageRow(image, 1);
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 57), Bytes(row.begin() + 10, row.end()));
    EXPECT_TRUE(isWhiteRow(image, 2));
    EXPECT_TRUE(isWhiteRow(image, 19));

    // x 100 is one past the last column: nothing of the symbol is visible, yet the run succeeds
    // and whitens the image.
    BcBarcodeImageEncoder beyond(symbol, 100, 0, 20, image);
    ASSERT_TRUE(beyond.run());
    for (int y = 0; y < 20; ++y)
        EXPECT_TRUE(isWhiteRow(image, y));
}

TEST_F(ImageEncoderTest, RefusedTextLeavesTheImageUntouched) {
    // SetUp has already run this symbol successfully, so the image encoder must go by the new
    // 7-digit text and not by the earlier result.
    symbol.setText("4006381");
    BcBarcodeImageEncoder encoder(symbol, 0, 0, 20, image);
    EXPECT_FALSE(encoder.run());
    EXPECT_TRUE(std::all_of(image.data(), image.data() + image.pixelCount(), [](unsigned char p) { return p == 7; }));
}

// Quiet zones keep the encoder's defaults, and unit is the module width in pixels. The result is
// null when the settings are refused, so callers check it first.
std::unique_ptr<KbImageGray8U> renderEan13(const BcBarcodeImageLayout& layout = {}, uint64_t unit = 1) {
    const auto encoder = createSymbologyEncoder(BcSymbology::ean13, 0);
    encoder->setModuleWidth(unit);
    return renderBarcodeImage(*encoder, "4006381333931", layout);
}

// The defaults: quiet zones 10, margins 5 and 5, bars 10 units, unit 1, no blur.
TEST(RenderBarcodeImage, DefaultGeometry) {
    const auto image = renderEan13();
    ASSERT_NE(image, nullptr);
    // 10 + 95 + 10 modules across, and 5 + 10 + 5 units down.
    ASSERT_EQ(image->width(), 115);
    ASSERT_EQ(image->height(), 20);
    BcSymbologyEncoderEAN13UPCA reference;
    ASSERT_TRUE(encodertest::encode(reference, "4006381333931", 1, 10));
    for (int y = 0; y < 20; ++y) {
        SCOPED_TRACE(y);
        if (y < 5 || y >= 15)
            EXPECT_TRUE(isWhiteRow(*image, y));
        else
            EXPECT_EQ(imageRow(*image, y), bytesOf(reference.waveform()));
    }
}

TEST(RenderBarcodeImage, UnitSizeScalesModulesMarginsAndHeight) {
    const auto image = renderEan13({}, 2);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 230);
    EXPECT_EQ(image->height(), 40);
    // Margins of 5 units become 10 rows each and the bars 20 rows, 10 to 29. The row number is
    // printed on failure.
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(isWhiteRow(*image, y), y < 10 || y >= 30) << y;
    const Bytes bars = imageRow(*image, 10);
    // The quiet zone of 10 modules takes 20 pixels. The guard's first bar follows in pixels 20 and
    // 21, then its space from pixel 22.
    EXPECT_EQ(std::count(bars.begin(), bars.begin() + 20, kSpacePixel), 20);
    EXPECT_EQ(bars[20], kBarPixel);
    EXPECT_EQ(bars[21], kBarPixel);
    EXPECT_EQ(bars[22], kSpacePixel);
}

TEST(RenderBarcodeImage, BlurKeepsSizeAndQuietZones) {
    const auto sharp = renderEan13();
    ASSERT_NE(sharp, nullptr);
    for (int32_t level = 0; level < 6; ++level) {
        SCOPED_TRACE(level);
        BcBarcodeImageLayout layout;
        layout.blurKernelIndex = level;
        const auto image = renderEan13(layout);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), 115);
        EXPECT_EQ(image->height(), 20);
        const Bytes bars = imageRow(*image, 5);
        // Row 5 is the first row of bars. The blur must have run over the whole row with its quiet
        // zones, or the pixels next to the outer bars would differ.
        EXPECT_EQ(bars, referenceFilter(imageRow(*sharp, 5), standardBlurKernel1D(level)));
        EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [](unsigned char p) { return p != 0 && p != 255; }));
        EXPECT_EQ(bars.front(), kSpacePixel);
        EXPECT_EQ(bars.back(), kSpacePixel);
        // The blur works along the row only, so the margin directly above the bars stays white.
        EXPECT_TRUE(isWhiteRow(*image, 4));
    }
}

TEST(RenderBarcodeImage, NoQuietZonesStartAndEndWithBars) {
    const auto encoder = createSymbologyEncoder(BcSymbology::ean13, 0);
    encoder->setLeftQuietZone(0);
    encoder->setRightQuietZone(0);
    const auto image = renderBarcodeImage(*encoder, "4006381333931", {});
    ASSERT_NE(image, nullptr);
    // Only the 95 modules of the symbol remain. Pixel 94 is the closing guard's last bar and row
    // 14 the last row of bars.
    EXPECT_EQ(image->width(), 95);
    EXPECT_EQ(image->getPixel(0, 5), kBarPixel);
    EXPECT_EQ(image->getPixel(94, 14), kBarPixel);
}

TEST(CreateSymbologyEncoder, EightSymbologiesAndCode128CodeSets) {
    for (const BcSymbology symbology : {BcSymbology::ean13, BcSymbology::upca, BcSymbology::ean8, BcSymbology::upce,
                                        BcSymbology::code128, BcSymbology::code39, BcSymbology::code93,
                                        BcSymbology::itf}) {
        const auto encoder = createSymbologyEncoder(symbology, 0);
        ASSERT_NE(encoder, nullptr);
        EXPECT_EQ(encoder->leftQuietZone(), 10u);
        EXPECT_EQ(encoder->rightQuietZone(), 10u);
        EXPECT_EQ(encoder->moduleWidth(), 1u);
    }
    // Symbologies the factory does not build give null, so the result needs a check before use.
    EXPECT_EQ(createSymbologyEncoder(BcSymbology::qr, 0), nullptr);
    EXPECT_EQ(createSymbologyEncoder(BcSymbology::msiPlessey, 0), nullptr);

    const auto setB = createSymbologyEncoder(BcSymbology::code128, 1);
    EXPECT_NE(renderBarcodeImage(*setB, "Letters", {}), nullptr);
    // Option 7 is not refused but yields code set C. That set takes digits in pairs, so "1234" is
    // drawn and "123" gives null.
    const auto setC = createSymbologyEncoder(BcSymbology::code128, 7);
    EXPECT_EQ(dynamic_cast<BcSymbologyEncoderCode128&>(*setC).codeSet(), BcSymbologyEncoderCode128::kCodeSetC);
    EXPECT_NE(renderBarcodeImage(*setC, "1234", {}), nullptr);
    EXPECT_EQ(renderBarcodeImage(*setC, "123", {}), nullptr);
}

// The defaults describe a drawable EAN-13, so a case states only what it spoils. The layout's
// values are top margin, bottom margin, bar height and blur index, where -1 means no blur.
struct ImageRefusal {
    std::string name;
    BcBarcodeImageLayout layout;
    std::string text = "4006381333931";
    uint64_t unit = 1;
    uint64_t quietZone = 10;
};

// Refused settings give no image and allocate nothing on their account.
TEST(RenderBarcodeImage, RefusesWhatItCannotDraw) {
    // As an unsigned number this is 2^64 - 1, which wraps in careless size arithmetic: twice this
    // value becomes 2^64 - 2.
    const uint64_t minusOne = static_cast<uint64_t>(int64_t{-1});
    // The byte 0xB1 is "1" (0x31) with the top bit set, so a reader that dropped that bit would
    // accept the text. Three times INT32_MAX is 6442450941, more than 32 bits hold.
    const std::vector<ImageRefusal> refusals = {
        {"negative top margin", {-1, 5, 10, -1}},
        {"negative bottom margin", {5, INT32_MIN, 10, -1}},
        {"bar height 0", {5, 5, 0, -1}},
        {"negative bar height", {5, 5, -10, -1}},
        {"blur kernel index 6", {5, 5, 10, 6}},
        {"an image beyond the limit", {INT32_MAX, INT32_MAX, INT32_MAX, -1}},
        {"12 digits", {}, "400638133393"},
        {"a byte above 127", {}, "400638133393\xB1"},
        {"unit size 0", {}, "4006381333931", 0},
        {"unit size -1", {}, "4006381333931", minusOne},
        {"quiet zone -1", {}, "4006381333931", 1, minusOne},
    };
    for (const ImageRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // A new encoder for each case keeps one refused setting from causing the next refusal.
        const auto encoder = createSymbologyEncoder(BcSymbology::ean13, 0);
        encoder->setModuleWidth(refusal.unit);
        // The right quiet zone stays at 10, so one bad side must be enough for a refusal.
        encoder->setLeftQuietZone(refusal.quietZone);
        EXPECT_EQ(renderBarcodeImage(*encoder, refusal.text, refusal.layout), nullptr);
    }
}

} // namespace
