#include "readers/multiline/BcPDF417ColumnAligner.h"

#include "StackedFrame.h"

#include "base/KbImageGray8U.h"
#include "engine/BcBarcodeLocation.h"
#include "imaging/BcScanline.h"
#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcScanlineList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr float kModule = 3.0f;

// A PDF417 symbol of 4 data columns drawn square in the middle of a frame, with its
// location and two scanlines per row across it.
class AlignedSymbol : public ::testing::Test {
protected:
    void SetUp() override {
        if (!stackedframe::zintInstalled())
            GTEST_SKIP() << "zint is not installed";
        symbol_ = stackedframe::zintSymbol(55, "--cols=4 --secure=2 -d 'Column alignment'", std::vector<int>(90, 3));
        ASSERT_FALSE(symbol_.rows.empty());
        stackedframe::drawSymbol(frame_, symbol_, kModule, 0.0f, centreX, centreY);
        codeframe::degrade(frame_, {0.6f, 3.0f, 11});
        image_ = std::make_shared<KbImageGray8U>(frame_.pixels.data(), frame_.width, frame_.height, false);
        location_ = std::make_shared<BcBarcodeLocation>(
            stackedframe::cornersOf(symbol_, kModule, 0.0f, centreX, centreY, 0.0f));
        scanlines_ = std::make_unique<BcScanlineList>(image_, location_, 0, 2 * int(symbol_.rows.size()));
        for (const BcScanline& scanline : *scanlines_)
            waveforms_.push_back(scanline.samples());
    }

    // The x of a module of the symbol.
    float xOfModule(float module) const {
        return centreX - float(symbol_.width()) * kModule / 2.0f + module * kModule;
    }

    static constexpr float centreX = codeframe::kWidth / 2.0f;
    static constexpr float centreY = codeframe::kHeight / 2.0f;
    // Start pattern, two row indicators, four data columns, stop pattern.
    static constexpr std::size_t columnCount = 8;

    stackedframe::Symbol symbol_;
    codeframe::Gray frame_;
    std::shared_ptr<KbImageGray8U> image_;
    std::shared_ptr<BcBarcodeLocation> location_;
    std::unique_ptr<BcScanlineList> scanlines_;
    std::vector<Waveform<unsigned char>> waveforms_;
};

TEST_F(AlignedSymbol, PlacesColumnBoundariesEverySeventeenModules) {
    BcPDF417ColumnAligner aligner;
    std::vector<BcPDF417ColumnAligner::ScanlineGeometry> geometry;
    ASSERT_TRUE(aligner.setup(*location_, *scanlines_, waveforms_, columnCount));
    ASSERT_TRUE(aligner.measureScanlines(*location_, geometry));
    ASSERT_EQ(geometry.size(), scanlines_->size());
    ASSERT_EQ(aligner.boundaries().size(), scanlines_->size());

    auto scanline = scanlines_->begin();
    for (std::size_t j = 0; j < geometry.size(); ++j, ++scanline) {
        // Fractions of the scanline: where the start edge crosses it, and one module.
        const float scanlinePixels = std::hypot(float(scanline->end().x - scanline->start().x),
                                                float(scanline->end().y - scanline->start().y));
        EXPECT_NEAR(geometry[j].start * scanlinePixels, xOfModule(0) - float(scanline->start().x), 1.0f);
        EXPECT_NEAR(geometry[j].moduleWidth * scanlinePixels, kModule, 0.05f);
        const std::vector<std::size_t>& b = aligner.boundaries()[j];
        ASSERT_EQ(b.size(), columnCount + 1);
        for (std::size_t k = 0; k <= columnCount; ++k) {
            const float module = float(17 * k + (k == columnCount ? 1 : 0));
            const float x = scanline->pointAt(int(b[k])).x;
            // Within the two modules the alignment may move a boundary.
            EXPECT_NEAR(x, xOfModule(module), 2.0f * kModule) << "scanline " << j << ", boundary " << k;
        }
    }
}

TEST_F(AlignedSymbol, BinarizesEachColumnIntoItsBars) {
    BcPDF417ColumnAligner aligner;
    ASSERT_TRUE(aligner.setup(*location_, *scanlines_, waveforms_, columnCount));
    BcBinarizedWaveform binarized;
    std::size_t scanlineCount = 0;
    while (aligner.hasNext()) {
        const BcScanline& scanline = aligner.next(binarized);
        ++scanlineCount;
        // Quiet zone, 8 runs per column, the stop pattern's 9 and the quiet zone after.
        EXPECT_EQ(binarized.runCount(), 1 + 8 * (columnCount - 1) + 9 + 1) << scanlineCount;
        EXPECT_TRUE(binarized.isWhite(0));
        EXPECT_EQ(binarized.totalWidth(), scanline.size() + 1);
    }
    EXPECT_EQ(scanlineCount, scanlines_->size());
}

TEST_F(AlignedSymbol, RefusesLocationsWithoutEdges) {
    BcPDF417ColumnAligner aligner;
    // The start edge collapsed to a point: no crossing to measure from.
    BcBarcodeLocation collapsed = *location_;
    collapsed.setCorner(3, collapsed.corner(0));
    EXPECT_FALSE(aligner.setup(collapsed, *scanlines_, waveforms_, columnCount));
    EXPECT_FALSE(aligner.hasNext());
    // An edge running along the scanlines has no crossing either.
    BcBarcodeLocation flat = *location_;
    flat.setCorner(3, {flat.corner(0).x + 50, flat.corner(0).y});
    EXPECT_FALSE(aligner.setup(flat, *scanlines_, waveforms_, columnCount));
    // Waveforms that do not belong to the scanlines.
    EXPECT_FALSE(aligner.setup(*location_, *scanlines_, {}, columnCount));
}

} // namespace
