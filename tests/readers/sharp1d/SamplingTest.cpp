#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"
#include "base/KbImageYuvGeneric.h"
#include "readers/sharp1d/BcScanlineSamplingLinear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using Samples = std::vector<unsigned char>;

Samples valuesOf(const KbVector<unsigned char>& v) { return {v.begin(), v.end()}; }

// The same pixels, read only through getPixel: the sampler cannot take the
// route through memory.
class PixelByPixel : public KbIImage {
public:
    explicit PixelByPixel(const KbIImage& image) : KbIImage(image.width(), image.height(), 1, 1), image_(image) {}
    uint8_t getPixel(int x, int y) const override { return image_.getPixel(x, y); }
    void setPixel(int, int, uint8_t) override {}
    void getRGB(int x, int y, int& r, int& g, int& b, int& a) const override { image_.getRGB(x, y, r, g, b, a); }
    void setRGB(int, int, int, int, int, int) override {}

private:
    const KbIImage& image_;
};

// A gray image whose pixels are the given image's getPixel values, in rows
// padded to `stride` bytes.
struct PaddedGray {
    std::vector<unsigned char> bytes;
    std::unique_ptr<KbImageGray8U> image;

    PaddedGray(const KbIImage& source, int stride) : bytes(static_cast<size_t>(stride * source.height()), 7) {
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                bytes[static_cast<size_t>(x + y * stride)] = source.getPixel(x, y);
        image = std::make_unique<KbImageGray8U>(bytes.data(), source.width(), source.height(), stride);
    }
};

std::vector<unsigned char> randomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<unsigned char> bytes(count);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(byte(random));
    return bytes;
}

constexpr int kWidth = 37;
constexpr int kHeight = 23;

// Segments inside, across and beyond the image, in every direction, and
// columns and rows at and beyond the borders.
std::vector<BcScanlineSegment> segments() {
    std::vector<BcScanlineSegment> all{
        {{0, 0}, {36, 22}}, {{36, 22}, {0, 0}}, {{-8, 5}, {45, 17}}, {{3, 30}, {30, -6}}, {{5, 10}, {6, 11}},
        {{0, 0}, {0, 22}},  {{36, 22}, {36, 0}}, {{-4, 3}, {-4, 19}}, {{40, -3}, {40, 30}}, {{0, 0}, {36, 0}},
        {{36, 22}, {0, 22}}, {{-5, 11}, {50, 11}}, {{2, -9}, {30, -9}}, {{12, 12}, {12, 12}}, {{10, 1}, {11, 21}},
    };
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coordinate(-10, 47);
    for (int k = 0; k < 30; ++k)
        all.push_back({{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}});
    return all;
}

void expectSameSamplesBothWays(const KbIImage& memory, const KbIImage& pixels) {
    ASSERT_TRUE(memory.isGray());
    ASSERT_FALSE(pixels.isGray());
    for (const int band : {1, 3, 5, 7, 11}) {
        BcScanlineSamplingLinear direct(&memory, band);
        BcScanlineSamplingLinear virtualReads(&pixels, band);
        for (const BcScanlineSegment& segment : segments()) {
            Waveform<unsigned char> a;
            Waveform<unsigned char> b;
            direct.sample(segment, a);
            virtualReads.sample(segment, b);
            EXPECT_EQ(valuesOf(a), valuesOf(b)) << "band " << band << " from " << segment.start.x << ","
                                                 << segment.start.y << " to " << segment.end.x << "," << segment.end.y;
            EXPECT_FALSE(a.empty());
        }
    }
}

TEST(Sampling, BothRoutesAgreeOnPaddedGray) {
    std::vector<unsigned char> bytes = randomBytes(static_cast<size_t>(48 * kHeight), 1);
    const KbImageGray8U gray(bytes.data(), kWidth, kHeight, 48);
    expectSameSamplesBothWays(gray, PixelByPixel(gray));
}

TEST(Sampling, BothRoutesAgreeOnPaddedNv12) {
    constexpr int kRowBytes = 40;
    KbImageDescription description;
    description.layout = KbImageType::YCbCr420BiPlanar;
    description.width = kWidth;
    description.height = kHeight;
    description.firstPlaneRowBytes = kRowBytes;
    description.secondPlaneOffset = kRowBytes * kHeight;
    description.secondPlaneRowBytes = kRowBytes;
    description.memorySize = kRowBytes * kHeight + kRowBytes * (kHeight + 1) / 2;
    std::vector<unsigned char> bytes = randomBytes(description.memorySize, 2);
    const KbImageYuvGeneric frame(description, bytes.data(), false);
    ASSERT_EQ(frame.stride(), kRowBytes);
    expectSameSamplesBothWays(frame, PixelByPixel(frame));
}

TEST(Sampling, RgbReadPixelByPixelAgreesWithItsGrayValuesReadFromMemory) {
    std::vector<unsigned char> bytes = randomBytes(static_cast<size_t>(3 * kWidth * kHeight), 3);
    const KbImageRGB8U rgb(bytes.data(), kWidth, kHeight, false, KbImageType::RGB8U);
    const PaddedGray gray(rgb, 41);
    expectSameSamplesBothWays(*gray.image, rgb);
}

// A 12 x 8 image whose pixel (x, y) is 10 x + y.
struct Ramp {
    std::vector<unsigned char> bytes;
    KbImageGray8U image;
    Ramp(int width = 12, int height = 8) : bytes(static_cast<size_t>(width * height)), image(bytes.data(), width, height, false) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bytes[static_cast<size_t>(x + y * width)] = static_cast<unsigned char>(10 * x + y);
    }
};

TEST(Sampling, RowsAndColumns) {
    Ramp ramp;
    Waveform<unsigned char> out;
    BcScanlineSamplingLinear one(&ramp.image, 1);
    one.sample({{5, 3}, {2, 3}}, out);
    EXPECT_EQ(valuesOf(out), (Samples{53, 43, 33, 23}));
    EXPECT_EQ(out.capacity(), 4u);
    // Band of three rows: rows 0 to 2 at row 0, rows 5 to 7 at the last row.
    BcScanlineSamplingLinear three(&ramp.image, 3);
    three.sample({{1, 0}, {2, 0}}, out);
    EXPECT_EQ(valuesOf(out), (Samples{11, 21}));
    three.sample({{1, 7}, {2, 7}}, out);
    EXPECT_EQ(valuesOf(out), (Samples{16, 26}));
    // A segment of one point is a column: the band lies across it.
    three.sample({{1, 7}, {1, 7}}, out);
    EXPECT_EQ(valuesOf(out), (Samples{17}));
    // A column left of the image reads column 0, or columns 0 to 2.
    one.sample({{-4, 2}, {-4, 4}}, out);
    EXPECT_EQ(valuesOf(out), (Samples{2, 3, 4}));
    three.sample({{-4, 2}, {-4, 2}}, out);
    EXPECT_EQ(valuesOf(out), (Samples{12}));
    // An image two rows high: the two rows are summed and divided by 3.
    Ramp low(12, 2);
    BcScanlineSamplingLinear threeLow(&low.image, 3);
    threeLow.sample({{2, 0}, {3, 0}}, out);
    EXPECT_EQ(valuesOf(out), (Samples{(20 + 21) / 3, (30 + 31) / 3}));
}

TEST(Sampling, ObliqueSegments) {
    Ramp ramp;
    BcScanlineSamplingLinear one(&ramp.image, 1);
    Waveform<unsigned char> out;
    // Length 5: six samples one pixel apart at (0, 0), (0.6, 0.8), ... (3, 4).
    one.sample({{0, 0}, {3, 4}}, out);
    ASSERT_EQ(out.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[static_cast<size_t>(i)], std::lround(10 * 0.6 * i + 0.8 * i)) << i;
    // The band lies across the segment: a segment going down past a bright
    // column next to it sees the column only with a band of three.
    std::vector<unsigned char> bytes(static_cast<size_t>(20 * 30), 0);
    KbImageGray8U column(bytes.data(), 20, 30, false);
    for (int y = 0; y < 30; ++y)
        column.setPixel(7, y, 255);
    Waveform<unsigned char> narrow;
    Waveform<unsigned char> wide;
    BcScanlineSamplingLinear(&column, 1).sample({{6, 0}, {7, 20}}, narrow);
    BcScanlineSamplingLinear(&column, 3).sample({{6, 0}, {7, 20}}, wide);
    EXPECT_EQ(narrow[0], 0);
    EXPECT_NEAR(wide[0], 255 / 3, 2);
    // A segment of one point on the oblique route has no direction.
    one.sampleSegment({{3, 3}, {3, 3}}, out);
    EXPECT_TRUE(out.empty());
}

TEST(Sampling, BilinearPoints) {
    std::vector<unsigned char> bytes(static_cast<size_t>(30 * 30), 0);
    KbImageGray8U image(bytes.data(), 30, 30, false);
    image.setPixel(10, 20, 100);
    image.setPixel(11, 20, 200);
    image.setPixel(11, 21, 100);
    image.setPixel(10, 21, 100);
    BcScanlineSamplingLinear sampler(&image, 1);
    EXPECT_EQ(sampler.interpolateBilinear(10.5f, 20.0f), 150);
    image.setPixel(10, 20, 0);
    image.setPixel(11, 20, 100);
    image.setPixel(11, 21, 200);
    EXPECT_EQ(sampler.interpolateBilinear(10.5f, 20.5f), 100);
    // Beyond the border the first cell extrapolates: -100 becomes 0, 300 becomes 255.
    image.setPixel(0, 5, 0);
    image.setPixel(1, 5, 200);
    EXPECT_EQ(sampler.interpolateBilinear(-0.5f, 5.0f), 0);
    image.setPixel(0, 5, 200);
    image.setPixel(1, 5, 0);
    EXPECT_EQ(sampler.interpolateBilinear(-0.5f, 5.0f), 255);
    // On the last column there is no cell to the right: the pixel itself.
    image.setPixel(29, 3, 77);
    EXPECT_EQ(sampler.interpolateBilinear(29.7f, 3.0f), 77);
    // A coordinate that is no number reads nothing sensible, but reads.
    EXPECT_EQ(sampler.interpolateBilinear(std::nanf(""), 3.0f), 0);
}

// Random points over the whole image, most inside its last column and row and some up to
// and beyond them, against the interpolation written out here.
TEST(Sampling, BilinearPointsAgreeWithTheFormulaEverywhere) {
    std::vector<unsigned char> bytes = randomBytes(static_cast<size_t>(kWidth * kHeight), 9);
    const KbImageGray8U image(bytes.data(), kWidth, kHeight, false);
    BcScanlineSamplingLinear sampler(&image, 1);
    const auto pixel = [&](int x, int y) { return double(image.getPixel(x, y)); };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-0.5f, kWidth - 0.5f);
    std::uniform_real_distribution<float> y(-0.5f, kHeight - 0.5f);
    for (int k = 0; k < 2000; ++k) {
        const float px = x(random);
        const float py = y(random);
        const int ix = std::clamp(int(std::floor(px)), 0, kWidth - 1);
        const int iy = std::clamp(int(std::floor(py)), 0, kHeight - 1);
        double expected = pixel(ix, iy);
        if (ix + 1 < kWidth && iy + 1 < kHeight) {
            const double fx = px - ix;
            const double fy = py - iy;
            expected = std::clamp((1 - fy) * ((1 - fx) * pixel(ix, iy) + fx * pixel(ix + 1, iy)) +
                                      fy * ((1 - fx) * pixel(ix, iy + 1) + fx * pixel(ix + 1, iy + 1)),
                                  0.0, 255.0);
        }
        EXPECT_NEAR(sampler.interpolateBilinear(px, py), expected, 0.51) << px << ", " << py;
    }
}

// Points taken in one go, four at a time, read as each does alone: runs of points inside,
// across the borders, far outside and no number, on images whose every cell is the last
// one across or down too.
TEST(Sampling, BilinearPointsInOneGoReadAsEachAlone) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{kWidth, kHeight}, Size{1, kHeight}, Size{kWidth, 1}, Size{1, 1}}) {
        std::vector<unsigned char> bytes = randomBytes(static_cast<size_t>(size.width * size.height), 5);
        const KbImageGray8U image(bytes.data(), size.width, size.height, false);
        BcScanlineSamplingLinear sampler(&image, 1);
        std::mt19937 random(3);
        std::uniform_real_distribution<float> x(-2.0f, float(size.width) + 1.0f);
        std::uniform_real_distribution<float> y(-2.0f, float(size.height) + 1.0f);
        std::vector<KbVector2<float>> points;
        for (int k = 0; k < 401; ++k)
            points.push_back(k % 50 < 40 ? KbVector2<float>{x(random) * 0.9f + 1.0f, y(random) * 0.9f + 1.0f}
                                         : KbVector2<float>{x(random), y(random)});
        points[7] = {std::nanf(""), 3.0f};
        points[100] = {1e12f, -1e12f};
        points[201] = {-3e9f, std::nanf("")};
        std::vector<float> values(points.size(), -1.0f);
        sampler.interpolateBilinear(points, values);
        for (size_t k = 0; k < points.size(); ++k)
            EXPECT_EQ(values[k], float(sampler.interpolateBilinear(points[k].x, points[k].y)))
                << size.width << "x" << size.height << " at " << k << ": " << points[k].x << ", " << points[k].y;
    }
    // An image without pixels reads 0 everywhere.
    const std::vector<KbVector2<float>> points(9, KbVector2<float>{1.0f, 1.0f});
    std::vector<float> values(points.size(), -1.0f);
    const KbImageGray8U empty(nullptr, 0, 0, false);
    BcScanlineSamplingLinear(&empty, 1).interpolateBilinear(points, values);
    EXPECT_EQ(std::count(values.begin(), values.end(), 0.0f), std::ptrdiff_t(values.size()));
}

TEST(Sampling, UnknownBandWidthLeavesTheOutputAlone) {
    Ramp ramp;
    for (const int band : {0, 2, 9, -3}) {
        BcScanlineSamplingLinear sampler(&ramp.image, band);
        Waveform<unsigned char> out(2);
        out[0] = 4;
        out[1] = 5;
        sampler.sample({{0, 0}, {5, 0}}, out);
        sampler.sample({{0, 0}, {5, 5}}, out);
        EXPECT_EQ(valuesOf(out), (Samples{4, 5}));
    }
    // An image without pixels gives no samples.
    const KbImageGray8U empty(nullptr, 0, 0, false);
    BcScanlineSamplingLinear sampler(&empty, 3);
    Waveform<unsigned char> out(2);
    sampler.sample({{0, 0}, {5, 3}}, out);
    EXPECT_TRUE(out.empty());
}

} // namespace
