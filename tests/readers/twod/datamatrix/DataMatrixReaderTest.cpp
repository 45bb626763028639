#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "readers/twod/datamatrix/DataMatrixReader.h"
#include "readers/twod/datamatrix/LCornerCandidates.h"
#include "readers/twod/datamatrix/DataMatrixSymbols.h"

#include <gtest/gtest.h>

#include <random>

using zxing::BitMatrix;
using zxing::Ref;
using zxing::datamatrix::DataMatrixReader;

namespace {

struct ReaderFixture {
    BcActiveSymbologyManager manager;
    Ref<DataMatrixReader> reader{new DataMatrixReader(manager)};

    ReaderFixture() { manager.setSymbologyEnabled(BcSymbology::dataMatrix, true); }

    std::string read(const BitMatrix& image) {
        const Ref<zxing::Result> result = reader->decode(image);
        return result.empty() ? "<none>" : result->getText()->getText();
    }
    void setExtension(const char* name) {
        manager.symbologySettings().at(uint32_t(BcSymbology::dataMatrix))->setExtensionEnabled(name, true);
    }
};

} // namespace

TEST(DataMatrixReader, ReadsThroughTheLFinderAtAnyTurn) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    struct Case {
        std::string arguments;
        float scale;
        float degrees;
    };
    ReaderFixture f;
    for (const Case& c : {Case{"-d LFinder", 4, 0}, Case{"-d LFinder", 3, 30}, Case{"-d LFinder", 6, 90},
                          Case{"-d LFinder", 5, 200}, Case{"--vers=29 -d LFinder", 4, 0},
                          Case{"--vers=29 -d LFinder", 4, 90}, Case{"--vers=12 -d LFinder", 3, 15}}) {
        SCOPED_TRACE(c.arguments + " " + std::to_string(c.degrees));
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix(c.arguments);
        const Ref<BitMatrix> image = dmtest::drawSymbol(*symbol, 300, 280, c.scale, c.degrees);
        EXPECT_EQ(f.read(*image), "LFinder");
        EXPECT_EQ(f.reader->getPoints().size(), 4);
    }
}

// The corners come as the top of the left arm, the L's corner, the end of the bottom
// arm and the corner opposite.
TEST(DataMatrixReader, ReportsCornersInReadingOrder) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    ReaderFixture f;
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("-d Corners");
    // 14 modules of 5 pixels, centred in 200 x 200: from 65 to 135.
    const Ref<BitMatrix> image = dmtest::drawSymbol(*symbol, 200, 200, 5, 0);
    for (const int localization : {1, 0}) {
        SCOPED_TRACE(localization);
        f.reader->localizationMode = localization;
        const Ref<zxing::Result> result = f.reader->decode(*image);
        ASSERT_FALSE(result.empty());
        const std::vector<KbVector2<float>> expected = {{65, 65}, {65, 135}, {135, 135}, {135, 65}};
        ASSERT_EQ(result->getPoints().size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(result->getPoints()[i].x, expected[i].x, 2.5);
            EXPECT_NEAR(result->getPoints()[i].y, expected[i].y, 2.5);
        }
    }
}

// A region cut along the symbol's outline leaves no quiet zone; the corners still
// come in the region's own coordinates.
TEST(DataMatrixReader, ReadsRegionsCutAlongTheSymbol) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    ReaderFixture f;
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--vers=27 -d Tight");
    // A matrix inverted word by word (light codes on dark ground) carries set bits
    // past its width: the clear margin around the region must stay clear. At 6 pixels a
    // module the margin pushes the symbol's right edge into a word of its own.
    for (const int scale : {4, 6})
        for (const bool setPastWidth : {false, true}) {
            SCOPED_TRACE(std::to_string(scale) + " px, set past the width " + std::to_string(setPastWidth));
            // 26 x 12 modules fill the region exactly.
            const int width = 26 * scale;
            const int height = 12 * scale;
            const Ref<BitMatrix> image = dmtest::drawSymbol(*symbol, width, height, float(scale), 0);
            if (setPastWidth)
                for (int y = 0; y < image->getHeight(); ++y)
                    image->words()[size_t((y + 1) * image->getRowSize() - 1)] |= ~0u << (width % 32);
            const Ref<zxing::Result> result = f.reader->decode(*image);
            ASSERT_FALSE(result.empty());
            EXPECT_EQ(result->getText()->getText(), "Tight");
            const std::vector<KbVector2<float>> expected = {
                {0, 0}, {0, float(height)}, {float(width), float(height)}, {float(width), 0}};
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_NEAR(result->getPoints()[i].x, expected[i].x, 2.5) << i;
                EXPECT_NEAR(result->getPoints()[i].y, expected[i].y, 2.5) << i;
            }
        }
}

TEST(DataMatrixReader, ModesChooseThePaths) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    ReaderFixture f;
    const Ref<BitMatrix> image = dmtest::drawSymbol(*dmtest::zintDataMatrix("-d Modes"), 200, 200, 5, 10);
    struct Case {
        int mode;
        int localization;
        bool read;
    };
    for (const Case& c : {Case{2, 0, true}, Case{2, 1, true}, Case{2, 2, true}, Case{2, 3, false}, Case{0, 7, true},
                          Case{1, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.localization));
        f.reader->mode = c.mode;
        f.reader->localizationMode = c.localization;
        EXPECT_EQ(f.read(*image), c.read ? "Modes" : "<none>");
    }
    // A symbol too small for the L finder's 30-pixel arms is left to the detector.
    const Ref<BitMatrix> small = dmtest::drawSymbol(*dmtest::zintDataMatrix("-d Modes"), 120, 120, 2, 0);
    f.reader->mode = 2;
    f.reader->localizationMode = 1;
    EXPECT_EQ(f.read(*small), "<none>");
    f.reader->localizationMode = 2;
    EXPECT_EQ(f.read(*small), "Modes");
}

TEST(DataMatrixReader, MirroredAndInvertedSymbolsNeedTheirSettings) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    ReaderFixture f;
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("-d Settings");
    const Ref<BitMatrix> mirrored = dmtest::drawSymbol(*symbol, 220, 220, 5, 20, true);
    EXPECT_EQ(f.read(*mirrored), "<none>");
    Ref<BitMatrix> inverted = dmtest::drawSymbol(*symbol, 220, 220, 5, 20);
    for (int y = 0; y < inverted->getHeight(); ++y)
        for (int x = 0; x < inverted->getWidth(); ++x)
            inverted->flip(x, y);
    EXPECT_EQ(f.read(*inverted), "<none>");
    f.manager.setColorInvertedEnabled(BcSymbology::dataMatrix, true);
    EXPECT_EQ(f.read(*inverted), "Settings");
    f.setExtension("mirrored");
    EXPECT_EQ(f.read(*mirrored), "Settings");
}

TEST(DataMatrixReader, ShowsControlCharactersWhenAsked) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    ReaderFixture f;
    const Ref<BitMatrix> image =
        dmtest::drawSymbol(*dmtest::zintDataMatrix("--gs1 -d '[01]09501101530003'"), 220, 220, 5, 0);
    EXPECT_EQ(f.read(*image), "\x1d" "0109501101530003");
    f.setExtension("debug_control_characters");
    EXPECT_EQ(f.read(*image), "{FNC1}0109501101530003");
}

TEST(DataMatrixReader, MissingSettingsThrowOutOfRange) {
    BcActiveSymbologyManager manager;
    manager.symbologySettings();
    Ref<DataMatrixReader> reader(new DataMatrixReader(manager));
    const_cast<BcActiveSymbologyManager::SettingsMap&>(manager.symbologySettings()).erase(uint32_t(BcSymbology::dataMatrix));
    EXPECT_THROW(reader->decode(BitMatrix(20, 20)), std::out_of_range);
}

// Regions the localizer hands over for turned symbols: the symbol off the region's
// centre, near a corner, its edges ragged as from binarizing a blurred, noisy image.
TEST(DataMatrixReader, ReadsRaggedSymbolsOffTheRegionCentre) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    ReaderFixture f;
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--square -d Ragged");
    std::mt19937 random(5);
    std::bernoulli_distribution flip(0.1);
    constexpr int trials = 12;
    int reads = 0;
    for (int trial = 0; trial < trials; ++trial) {
        // The symbol's centre at (60, 60) of the drawing lands at (40, 40) of the region.
        const Ref<BitMatrix> drawn = dmtest::drawSymbol(*symbol, 120, 120, 3, trial % 2 ? 45 : 135);
        BitMatrix region(150, 110);
        for (int y = 0; y < region.getHeight(); ++y)
            for (int x = 0; x < region.getWidth(); ++x)
                if (x + 20 < 120 && y + 20 < 120 && drawn->get(x + 20, y + 20))
                    region.set(x, y);
        BitMatrix ragged = region;
        for (int y = 1; y + 1 < region.getHeight(); ++y)
            for (int x = 1; x + 1 < region.getWidth(); ++x) {
                const bool c = region.get(x, y);
                const bool edge = region.get(x - 1, y) != c || region.get(x + 1, y) != c ||
                                  region.get(x, y - 1) != c || region.get(x, y + 1) != c;
                if (edge && flip(random))
                    ragged.flip(x, y);
            }
        reads += f.read(ragged) == "Ragged";
    }
    EXPECT_GE(reads, trials - 2);
}

// A symbol of small modules found by its L but not read is pointed out, with its quiet zone, for
// an enlarged look; a symbol read, one of large modules and a region without any point out none.
TEST(DataMatrixReader, PointsOutUnreadSymbolsOfSmallModules) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    ReaderFixture f;
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--vers=5 -d Unread");
    // Beyond correction: the modules inside the finder and timing edges in a pattern of their own.
    const Ref<BitMatrix> spoiled(new BitMatrix(symbol->getWidth(), symbol->getHeight()));
    for (int y = 0; y < symbol->getHeight(); ++y)
        for (int x = 0; x < symbol->getWidth(); ++x) {
            const bool edge = x == 0 || y == 0 || x == symbol->getWidth() - 1 || y == symbol->getHeight() - 1;
            if (edge ? symbol->get(x, y) : (3 * x + 5 * y) % 7 < 3)
                spoiled->set(x, y);
        }
    struct Case {
        const BitMatrix* drawn;
        float scale;
        bool pointedOut;
    };
    for (const Case& c : {Case{spoiled.get(), 3, true}, Case{spoiled.get(), 4, true}, Case{spoiled.get(), 6, false},
                          Case{symbol.get(), 3, false}}) {
        SCOPED_TRACE(std::to_string(c.scale) + (c.drawn == symbol.get() ? " intact" : " spoiled"));
        // 16 modules centred in 200 x 180.
        const Ref<BitMatrix> image = dmtest::drawSymbol(*c.drawn, 200, 180, c.scale, 0);
        const std::string text = f.read(*image);
        const std::vector<KbRectangle<int>>& windows = f.reader->unreadSmallSymbols();
        if (!c.pointedOut) {
            EXPECT_TRUE(windows.empty());
            continue;
        }
        EXPECT_EQ(text, "<none>");
        ASSERT_EQ(windows.size(), 1u);
        const float half = 8 * c.scale;
        const KbRectangle<int>& w = windows.front();
        EXPECT_LE(float(w.x), 100 - half - 2 * c.scale);
        EXPECT_LE(float(w.y), 90 - half - 2 * c.scale);
        EXPECT_GE(float(w.x + w.width), 100 + half + 2 * c.scale);
        EXPECT_GE(float(w.y + w.height), 90 + half + 2 * c.scale);
        EXPECT_LE(w.width, int(2 * half + 10 * c.scale));
    }
    EXPECT_EQ(f.read(BitMatrix(200, 180)), "<none>");
    EXPECT_TRUE(f.reader->unreadSmallSymbols().empty());
}
