/*
 * Checks how a collection lays scanlines across a barcode location, samples them and hands them
 * out. The tests build it on a gray image or a two-plane colour frame, mostly with the same
 * rectangle of 300 by 80 pixels, and compare counts, end points and samples with values worked out
 * by hand or from the image bytes. Scanlines are handed out as pointers into the collection, and
 * the same pointers identify them when they are marked or selected, so they have to stay valid
 * while the collection samples or takes in more.
 */
#include "base/KbImageGray8U.h"
#include "base/KbImageYuvGeneric.h"
#include "engine/BcBarcodeLocation.h"
#include "readers/sharp1d/BcScanlineCollectionDefault.h"
#include "readers/sharp1d/BcScanlineSamplingLinear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace {

// The corner order sets the reading direction: it runs from the first corner to the second, here
// left to right.
std::shared_ptr<BcBarcodeLocation> rectangle(int x0, int y0, int x1, int y1) {
    return std::make_shared<BcBarcodeLocation>(std::vector<KbVector2<int>>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Values change with both x and y, so a sample taken from a neighbouring pixel differs from the
// right one.
std::shared_ptr<KbIImage> grayImage(int width, int height) {
    auto image = std::make_shared<KbImageGray8U>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixel(x, y, static_cast<uint8_t>((x * 5 + y) % 256));
    return image;
}

// The perpendicular distance of a scanline's midpoint from row `centre` of a
// horizontal location.
int rowOffset(const BcScanline* s, int centre) { return (s->start().y + s->end().y) / 2 - centre; }

// The code is 300 pixels long, so 1.2 times its length adds 30 at either end: x runs from 70 to
// 430, which gives 361 samples one pixel apart. The outermost scanlines lie 25 steps of 1.57 from
// row 240, about 39 rows, hence rows 201 and 279.
TEST(ScanlineCollection, AnEightyPixelCodeGetsFiftyOneScanlines) {
    const BcScanlineCollectionDefault collection(grayImage(640, 480), rectangle(100, 200, 400, 280), 0);
    EXPECT_EQ(collection.minScanlines(), 5);
    ASSERT_EQ(collection.scanlines().size(), 51u);
    // About 80 / 51 = 1.57 pixels apart, 1.2 times the code's length, three pixels wide.
    EXPECT_EQ(collection.scanlines().front().start(), (KbVector2<int>{70, 201}));
    EXPECT_EQ(collection.scanlines().back().end(), (KbVector2<int>{430, 279}));
    EXPECT_EQ(collection.scanlines().front().size(), 361u);
    // Indices 0, 2, ..., 50 make 26. The pointers lead to the collection's own scanlines, not to
    // copies.
    const std::vector<const BcScanline*> everyOther = collection.everyOtherScanline();
    EXPECT_EQ(everyOther.size(), 26u);
    EXPECT_EQ(everyOther[1], &*std::next(collection.scanlines().begin(), 2));
    // The central ones lie within 24 pixels (30 % of 80) of the centre line.
    const std::vector<const BcScanline*> central = collection.centralScanlines();
    // Step 15 lies round(23.5) = 24 rows from the centre and still counts, step 16 lies 25 away
    // and does not: 2 * 15 + 1 = 31.
    EXPECT_EQ(central.size(), 31u);
    for (const BcScanline* s : central)
        EXPECT_LE(std::abs(rowOffset(s, 240)), 24);
    EXPECT_TRUE(collection.colourPlaneScanlines().empty());
}

TEST(ScanlineCollection, TheScanlinesBetweenEveryOtherOneAreSampledWhenAskedForAndAsIfAtOnce) {
    const std::shared_ptr<KbIImage> image = grayImage(640, 480);
    const BcScanlineCollectionDefault collection(image, rectangle(100, 200, 400, 280), 0);
    // This call has to come before scanlines(): the test is about a collection asked first for
    // every other scanline and only then for the whole set.
    const std::vector<const BcScanline*> everyOther = collection.everyOtherScanline();
    ASSERT_EQ(everyOther.size(), 26u);
    for (const BcScanline* s : everyOther)
        EXPECT_EQ(s->size(), 361u);
    // Each scanline as sampled on its own; every one, the ones between as well.
    BcScanlineSamplingLinear sampler(image.get(), collection.bandWidth());
    // The reference sampler must use the collection's own band width, or the averaged values would
    // differ.
    size_t index = 0;
    for (const BcScanline& s : collection.scanlines()) {
        Waveform<unsigned char> expected;
        sampler.sample(s.segment(), expected);
        ASSERT_EQ(s.size(), expected.size()) << index;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), s.samples().begin())) << index;
        ++index;
    }
    // Sampling them left those handed out before where they were.
    EXPECT_EQ(everyOther[1], &*std::next(collection.scanlines().begin(), 2));
}

TEST(ScanlineCollection, CountsFollowTheMaximum) {
    struct Case {
        int maxScanlines;
        int minScanlines;
        size_t count;
    };
    // A maximum of 3 or 0 pulls the minimum of 5 down with it. A negative maximum gives no
    // scanlines but leaves the minimum at 5.
    for (const Case& c : std::vector<Case>{{3, 3, 3}, {0, 0, 0}, {-2, 5, 0}, {7, 5, 7}}) {
        const BcScanlineCollectionDefault collection(grayImage(640, 480), rectangle(100, 200, 400, 280), 0,
                                                     c.maxScanlines);
        EXPECT_EQ(collection.minScanlines(), c.minScanlines) << c.maxScanlines;
        EXPECT_EQ(collection.scanlines().size(), c.count) << c.maxScanlines;
    }
}

TEST(ScanlineCollection, OrientsTheLocationByTheHint) {
    struct Case {
        int hint;
        bool reversed;
    };
    // 0 none, 1 left to right, 2 right to left, 6 horizontal; others not horizontal.
    for (const Case& c : std::vector<Case>{{0, false}, {1, false}, {2, true}, {6, false}, {7, false}, {-1, false}}) {
        const auto location = rectangle(100, 200, 400, 230);
        const BcScanlineCollectionDefault collection(grayImage(640, 480), location, c.hint);
        ASSERT_FALSE(collection.scanlines().empty());
        const BcScanline& first = collection.scanlines().front();
        EXPECT_EQ(first.start().x > first.end().x, c.reversed) << c.hint;
        // Turning affects only the scanlines: the collection still returns the very location
        // object it was given.
        EXPECT_EQ(collection.location(), location);
        EXPECT_EQ(location->corner(0), (KbVector2<int>{100, 200})) << "the caller's location stays as it was";
    }
    // A location reading upwards, with hints along and against it.
    const auto upwards = std::make_shared<BcBarcodeLocation>(
        std::vector<KbVector2<int>>{{200, 400}, {200, 100}, {230, 100}, {230, 400}});
    for (const auto& [hint, startsLow] : std::vector<std::pair<int, bool>>{{4, true}, {5, true}, {3, false}}) {
        const BcScanlineCollectionDefault collection(grayImage(640, 480), upwards, hint);
        const BcScanline& first = collection.scanlines().front();
        // Image rows count downwards, so a larger y at the start means that the scanline runs
        // upwards.
        EXPECT_EQ(first.start().y > first.end().y, startsLow) << hint;
    }
    // The direction (1, 0) points right, which opposes hint 2 and agrees with hint 1. Hint 0 asks
    // for no direction, so nothing opposes it.
    EXPECT_TRUE(BcScanlineCollectionDefault::pointsAgainstHint(2, {1.0f, 0.0f}));
    EXPECT_FALSE(BcScanlineCollectionDefault::pointsAgainstHint(1, {1.0f, 0.0f}));
    EXPECT_FALSE(BcScanlineCollectionDefault::pointsAgainstHint(0, {0.0f, 1.0f}));
}

TEST(ScanlineCollection, SelectsCentralScanlinesMarkedOnesFirst) {
    BcScanlineCollectionDefault collection(grayImage(640, 480), rectangle(100, 200, 400, 280), 0);
    // The point (-1, -1) stands for no point given; the choice then goes by distance from the
    // centre line.
    std::vector<const BcScanline*> chosen = collection.selectScanlines(5, {-1, -1});
    ASSERT_EQ(chosen.size(), 5u);
    std::vector<int> offsets;
    for (const BcScanline* s : chosen)
        offsets.push_back(std::abs(rowOffset(s, 240)));
    // Rows lie round(1.57 i) from the centre row: 0, 2, 2, 3, 3 for i = 0, 1, -1, 2, -2.
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, (std::vector<int>{0, 2, 2, 3, 3}));

    const std::vector<const BcScanline*> central = collection.centralScanlines();
    // A mark outranks distance: this scanline comes first in both selections below, also when a
    // point elsewhere is given.
    collection.markSuccessful(central.back());
    chosen = collection.selectScanlines(5, {-1, -1});
    EXPECT_EQ(chosen.front(), central.back());
    EXPECT_TRUE(collection.isSuccessful(central.back()));
    // Nearest a given point first.
    chosen = collection.selectScanlines(2, {250, 220});
    EXPECT_EQ(chosen[0], central.back());
    // With 1.57 rows between scanlines one lies within 0.79 of row 220, which rounding to whole
    // pixels can turn into 1 at most.
    EXPECT_LE(std::abs(rowOffset(chosen[1], 220)), 1);
    // Success follows the use count, so setting it to zero withdraws the mark.
    collection.setUseCount(central.back(), 0);
    EXPECT_FALSE(collection.isSuccessful(central.back()));
}

TEST(ScanlineCollection, SuccessfulScanlinesAreAddedOnesThatWereMarked) {
    BcScanlineCollectionDefault collection(grayImage(640, 480), rectangle(100, 200, 400, 280), 0);
    // Marking one of the collection's initial scanlines is not enough: successfulScanlines reports
    // only those that came in through addScanline.
    collection.markSuccessful(&collection.scanlines().front());
    EXPECT_TRUE(collection.successfulScanlines(5).empty());
    // The collection stores a copy and returns its address. This pointer is used again after the
    // next addScanline, so adding must not move earlier entries.
    const BcScanline* first = collection.addScanline(collection.scanlines().back());
    const BcScanline* second = collection.addScanline(collection.scanlines().front());
    EXPECT_NE(first, &collection.scanlines().back());
    collection.markSuccessful(second);
    EXPECT_EQ(collection.successfulScanlines(5), (std::vector<const BcScanline*>{second}));
    // With room for one only, the scanline added first is returned, although it was marked last.
    collection.markSuccessful(first);
    EXPECT_EQ(collection.successfulScanlines(1), (std::vector<const BcScanline*>{first}));
}

TEST(ScanlineCollection, SamplesEveryFifthScanlineOnEachChromaPlane) {
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    KbImageDescription description;
    description.layout = KbImageType::YCbCr420BiPlanar;
    description.width = kWidth;
    description.height = kHeight;
    description.memorySize = kWidth * kHeight * 3 / 2;
    auto bytes = std::make_shared<std::vector<unsigned char>>(description.memorySize);
    // Neighbouring bytes differ by 13 and neighbouring rows by 128 (modulo 256), so reading the
    // wrong plane or row changes the values.
    for (size_t i = 0; i < bytes->size(); ++i)
        (*bytes)[i] = static_cast<unsigned char>(i * 13 % 256);
    // The deleter holds a share of the buffer, so the bytes live at least as long as the frame,
    // whoever releases it last.
    std::shared_ptr<KbIImage> frame(new KbImageYuvGeneric(description, bytes->data(), false),
                                    [bytes](KbIImage* image) { delete image; });
    const BcScanlineCollectionDefault collection(frame, rectangle(100, 200, 400, 280), 0);
    ASSERT_EQ(collection.scanlines().size(), 51u);
    const std::vector<BcScanline>& chroma = collection.colourPlaneScanlines();
    // Cb gets scanlines 0, 5, ..., 50; Cr, counting on, 4, 9, ..., 49.
    ASSERT_EQ(chroma.size(), 21u);
    // A copy in a vector allows access by index in the comparisons below.
    const std::vector<BcScanline> luma(collection.scanlines().begin(), collection.scanlines().end());
    for (size_t k = 0; k < 11; ++k)
        EXPECT_EQ(chroma[k].segment(), luma[5 * k].segment()) << k;
    // The count does not restart for the second plane: its scanlines are numbered from 51, and the
    // next multiple of five, 55, is scanline 4. They follow the 11 entries of Cb.
    for (size_t k = 0; k < 10; ++k)
        EXPECT_EQ(chroma[11 + k].segment(), luma[4 + 5 * k].segment()) << k;
    // The samples are the chroma plane's: three rows around the line, Cb at even bytes.
    const BcScanline& first = chroma.front();
    // The chroma plane starts after the 640 * 480 luma bytes. One of its rows serves two image
    // rows, and one Cb, Cr pair serves two columns.
    const auto cb = [&](int x, int y) { return (*bytes)[kWidth * kHeight + (y / 2) * kWidth + (x / 2) * 2]; };
    const int y = first.start().y;
    const int x = first.start().x;
    // The segment is in full image coordinates and starts at (70, 201). Rows 200 and 201 share
    // chroma row 100, row 202 falls in row 101: (142 + 142 + 14) / 3 = 99.
    EXPECT_EQ(first.samples()[0], (cb(x, y - 1) + cb(x, y) + cb(x, y + 1)) / 3);
}

} // namespace
