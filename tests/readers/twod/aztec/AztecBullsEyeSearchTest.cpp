#include "readers/twod/aztec/AztecBullsEyeSearch.h"

#include "../qrcode/QrTestImages.h"
#include "AztecTestSymbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using zxing::BitMatrix;
using zxing::Ref;

// The search finds the centre module from a seed well off it, also where a reference grid's
// crossing (equal runs along both its lines) lies nearer the seed than the bull's-eye.
TEST(AztecBullsEyeSearch, FindsTheCentreModuleAndNotAReferenceCrossing) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const Ref<BitMatrix> modules = twodtest::zintMatrix("-b 92 --vers=20 -d 'Full range sixteen layers'");
    ASSERT_FALSE(modules.empty());
    const float middle = float(modules->getWidth() / 2) + 0.5f;
    const struct {
        qrframes::Placement at;
        // The seed, in modules of the symbol.
        KbVector2<float> seed;
    } cases[] = {{{150.3f, 150.7f, 2, 0, 0}, {middle + 6, middle - 4}},
                 {{150.3f, 150.7f, 2, 30, 0}, {middle - 5, middle + 5}},
                 {{150.3f, 150.7f, 2.5f, 15, 0.1f}, {middle + 3, middle + 7}},
                 {{150.3f, 150.7f, 2, 0, 0}, {middle - 15, middle - 15}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.at.angle) + " seed " + std::to_string(c.seed.x));
        const Ref<BitMatrix> image = qrframes::renderSymbol(*modules, 300, 300, c.at);
        const KbVector2<float> seed = qrframes::imagePoint(*modules, c.at, c.seed.x, c.seed.y);
        const auto found = zxing::aztec::findBullsEyeNear(*image, seed, 50);
        ASSERT_TRUE(found);
        const KbVector2<float> truth = qrframes::imagePoint(*modules, c.at, middle, middle);
        EXPECT_LE(std::sqrt(kbSquaredLength(*found + KbVector2<float>{0.5f, 0.5f} - truth)), c.at.moduleSize);
    }
}

TEST(AztecBullsEyeSearch, FindsNothingWithoutRings) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    EXPECT_FALSE(zxing::aztec::findBullsEyeNear(BitMatrix(120, 100), {60, 50}, 30));
    // A QR symbol's finder patterns are nested squares, but of a three module wide centre.
    const Ref<BitMatrix> qr =
        qrframes::renderSymbol(*twodtest::zintMatrix("-b 58 -d 'NOT AZTEC'"), 200, 200, {100, 100, 3, 0, 0});
    EXPECT_FALSE(zxing::aztec::findBullsEyeNear(*qr, {100, 100}, 90));
}
