/*
 * Draws zint symbols into larger images at several scales and angles, finds them with the detector
 * and decodes the modules it sampled. One helper runs both stages and returns either the text or a
 * marker for the stage that failed. Mirrored symbols and images without any symbol are covered as
 * well.
 */
#include "readers/twod/datamatrix/Decoder.h"
#include "readers/twod/datamatrix/Detector.h"
#include "readers/twod/datamatrix/DataMatrixSymbols.h"

#include <gtest/gtest.h>

using zxing::BitMatrix;
using zxing::Ref;

namespace {

// The two markers tell a missed symbol from one that was found but could not be read; the mirrored
// flag reaches the detector only.
std::string detectAndDecode(const BitMatrix& image, bool mirrored = false) {
    const Ref<zxing::DetectorResult> detected = zxing::datamatrix::Detector(image).detect(mirrored);
    if (detected.empty())
        return "<not found>";
    const Ref<zxing::DecoderResult> decoded = zxing::datamatrix::Decoder().decode(*detected->getBits(), false);
    return decoded.empty() ? "<not decoded>" : decoded->getText()->getText();
}

} // namespace

TEST(DataMatrixDetector, FindsSymbolsAtAnyTurn) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    struct Case {
        std::string arguments;
        float scale;
        float degrees;
    };
    for (const Case& c : {Case{"-d Detector", 4, 0}, Case{"-d Detector", 3, 30}, Case{"-d Detector", 5, 90},
                          Case{"-d Detector", 4, 200}, Case{"--vers=27 -d Detector", 4, 0},
                          Case{"--vers=27 -d Detector", 6, 17}, Case{"--vers=27 -d Detector", 4, 90},
                          Case{"--dmre --vers=40 -d Detector", 4, 270}, Case{"--vers=16 -d Detector", 3, 45}}) {
        SCOPED_TRACE(c.arguments + " " + std::to_string(c.degrees));
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix(c.arguments);
        const Ref<BitMatrix> image = dmtest::drawSymbol(*symbol, 320, 300, c.scale, c.degrees);
        EXPECT_EQ(detectAndDecode(*image), "Detector");
    }
}

TEST(DataMatrixDetector, ReadsMirrorImagesOnlyWhenAskedTo) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("-d Mirror");
    const Ref<BitMatrix> mirrored = dmtest::drawSymbol(*symbol, 200, 200, 4, 10, true);
    // Either marker or any other text passes here; only a correct reading would fail.
    EXPECT_NE(detectAndDecode(*mirrored), "Mirror");
    EXPECT_EQ(detectAndDecode(*mirrored, true), "Mirror");
    // The mirrored search does not read an upright symbol, so a caller that wants both must call
    // twice.
    EXPECT_NE(detectAndDecode(*dmtest::drawSymbol(*symbol, 200, 200, 4, 10), true), "Mirror");
}

TEST(DataMatrixDetector, FindsNothingInBlankOrFullImages) {
    EXPECT_EQ(detectAndDecode(BitMatrix(100, 100)), "<not found>");
    // A fully dark image has edges only at its border, which must not pass for a finder.
    BitMatrix dark(60, 60);
    dark.setRegion(0, 0, 60, 60);
    EXPECT_EQ(detectAndDecode(dark), "<not found>");
}
