#include "readers/twod/aztec/Detector.h"

#include "../qrcode/QrTestImages.h"
#include "readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zxing::BitMatrix;
using zxing::Ref;

// The three orientation marks at the top-left corner of a compact symbol's mode-message
// ring, five modules from the centre: the corner module and its neighbours on the ring.
struct Module {
    int x;
    int y;
};

// A compact symbol of one layer (15 x 15, centre module 7) with the given modules
// flipped, drawn at 5 pixels a module.
Ref<BitMatrix> compactSymbolWithFlips(const std::vector<Module>& flips) {
    Ref<BitMatrix> modules = twodtest::zintMatrix("-b 92 --vers=1 -d 'MARKS'");
    for (const Module& m : flips)
        modules->flip(m.x, m.y);
    return qrframes::renderSymbol(*modules, 300, 300, {150, 150, 5, 20, 0});
}

// The orientation marks are read with up to two wrong bits; a third one leaves the
// symbol without an orientation.
TEST(AztecDetector, OrientsASymbolWithTwoWrongMarksButNotThree) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const Module corner{2, 2};
    const Module alongTop{3, 2};
    const Module alongLeft{2, 3};
    struct Case {
        const char* name;
        std::vector<Module> flips;
        bool found;
    };
    const std::vector<Case> cases = {
        {"no wrong mark", {}, true},
        {"one wrong mark", {corner}, true},
        {"two wrong marks", {corner, alongTop}, true},
        {"three wrong marks", {corner, alongTop, alongLeft}, false},
    };
    for (const Case& c : cases) {
        const Ref<BitMatrix> image = compactSymbolWithFlips(c.flips);
        zxing::aztec::Detector detector(*image);
        const auto result = detector.detect(false, false);
        EXPECT_EQ(bool(result), c.found) << c.name;
        if (result) {
            EXPECT_TRUE(result->isCompact()) << c.name;
            EXPECT_EQ(result->getLayers(), 1) << c.name;
        }
    }
}

// A full-range grid whose correspondences all fall on one point has no homography: the
// transform is missing rather than made of whatever the failed fit left.
TEST(AztecDetector, GivesNoTransformWhenTheGridFitFails) {
    const Ref<BitMatrix> blank(new BitMatrix(100, 100));
    zxing::aztec::Detector detector(*blank);
    detector.setCompact(false);
    const KbVector2<float> point{50, 50};
    EXPECT_TRUE(detector.computeTransform({point, point, point, point}).empty());
}

}  // namespace
