#include "readers/twod/datamatrix/DataMatrixSymbols.h"
#include "readers/twod/datamatrix/UnblurredModules.h"

#include <gtest/gtest.h>

#include <vector>

using zxing::BitMatrix;
using zxing::Ref;
using namespace zxing::datamatrix;

namespace {

int colourAt(const BitMatrix& symbol, int x, int y) {
    return x >= 0 && y >= 0 && x < symbol.getWidth() && y < symbol.getHeight() && symbol.get(x, y) ? 1 : 0;
}

// Module greys of a blurred print: each module's centre darkened by its own colour and, less, by
// its neighbours', under light falling off to the right.
std::vector<float> blurredGreys(const BitMatrix& symbol) {
    std::vector<float> grey;
    for (int y = 0; y < symbol.getHeight(); ++y)
        for (int x = 0; x < symbol.getWidth(); ++x) {
            const int sides = colourAt(symbol, x - 1, y) + colourAt(symbol, x + 1, y) + colourAt(symbol, x, y - 1) +
                              colourAt(symbol, x, y + 1);
            const int diagonals = colourAt(symbol, x - 1, y - 1) + colourAt(symbol, x + 1, y - 1) +
                                  colourAt(symbol, x - 1, y + 1) + colourAt(symbol, x + 1, y + 1);
            grey.push_back(210 - 1.5f * float(x) - 60 * float(colourAt(symbol, x, y)) - 18 * float(sides) -
                           6 * float(diagonals));
        }
    return grey;
}

} // namespace

// Starting from a reading with every seventh module and some finder and timing modules wrong,
// where a light module among dark ones is darker than a dark one among light ones, the reading
// must come out exact.
TEST(DataMatrixUnblurredModules, UndoesTheNeighboursBlurInEveryDataRegion) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    for (const char* arguments : {"--vers=10 -d Grid", "--vers=3 -d Grid", "--vers=25 -d Grid"}) {
        SCOPED_TRACE(arguments);
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix(arguments);
        ASSERT_FALSE(symbol.empty());
        const Version* version = Version::getVersionForDimensions(symbol->getHeight(), symbol->getWidth());
        ASSERT_NE(version, nullptr);
        BitMatrix reading = *symbol;
        int flipped = 0;
        for (int y = 0; y < symbol->getHeight(); ++y)
            for (int x = 0; x < symbol->getWidth(); ++x)
                if ((x + 3 * y) % 7 == 0) {
                    reading.flip(x, y);
                    ++flipped;
                }
        ASSERT_GT(flipped, 10);
        ASSERT_TRUE(unblurModuleReading(blurredGreys(*symbol), *version, reading));
        int wrong = 0;
        for (int y = 0; y < symbol->getHeight(); ++y)
            for (int x = 0; x < symbol->getWidth(); ++x)
                wrong += reading.get(x, y) != symbol->get(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// Greys in which the finder and timing show no contrast explain nothing: the reading stays.
TEST(DataMatrixUnblurredModules, LeavesTheReadingWhereTheKnownModulesShowNoContrast) {
    const Version* version = Version::getVersionForDimensions(10, 10);
    ASSERT_NE(version, nullptr);
    BitMatrix reading(10, 10);
    reading.flip(3, 4);
    const BitMatrix before = reading;
    EXPECT_FALSE(unblurModuleReading(std::vector<float>(100, 128.0f), *version, reading));
    EXPECT_FALSE(unblurModuleReading(std::vector<float>(99, 128.0f), *version, reading));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(reading.get(x, y), before.get(x, y));
}
