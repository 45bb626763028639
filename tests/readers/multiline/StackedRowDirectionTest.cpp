#include "StackedFrame.h"

#include "base/KbImageGray8U.h"
#include "engine/BcBarcodeLocation.h"
#include "readers/multiline/BcStackedRowDirection.h"
#include "readers/sharp1d/BcBinarizeWaveformHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Ten rows of 60 modules, two modules high, with bars of one to four modules that
// differ from row to row, as the rows of a stacked code do.
stackedframe::Symbol stripedRows() {
    stackedframe::Symbol symbol;
    unsigned state = 7;
    for (int r = 0; r < 10; ++r) {
        std::vector<bool> row;
        bool bar = true;
        while (row.size() < 60) {
            state = state * 1103515245u + 12345u;
            row.insert(row.end(), 1 + (state >> 16) % 4, bar);
            bar = !bar;
        }
        row.resize(60);
        symbol.rows.push_back(row);
        symbol.heights.push_back(2);
    }
    return symbol;
}

// The angle between two undirected lines, in degrees from 0 to 90.
float lineAngleBetween(KbVector2<float> a, KbVector2<float> b) {
    const float cosine = std::abs(a.x * b.x + a.y * b.y) / (std::hypot(a.x, a.y) * std::hypot(b.x, b.y));
    return std::acos(std::min(1.0f, cosine)) * 180.0f / std::numbers::pi_v<float>;
}

} // namespace

TEST(StackedRowDirection, RunsAlongTheRowsAtEveryTurn) {
    const stackedframe::Symbol symbol = stripedRows();
    for (const float angle : {0.0f, 20.0f, 45.0f, 75.0f, 90.0f, 130.0f, 165.0f}) {
        codeframe::Gray frame;
        stackedframe::drawSymbol(frame, symbol, 3.0f, angle, 640.0f, 360.0f);
        const KbImageGray8U image(frame.pixels.data(), frame.width, frame.height, false);
        const std::optional<KbVector2<float>> rows = stackedRowDirection(image, {500, 220, 280, 280});
        ASSERT_TRUE(rows.has_value()) << angle;
        const float a = angle * std::numbers::pi_v<float> / 180.0f;
        EXPECT_LT(lineAngleBetween(*rows, {std::cos(a), -std::sin(a)}), 2.0f) << angle;
        // The whole frame is sampled on some pixel rows only, out of step with the code's;
        // coarser, but never a quarter turn off.
        const std::optional<KbVector2<float>> sampled = stackedRowDirection(image, {0, 0, frame.width, frame.height});
        ASSERT_TRUE(sampled.has_value()) << angle;
        EXPECT_LT(lineAngleBetween(*sampled, {std::cos(a), -std::sin(a)}), 5.0f) << angle;

        // A location running across the rows becomes a wider square reading along them.
        const BcBarcodeLocation across(KbAngle(-a + std::numbers::pi_v<float> / 2), {640, 360}, {60, 190},
                                       BcBarcodeLocation::kKind2d);
        const std::shared_ptr<BcBarcodeLocation> along = locationAlongImageRows(image, across, 1.5f);
        ASSERT_NE(along, nullptr) << angle;
        EXPECT_LT(lineAngleBetween(along->getDirection(), {std::cos(a), -std::sin(a)}), 2.0f) << angle;
        EXPECT_NEAR(along->getLength(), 285, 3) << angle;
        EXPECT_NEAR(along->getHeight(), 285, 3) << angle;
        EXPECT_EQ(along->kind(), BcBarcodeLocation::kKind2d);
    }
}

// Stripes two pixels wide of black and white give every pixel the largest gradient
// there is, along a whole row of 1024 pixels: the sums must hold them without wrapping.
TEST(StackedRowDirection, HoldsTheStrongestGradientsAcrossWideRows) {
    constexpr int kWidth = 1026;
    constexpr int kHeight = 40;
    for (const bool upright : {true, false}) {
        std::vector<uint8_t> pixels(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[static_cast<std::size_t>(y * kWidth + x)] = (upright ? x : y) % 4 < 2 ? 0 : 255;
        const KbImageGray8U image(pixels.data(), kWidth, kHeight, false);
        const std::optional<KbVector2<float>> rows = stackedRowDirection(image, {0, 0, kWidth, kHeight});
        ASSERT_TRUE(rows.has_value()) << upright;
        const KbVector2<float> expected = upright ? KbVector2<float>{1, 0} : KbVector2<float>{0, 1};
        EXPECT_LT(lineAngleBetween(*rows, expected), 0.1f) << upright;
    }
}

TEST(StackedRowDirection, GivesNoneWithoutEdges) {
    codeframe::Gray frame;
    const KbImageGray8U image(frame.pixels.data(), frame.width, frame.height, false);
    EXPECT_FALSE(stackedRowDirection(image, {100, 100, 200, 200}).has_value());
    EXPECT_FALSE(stackedRowDirection(image, {2000, 100, 200, 200}).has_value());
    EXPECT_EQ(locationAlongImageRows(image, BcBarcodeLocation(KbAngle(0.3f), {300, 300}, {100, 50}, 2), 1.0f), nullptr);
}

// The stacked readers of one location share the rows' direction: the first finds and
// keeps it, whether rows were seen or not, and the others take it as kept.
TEST(StackedRowDirection, KeepsTheDirectionFoundForTheLocation) {
    codeframe::Gray frame;
    stackedframe::drawSymbol(frame, stripedRows(), 3.0f, 20.0f, 640.0f, 360.0f);
    const KbImageGray8U striped(frame.pixels.data(), frame.width, frame.height, false);
    codeframe::Gray blankFrame;
    const KbImageGray8U blank(blankFrame.pixels.data(), blankFrame.width, blankFrame.height, false);
    const BcBarcodeLocation location(KbAngle(1.2f), {640, 360}, {60, 190}, BcBarcodeLocation::kKind2d);

    std::optional<std::optional<KbVector2<float>>> known;
    const std::shared_ptr<BcBarcodeLocation> found = locationAlongImageRows(striped, location, 1.0f, &known);
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(known.has_value() && known->has_value());
    EXPECT_LT(lineAngleBetween(**known, found->getDirection()), 0.1f);

    const std::shared_ptr<BcBarcodeLocation> taken = locationAlongImageRows(blank, location, 1.5f, &known);
    ASSERT_NE(taken, nullptr);
    EXPECT_LT(lineAngleBetween(taken->getDirection(), found->getDirection()), 0.1f);

    std::optional<std::optional<KbVector2<float>>> none;
    EXPECT_EQ(locationAlongImageRows(blank, location, 1.0f, &none), nullptr);
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());
    EXPECT_EQ(locationAlongImageRows(striped, location, 1.0f, &none), nullptr);
}

// The band across the rows is that of the location's part in the image, found from its
// sides cut to the image or, where the location holds the image's corners, from those,
// and no wider than the location along the rows.
TEST(StackedRowDirection, BandsAcrossTheRowsTheLocationCoversInTheImage) {
    codeframe::Gray frame;
    const KbImageGray8U image(frame.pixels.data(), frame.width, frame.height, false);
    const float quarter = std::numbers::pi_v<float> / 4;
    const struct {
        const char* name;
        BcBarcodeLocation alongRows;
        BcBarcodeLocation location;
        KbVector2<int> centre;
        int height;
    } cases[] = {
        {"half above the image", {KbAngle(0.0f), {640, 20}, {300, 300}, 2}, {KbAngle(0.0f), {640, 20}, {200, 100}, 2},
         {640, 35}, 70},
        {"within it, turned", {KbAngle(quarter), {400, 300}, {300, 300}, 2}, {KbAngle(0.0f), {400, 300}, {100, 100}, 2},
         {400, 300}, 141},
        {"round the whole image", {KbAngle(quarter), {640, 360}, {3000, 3000}, 2},
         {KbAngle(0.0f), {640, 360}, {3000, 3000}, 2}, {640, 360}, 1412},
        {"wider than the one along the rows", {KbAngle(0.0f), {640, 360}, {300, 100}, 2},
         {KbAngle(0.0f), {640, 420}, {200, 200}, 2}, {640, 365}, 90},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<BcBarcodeLocation> band = bandAcrossRows(image, c.alongRows, c.location);
        ASSERT_NE(band, nullptr) << c.name;
        EXPECT_LT(lineAngleBetween(band->getDirection(), c.alongRows.getDirection()), 1.0f) << c.name;
        EXPECT_NEAR(band->getLength(), c.alongRows.getLength(), 2) << c.name;
        EXPECT_NEAR(band->getHeight(), c.height, 2) << c.name;
        EXPECT_NEAR(band->getCenter().x, c.centre.x, 2) << c.name;
        EXPECT_NEAR(band->getCenter().y, c.centre.y, 2) << c.name;
    }
    EXPECT_EQ(bandAcrossRows(image, BcBarcodeLocation(KbAngle(0.0f), {640, -200}, {300, 300}, 2),
                             BcBarcodeLocation(KbAngle(0.0f), {640, -200}, {200, 100}, 2)),
              nullptr);
}

// Each binarized entry belongs to a scanline the result holds, before and after a move.
TEST(StackedRowDirection, BinarizedScanlinesPointIntoTheirOwnScanlines) {
    codeframe::Gray frame;
    stackedframe::drawSymbol(frame, stripedRows(), 3.0f, 20.0f, 640.0f, 360.0f);
    auto image = std::make_shared<KbImageGray8U>(frame.pixels.data(), frame.width, frame.height, false);
    std::vector<std::unique_ptr<BcIBinarizeWaveform>> binarizers;
    binarizers.push_back(std::make_unique<BcBinarizeWaveformHistogram>(false, BcBinarizeWaveformHistogram::kMiddle));
    const auto along = std::make_shared<BcBarcodeLocation>(KbAngle(-20.0f, KbAngle::kDegrees), KbVector2<int>{640, 360},
                                                           KbVector2<int>{200, 60}, BcBarcodeLocation::kKind2d);
    const auto holdsItsOwn = [](const BinarizedScanlinesAlong& lines) {
        for (const auto& entry : lines.binarized.entries) {
            const auto own = std::find_if(lines.scanlines.begin(), lines.scanlines.end(),
                                          [&](const BcScanline& scanline) { return &scanline == entry.scanline; });
            if (own == lines.scanlines.end() ||
                entry.runs.sumOfFirstRuns(entry.runs.runCount()) != static_cast<int>(own->samples().size()))
                return false;
        }
        return true;
    };
    BinarizedScanlinesAlong lines = binarizedScanlinesAlong(image, along, 6, 3, binarizers, 10);
    ASSERT_EQ(lines.scanlines.size(), 6U);
    EXPECT_EQ(lines.binarized.entries.size(), 6U);
    EXPECT_TRUE(holdsItsOwn(lines));
    const BinarizedScanlinesAlong moved = std::move(lines);
    EXPECT_TRUE(holdsItsOwn(moved));
}

// More scanlines than the location is pixels across: neighbours round to the same
// segment. Each scanline still gets exactly the entry binarizing it on its own gives.
TEST(StackedRowDirection, ScanlinesOnTheSamePixelsEachKeepTheirOwnEntry) {
    codeframe::Gray frame;
    stackedframe::drawSymbol(frame, stripedRows(), 3.0f, 20.0f, 640.0f, 360.0f);
    auto image = std::make_shared<KbImageGray8U>(frame.pixels.data(), frame.width, frame.height, false);
    std::vector<std::unique_ptr<BcIBinarizeWaveform>> binarizers;
    for (const int mode : {BcBinarizeWaveformHistogram::kCloseToBlack, BcBinarizeWaveformHistogram::kMiddle})
        binarizers.push_back(std::make_unique<BcBinarizeWaveformHistogram>(false, mode));
    const auto along = std::make_shared<BcBarcodeLocation>(KbAngle(-20.0f, KbAngle::kDegrees), KbVector2<int>{640, 360},
                                                           KbVector2<int>{200, 40}, BcBarcodeLocation::kKind2d);
    constexpr std::size_t kMinRunCount = 40;
    const BinarizedScanlinesAlong lines = binarizedScanlinesAlong(image, along, 100, 3, binarizers, kMinRunCount);
    ASSERT_EQ(lines.scanlines.size(), 100U);
    const auto twin = std::adjacent_find(lines.scanlines.begin(), lines.scanlines.end(),
                                         [](const BcScanline& a, const BcScanline& b) { return a.segment() == b.segment(); });
    ASSERT_NE(twin, lines.scanlines.end());
    std::size_t expected = 0;
    auto entry = lines.binarized.entries.begin();
    for (const auto& binarizer : binarizers) {
        for (const BcScanline& scanline : lines.scanlines) {
            BcBinarizedWaveform runs;
            binarizer->binarize(scanline.samples(), runs);
            if (runs.runCount() < kMinRunCount)
                continue;
            ++expected;
            ASSERT_NE(entry, lines.binarized.entries.end());
            EXPECT_EQ(entry->scanline, &scanline);
            EXPECT_EQ(entry->runs.runs(), runs.runs());
            EXPECT_EQ(entry->runs.firstRunIsWhite(), runs.firstRunIsWhite());
            ++entry;
        }
    }
    EXPECT_GT(expected, 0U);
    EXPECT_EQ(lines.binarized.entries.size(), expected);
}
