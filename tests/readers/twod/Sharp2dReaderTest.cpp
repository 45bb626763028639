/*
 * Runs BcSharp2dReader against test doubles for its linkers and stages, to check which matrices it
 * offers, in what order, and what becomes of the answers. A Fixture holds the symbology manager,
 * the component slots, a grey image and a log; tests fill slots, build a reader from manager and
 * components, and run it on a location. The doubles write each offer to the shared log or to lists
 * owned by the test, which are then compared with the expected sequence. Slots must be filled
 * before the reader is built, because its constructor calls the factories, while enabling
 * symbologies and changing modes also work afterwards.
 */
#include "base/KbImageGray8U.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcEngineComponents.h"
#include "engine/BcIBarcode.h"
#include "engine/BcReaderResult.h"
#include "readers/twod/BcIZXingReaderLinker.h"
#include "readers/twod/BcReadRegion.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/BcSharp2dReader.h"
#include "readers/twod/BcSharp2dStages.h"
#include "readers/twod/Exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using zxing::Ref;
using zxing::Result;

// What a stand-in reader answers.
enum class Answer {
    Nothing,
    Decoded,
    // Returns a result object with points but an empty byte array, unlike Nothing, which returns
    // no object at all.
    DecodedEmpty,
    LocatedOnly,
    // The next two values answer by the matrix offered: they return no result until the inverted
    // or the enlarged one arrives.
    DecodedWhenInverted,
    DecodedWhenEnlarged,
    // The two throwing values differ in type: one is the zxing library's own exception, the other
    // a plain standard one, so that handling of both can be checked.
    ThrowsNotFound,
    ThrowsOther
};

// Wider than the test image: a matrix of the read region enlarged.
constexpr int enlargedWidth = 201;

// Every offer to a stand-in linker, as "name" or "name inverted": the stand-ins see
// the polarity in pixel (0, 0), which is dark in the test image.
using Log = std::vector<std::string>;

// A zxing reader with a fixed answer that reports what it was shown. It recognises polarity and
// enlargement from the matrix alone, since decode gets no other hint of the pass it is called
// from.
class StandInReader : public zxing::Reader {
public:
    StandInReader(std::string name, Answer answer, std::vector<KbVector2<float>> points, Log& log)
        : name_(std::move(name)), answer_(answer), points_(std::move(points)), log_(log) {}

    Ref<Result> decode(const zxing::BitMatrix& image) override {
        // A set bit is dark. The usual read region starts at the image's (5, 8), inside the dark
        // quarter, so an unset first pixel means the matrix was inverted or that spot was made
        // light.
        const bool inverted = !image.get(0, 0);
        // The usual region is 151 pixels wide and doubles to 302, so a limit of 201 separates the
        // two. A narrow window stays below the limit even when enlarged and is logged without the
        // suffix.
        const bool enlarged = image.getWidth() >= enlargedWidth;
        // Logged before answering, so an offer that ends in an exception or in no result still
        // leaves its entry.
        log_.push_back(name_ + (inverted ? " inverted" : "") + (enlarged ? " enlarged" : ""));
        switch (answer_) {
        case Answer::Nothing:
            return {};
        case Answer::Decoded:
            return decoded();
        case Answer::DecodedEmpty:
            return new Result(new zxing::String(""), zxing::ArrayRef<char>(0), 0, points_);
        case Answer::DecodedWhenInverted:
            return inverted ? decoded() : Ref<Result>();
        case Answer::DecodedWhenEnlarged:
            return enlarged ? decoded() : Ref<Result>();
        case Answer::LocatedOnly:
            return Result::locatedOnly(points_);
        case Answer::ThrowsNotFound:
            throw zxing::NotFoundException("none here");
        case Answer::ThrowsOther:
            throw std::runtime_error("broken");
        }
        // Each enumerator returns or throws above; this covers a value outside the enumeration.
        return {};
    }

private:
    // The text starts with the reader's name, so a test can tell from the barcode data which
    // linker decoded it.
    Ref<Result> decoded() const {
        return new Result(new zxing::String(name_ + " text"), zxing::ArrayRef<char>(2), 12, points_);
    }

    std::string name_;
    Answer answer_;
    std::vector<KbVector2<float>> points_;
    // A reference to the test's log, which must outlive this reader.
    Log& log_;
};

// Joins a StandInReader to the real linker base class, so the base's own decode and location code
// runs in these tests. The public members are set or read directly by tests, before the linker is
// handed over or through a pointer kept aside.
class StandInLinker : public BcIZXingReaderLinker {
public:
    StandInLinker(BcSymbology symbology, const std::string& name, const BcActiveSymbologyManager& manager,
                  Answer answer, std::vector<KbVector2<float>> points, Log& log)
        : BcIZXingReaderLinker(symbology, name, manager),
          reader_(new StandInReader(name, answer, std::move(points), log)) {}

    // Only the text and the linker's own symbology go into the barcode; polarity and location have
    // to be added by the caller.
    std::shared_ptr<BcIBarcode> makeBarcode(const Ref<Result>& result) override {
        return std::make_shared<BcIBarcode>(symbology(), result->getText()->getText());
    }
    Ref<zxing::Reader> getReader() override { return reader_; }
    bool readsEnlargedRegions() const override { return enlargedRegions; }
    std::vector<KbRectangle<int>> windowsToEnlarge() const override { return windows; }
    // Keeps the last pair received, which lets a test see what the reader passed on.
    void setDataMatrixModes(int dataMatrixMode, int localizationMode) override {
        modes = {dataMatrixMode, localizationMode};
    }

    // Minus one marks modes that were never set; the tests use 0 and above.
    KbVector2<int> modes{-1, -1};
    bool enlargedRegions = false;
    std::vector<KbRectangle<int>> windows;

private:
    Ref<zxing::Reader> reader_;
};

// Default points of an answer, in coordinates of the matrix: top-left, top-right, bottom-right,
// bottom-left. With the usual region at (5, 8) the first one lands on (15, 18) in the image.
const std::vector<KbVector2<float>> square{{10, 10}, {50, 10}, {50, 50}, {10, 50}};

// Shared setup of the reader tests. The plugged factories keep a pointer to the fixture for its
// log, so it must stay in place and outlive the readers built from it.
struct Fixture {
    BcActiveSymbologyManager manager;
    Log log;
    BcSharp2dComponents components;
    // Dark in the top-left quarter, light elsewhere: every binarizer finds contrast.
    KbImageGray8U image{200, 160};

    // Grey 30 against 220, with the edges at x = 100 and y = 80 running through the usual read
    // region, so that region holds both dark and light pixels.
    Fixture() {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, x < 100 && y < 80 ? 30 : 220);
    }

    // Enables the symbology and fills the slot with a factory for a linker that gives the chosen
    // answer. No linker exists until a reader is constructed, so plugging a slot later does not
    // change a reader already built.
    void plug(BcSharp2dComponents::LinkerFactory& slot, BcSymbology symbology, const std::string& name, Answer answer,
              std::vector<KbVector2<float>> points = square) {
        manager.setSymbologyEnabled(symbology, true);
        // Name, points and answer are captured by copy, so the caller's temporaries may be gone
        // when the factory runs; only the log is reached through the fixture.
        slot = [=, this](const BcActiveSymbologyManager& m) {
            return std::make_unique<StandInLinker>(symbology, name, m, answer, points, log);
        };
    }

    // A scored 2D location over the dark quarter, its read region (5, 8, 151, 126) clear of the
    // image's border.
    static BcBarcodeLocation location2d() {
        // The bounding box is 121 by 101 pixels. A quarter more gives 151 by 126, and half the
        // growth, 15 and 12, moves the start from (20, 20) to (5, 8).
        BcBarcodeLocation location(std::vector<KbVector2<int>>{{20, 20}, {140, 20}, {140, 120}, {20, 120}});
        location.setKind(BcBarcodeLocation::kKind2d);
        // A score above zero is what makes the region grow by a quarter; an unscored location is
        // read at its bounding box.
        location.setScore(0.8f);
        // A recognisable number, so a test can check that it is carried over to the refined
        // location.
        location.setMeanResponse(17);
        return location;
    }

    // Runs the reader on the fixture's image and unwraps the answer. One location gives exactly
    // one result here, even when nothing was decoded, so callers check status and barcode rather
    // than the count.
    std::shared_ptr<BcReaderResult> read(BcSharp2dReader& reader, const BcBarcodeLocation& location = location2d()) {
        const std::optional<BcIReaderSafe::Results> results = reader.run(image, location);
        EXPECT_TRUE(results);
        EXPECT_EQ(results->size(), 1u);
        return results->front();
    }
};

TEST(Sharp2dReaderTest, NothingReadGivesTheLocationNotRead) {
    Fixture f;
    f.plug(f.components.qrLinker, BcSymbology::qr, "QR", Answer::Nothing);
    BcSharp2dReader reader(f.manager, f.components);
    const BcBarcodeLocation location = Fixture::location2d();
    const auto result = f.read(reader, location);
    EXPECT_EQ(result->kind(), BcIResult::kKindSharp2d);
    EXPECT_EQ(result->status(), NO_BARCODE);
    EXPECT_FALSE(result->isRecognized());
    // A failed read still hands back the location it was asked about, with its corners unchanged.
    EXPECT_EQ(result->location()->quadrilateral(), location.quadrilateral());
    EXPECT_FALSE(result->hasRefinedLocation());
}

// The log shows the order of the passes as well as that of the linkers within a pass, so a changed
// route shows up even when the final result would be the same.
TEST(Sharp2dReaderTest, RoutesThroughEveryPassInOrder) {
    Fixture f;
    f.plug(f.components.qrLinker, BcSymbology::qr, "QR", Answer::Nothing);
    f.plug(f.components.maxiCodeLinker, BcSymbology::maxicode, "MaxiCode", Answer::Nothing);
    f.plug(f.components.aztecLinker, BcSymbology::aztec, "Aztec", Answer::Nothing);
    f.plug(f.components.dataMatrixLinker, BcSymbology::dataMatrix, "DM", Answer::Nothing);
    // Inversion is enabled per symbology: MaxiCode and Aztec are left out, and so get no inverted
    // entry in either log below.
    f.manager.setColorInvertedEnabled(BcSymbology::qr, true);
    f.manager.setColorInvertedEnabled(BcSymbology::dataMatrix, true);
    BcSharp2dReader reader(f.manager, f.components);

    // Default Data Matrix modes: Data Matrix reads the primary matrix only.
    f.read(reader);
    // Four offers of the primary matrix, then MaxiCode and Aztec again on the second binarization,
    // then the inverted matrix for QR alone. Data Matrix has inversion enabled too, but its
    // default mode keeps it out.
    EXPECT_EQ(f.log, (Log{"QR", "MaxiCode", "Aztec", "DM", "MaxiCode", "Aztec", "QR inverted"}));

    // The log grows over runs, so it is emptied before the same reader is used again.
    f.log.clear();
    reader.setDataMatrixMode(0);
    f.read(reader);
    // In mode 0 Data Matrix also joins the second binarization and is offered two inverted
    // matrices, where QR gets one.
    EXPECT_EQ(f.log, (Log{"QR", "MaxiCode", "Aztec", "DM", "MaxiCode", "Aztec", "DM", "QR inverted", "DM inverted",
                          "DM inverted"}));
}

// Both linkers would decode, so the result and the log together show that the search stops at the
// first code.
TEST(Sharp2dReaderTest, FirstDecodedCodeWinsAndCarriesItsPoints) {
    Fixture f;
    f.plug(f.components.qrLinker, BcSymbology::qr, "QR", Answer::Decoded, {{10.4f, 20.5f}, {40, 20}, {40, 50}, {10, 50}});
    f.plug(f.components.dataMatrixLinker, BcSymbology::dataMatrix, "DM", Answer::Decoded);
    BcSharp2dReader reader(f.manager, f.components);
    const auto result = f.read(reader);
    // Data Matrix is enabled and would answer, yet it is not asked once QR has decoded.
    EXPECT_EQ(f.log, (Log{"QR"}));
    ASSERT_TRUE(result->isRecognized());
    EXPECT_EQ(result->barcode()->symbology(), BcSymbology::qr);
    EXPECT_EQ(result->barcode()->data(), "QR text");
    EXPECT_FALSE(result->barcode()->isColorInverted());
    EXPECT_EQ(result->status(), RECOGNIZED_WITH_LOCATION);
    // Points in the region, which starts at (5, 8); corners from points 0, 3, 2, 1, rounded half
    // away from zero.
    ASSERT_TRUE(result->hasRefinedLocation());
    // Point 0 is (10.4, 20.5); adding (5, 8) gives (15.4, 28.5), which rounds to (15, 29). Corner
    // 1 comes from point 3: (10, 50) becomes (15, 58).
    EXPECT_EQ(result->refinedLocation()->corner(0), (KbVector2<int>{15, 29}));
    EXPECT_EQ(result->refinedLocation()->corner(1), (KbVector2<int>{15, 58}));
    EXPECT_EQ(result->refinedLocation()->corner(3), (KbVector2<int>{45, 28}));
    // The mean response is that of the input location, as the linker's points carry none.
    EXPECT_EQ(result->refinedLocation()->meanResponse(), 17);
}

TEST(Sharp2dReaderTest, ASymbolWithoutDataIsNoCodeAndTheNextLinkerGetsItsTurn) {
    Fixture f;
    f.plug(f.components.qrLinker, BcSymbology::qr, "QR", Answer::DecodedEmpty);
    BcSharp2dReader emptyOnly(f.manager, f.components);
    EXPECT_FALSE(f.read(emptyOnly)->isRecognized());

    // The first reader was built without this linker, so a second one is needed to pick it up.
    f.plug(f.components.dataMatrixLinker, BcSymbology::dataMatrix, "DM", Answer::Decoded);
    BcSharp2dReader reader(f.manager, f.components);
    const auto result = f.read(reader);
    ASSERT_TRUE(result->isRecognized());
    EXPECT_EQ(result->barcode()->data(), "DM text");
}

// A located-only answer does not end the search. It is kept as a fallback, replaced by a later
// located-only answer and dropped in favour of a decoded code.
TEST(Sharp2dReaderTest, LocatedOnlyResultsCarryOverUntilADecode) {
    {
        Fixture f;
        f.plug(f.components.qrLinker, BcSymbology::qr, "QR", Answer::LocatedOnly);
        f.plug(f.components.aztecLinker, BcSymbology::aztec, "Aztec", Answer::Decoded,
               {{70, 60}, {90, 60}, {90, 80}, {70, 80}});
        BcSharp2dReader reader(f.manager, f.components);
        const auto result = f.read(reader);
        ASSERT_TRUE(result->isRecognized());
        EXPECT_EQ(result->barcode()->symbology(), BcSymbology::aztec);
        EXPECT_EQ(result->status(), RECOGNIZED_WITH_LOCATION);
        // Aztec's first point (70, 60) plus (5, 8). The points QR located earlier would have given
        // (15, 18).
        EXPECT_EQ(result->refinedLocation()->corner(0), (KbVector2<int>{75, 68}));
    }
    {
        Fixture f;
        f.plug(f.components.qrLinker, BcSymbology::qr, "QR", Answer::LocatedOnly);
        f.plug(f.components.maxiCodeLinker, BcSymbology::maxicode, "MaxiCode", Answer::LocatedOnly,
               {{5, 6}, {30, 6}, {30, 31}, {5, 31}});
        BcSharp2dReader reader(f.manager, f.components);
        const auto result = f.read(reader);
        EXPECT_FALSE(result->isRecognized());
        // Points without a decoded code give this status of their own, apart from both NO_BARCODE
        // and a recognised code.
        EXPECT_EQ(result->status(), NEARLY_RECOGNIZED_WITH_LOCATION);
        ASSERT_TRUE(result->hasRefinedLocation());
        // MaxiCode's (5, 6) moved by (5, 8): the later of the two located-only answers is the one
        // kept.
        EXPECT_EQ(result->refinedLocation()->corner(0), (KbVector2<int>{10, 14}));
        // Both linkers were offered the matrix, the histogram pass included.
        EXPECT_EQ(f.log, (Log{"QR", "MaxiCode", "MaxiCode"}));
    }
}

TEST(Sharp2dReaderTest, InvertedPassFlagsTheBarcode) {
    Fixture f;
    f.plug(f.components.qrLinker, BcSymbology::qr, "QR", Answer::DecodedWhenInverted);
    BcSharp2dReader reader(f.manager, f.components);
    // The same reader is used before and after inversion is enabled, which also shows that the
    // setting is looked up on each run and not fixed at construction.
    EXPECT_FALSE(f.read(reader)->isRecognized()) << "no inverted pass unless enabled";

    f.manager.setColorInvertedEnabled(BcSymbology::qr, true);
    f.log.clear();
    const auto result = f.read(reader);
    EXPECT_EQ(f.log, (Log{"QR", "QR inverted"}));
    ASSERT_TRUE(result->isRecognized());
    // The flag is set by the reader and not by the linker, whose makeBarcode sees only the text.
    EXPECT_TRUE(result->barcode()->isColorInverted());
}

// Codes read beside the location are light in both binarizations and both polarities: an outline
// over the region's first pixel (the image's (5, 8)) turns what the stand-ins see there light,
// one that starts a pixel further on leaves it.
TEST(Sharp2dReaderTest, CodesReadBesideTheLocationAreLightInEveryMatrix) {
    // Aztec is plugged beside QR because it is also offered the second binarization, so the log
    // covers both binarizations and the inverted pass.
    Fixture f;
    f.plug(f.components.qrLinker, BcSymbology::qr, "QR", Answer::Nothing);
    f.plug(f.components.aztecLinker, BcSymbology::aztec, "Aztec", Answer::Nothing);
    f.manager.setColorInvertedEnabled(BcSymbology::qr, true);
    BcSharp2dReader reader(f.manager, f.components);
    const KbQuadrilateral<int> over({0, 0}, {20, 0}, {20, 20}, {0, 20});
    const KbQuadrilateral<int> past({6, 0}, {20, 0}, {20, 20}, {6, 20});
    struct Case {
        std::vector<KbQuadrilateral<int>> codesRead;
        Log log;
    };
    // In the last row even the first QR offer is logged as inverted, because its first pixel is
    // now light. The final QR offer stays light as well: had the area been lightened before
    // inverting, it would have turned dark and been logged as plain QR.
    const Case cases[] = {
        {{}, {"QR", "Aztec", "Aztec", "QR inverted"}},
        {{past}, {"QR", "Aztec", "Aztec", "QR inverted"}},
        {{past, over}, {"QR inverted", "Aztec inverted", "Aztec inverted", "QR inverted"}},
    };
    for (const Case& c : cases) {
        f.log.clear();
        // Called directly, since the fixture's helper only uses run, which takes no outlines.
        const std::optional<BcIReaderSafe::Results> results = reader.runBeside(f.image, Fixture::location2d(), c.codesRead);
        ASSERT_TRUE(results);
        EXPECT_EQ(f.log, c.log) << c.codesRead.size() << " outlines";
    }
}

// A QR stand-in for symbols of small modules: it decodes only an enlarged matrix and points out
// the given windows.
void plugSmallModuleQr(Fixture& f, std::vector<KbRectangle<int>> windows = {}) {
    f.manager.setSymbologyEnabled(BcSymbology::qr, true);
    // The fixture is captured by reference and must outlive the reader; the windows are copied, so
    // the caller's list may be a temporary.
    f.components.qrLinker = [&f, windows](const BcActiveSymbologyManager& m) {
        auto linker = std::make_unique<StandInLinker>(BcSymbology::qr, "QR", m, Answer::DecodedWhenEnlarged,
                                                      std::vector<KbVector2<float>>{{10, 20}, {50, 20}, {50, 60}, {10, 60}},
                                                      f.log);
        // Set before the linker is returned, as the reader owns it from then on.
        linker->enlargedRegions = true;
        linker->windows = windows;
        return linker;
    };
}

// Only a linker of small-module symbols gets the second, enlarged look, after every other pass;
// its points come back to region coordinates.
TEST(Sharp2dReaderTest, EnlargedRegionGoesToLinkersOfSmallModulesLast) {
    Fixture f;
    // Contrast near the corner, which the enlarged pass binarizes dark only beside a light patch.
    for (int y = 6; y < 12; ++y)
        for (int x = 6; x < 12; ++x)
            f.image.setPixel(x, y, 220);
    // This linker keeps the default of not reading enlarged regions, so it must be missing from
    // the enlarged pass.
    f.plug(f.components.dataMatrixLinker, BcSymbology::dataMatrix, "DM", Answer::Nothing);
    plugSmallModuleQr(f);
    BcSharp2dReader reader(f.manager, f.components);
    const auto result = f.read(reader);
    // QR returns nothing for the region at its own size, so the search goes on through Data Matrix
    // before the enlarged matrix is tried.
    EXPECT_EQ(f.log, (Log{"QR", "DM", "QR enlarged"}));
    ASSERT_TRUE(result->isRecognized());
    EXPECT_EQ(result->barcode()->symbology(), BcSymbology::qr);
    EXPECT_FALSE(result->barcode()->isColorInverted());
    ASSERT_TRUE(result->hasRefinedLocation());
    // The point (10, 20) lies in a matrix of twice the size: halved it is (5, 10), and with the
    // region's start (5, 8) it becomes (10, 18). A point that was only shifted would give (15,
    // 28).
    EXPECT_EQ(result->refinedLocation()->corner(0), (KbVector2<int>{10, 18}));
    EXPECT_EQ(result->refinedLocation()->corner(2), (KbVector2<int>{30, 38}));
}

// A region too large to enlarge whole is enlarged only at the linker's windows, each cut to the
// region and read as a region of its own.
TEST(Sharp2dReaderTest, LargeRegionsAreEnlargedAtTheLinkersWindowsOnly) {
    // The third window is the only one wide enough to be taken for an enlarged matrix, so the
    // decode has to come from it.
    Fixture f;
    // Partly outside the region, wholly outside it, and a band across it that decodes.
    plugSmallModuleQr(f, {{144, 432, 100, 100}, {1000, 1000, 10, 10}, {-50, 96, 300, 60}});
    // Squares of eight pixels, dark where the stand-in looks for its polarity; narrower than an
    // enlarged band.
    KbImageGray8U image(160, 480);
    // Each window that is read starts on a dark square: (144, 432) is square 18 across and 54
    // down, an even sum, and (0, 96) is square 0 across and 12 down.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x / 8 + y / 8) % 2 == 0 ? 30 : 220);
    BcBarcodeLocation location(std::vector<KbVector2<int>>{{0, 0}, {150, 0}, {150, 400}, {0, 400}});
    location.setKind(BcBarcodeLocation::kKind2d);
    location.setScore(0.8f);
    BcSharp2dReader reader(f.manager, f.components);
    // Uses its own image, so it calls run directly instead of the fixture's helper.
    const auto results = reader.run(image, location);
    ASSERT_TRUE(results && results->size() == 1);
    const auto& result = results->front();
    // First comes the whole region at its own size. The window at x = 144 is cut to 16 columns and
    // doubles to only 32, so it is logged without the suffix. The window wholly outside leaves no
    // entry, and the band doubles to 320 pixels.
    EXPECT_EQ(f.log, (Log{"QR", "QR", "QR enlarged"}));
    ASSERT_TRUE(result->isRecognized());
    // The band is cut to start at (0, 96), and the point (10, 20) halves to (5, 10), giving (5,
    // 106).
    EXPECT_EQ(result->refinedLocation()->corner(0), (KbVector2<int>{5, 106}));
}

// Finds a code or none; with `passes` above 1 its reads take turns between that many passes.
class StandInDotCode : public BcIDotCodeStage {
public:
    // The two pointers are optional and belong to the test. They let it see reads and turns after
    // the stage has been moved into a reader.
    explicit StandInDotCode(bool finds = true, std::vector<KbRectangle<int>>* regions = nullptr, int passes = 1,
                            int* turns = nullptr)
        : finds_(finds), regions_(regions), passes_(passes), turns_(turns) {}

    // With one pass this is always 0; with two it goes 0, 1, 0 as turns are taken. The count must
    // not be zero, being used as a divisor.
    int nextPass() const override { return turn_ % passes_; }
    // A skipped read still uses up a turn, so the next pass comes round although no region is
    // recorded.
    void skipRead() override { takeTurn(); }
    std::shared_ptr<BcReaderResult> read(const KbIImage&, const KbRectangle<int>& region,
                                         const BcBarcodeLocation& location) override {
        takeTurn();
        if (regions_)
            regions_->push_back(region);
        // Finding nothing still gives a result object, with a null barcode and a blank location,
        // not a null pointer.
        if (!finds_)
            return std::make_shared<BcReaderResult>(BcIResult::kKindSharp2d, std::make_shared<BcBarcodeLocation>(),
                                                    nullptr);
        auto result = std::make_shared<BcReaderResult>(BcIResult::kKindSharp2d,
                                                       std::make_shared<BcBarcodeLocation>(location),
                                                       std::make_shared<BcIBarcode>(BcSymbology::dotCode, "dots"));
        result->setStatus(RECOGNIZED_WITH_LOCATION);
        // Given in image coordinates and far from anything the linkers report, so a test notices
        // if it is shifted or replaced.
        result->setRefinedLocation(std::make_shared<BcBarcodeLocation>(
            std::vector<KbVector2<int>>{{1, 1}, {9, 1}, {9, 9}, {1, 9}}));
        return result;
    }

private:
    // Counts for the stage itself, which picks the pass, and for the test if it gave a counter.
    void takeTurn() {
        ++turn_;
        if (turns_)
            ++*turns_;
    }

    bool finds_;
    std::vector<KbRectangle<int>>* regions_;
    int passes_;
    int* turns_;
    int turn_ = 0;
};

// Three situations are checked: DotCode beside a symbol that was only located, beside one that was
// decoded, and with no other symbology enabled.
TEST(Sharp2dReaderTest, DecodedDotCodeKeepsItsStatusAndLocationAgainstLocatedOnlyResults) {
    Fixture f;
    f.manager.setSymbologyEnabled(BcSymbology::dotCode, true);
    f.components.dotCodeStage = [](const BcActiveSymbologyManager&) { return std::make_unique<StandInDotCode>(); };
    f.plug(f.components.qrLinker, BcSymbology::qr, "QR", Answer::LocatedOnly);
    BcSharp2dReader reader(f.manager, f.components);
    const auto kept = f.read(reader);
    ASSERT_TRUE(kept->isRecognized());
    EXPECT_EQ(kept->barcode()->symbology(), BcSymbology::dotCode);
    EXPECT_EQ(kept->status(), RECOGNIZED_WITH_LOCATION);
    // Still (1, 1): neither moved by the region's start nor replaced by QR's located corner, which
    // would be (15, 18).
    EXPECT_EQ(kept->refinedLocation()->corner(0), (KbVector2<int>{1, 1}));

    // A code decoded by a linker replaces the DotCode result.
    Fixture g;
    g.manager.setSymbologyEnabled(BcSymbology::dotCode, true);
    // The factory captures nothing, so it can be shared between fixtures, and each reader still
    // gets a stage of its own.
    g.components.dotCodeStage = f.components.dotCodeStage;
    g.plug(g.components.qrLinker, BcSymbology::qr, "QR", Answer::Decoded);
    BcSharp2dReader both(g.manager, g.components);
    EXPECT_EQ(g.read(both)->barcode()->symbology(), BcSymbology::qr);

    // Only DotCode enabled: the linkers are not asked.
    g.manager.setSymbologyEnabled(BcSymbology::qr, false);
    g.log.clear();
    EXPECT_EQ(g.read(both)->barcode()->symbology(), BcSymbology::dotCode);
    EXPECT_TRUE(g.log.empty());
}

TEST(Sharp2dReaderTest, DotCodeIsLookedForOnlyWhereNoOtherReaderDecodedAndOncePerRegionAndPassOfAFrame) {
    struct Case {
        const char* name;
        Answer qr;
        bool dotCodeFinds;
        bool inFrame;
        int passes;
        size_t dotCodeReads; // of two runs on the same location, each of which takes a turn
    };
    // Within a frame the second run is skipped only if the first found nothing in the same region
    // and pass. With two passes the runs use pass 0 and pass 1, so both read; a region where
    // DotCode was found is also read again.
    const std::vector<Case> cases = {
        {"decoded by a linker", Answer::Decoded, true, true, 1, 0},
        {"located only, outside a frame", Answer::LocatedOnly, false, false, 1, 2},
        {"located only, in a frame", Answer::LocatedOnly, false, true, 1, 1},
        {"another pass, in a frame", Answer::LocatedOnly, false, true, 2, 2},
        {"DotCode found, in a frame", Answer::Nothing, true, true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::vector<KbRectangle<int>> regions;
        int turns = 0;
        f.manager.setSymbologyEnabled(BcSymbology::dotCode, true);
        f.components.dotCodeStage = [&](const BcActiveSymbologyManager&) {
            return std::make_unique<StandInDotCode>(c.dotCodeFinds, &regions, c.passes, &turns);
        };
        f.plug(f.components.qrLinker, BcSymbology::qr, "QR", c.qr);
        BcSharp2dReader reader(f.manager, f.components);
        if (c.inFrame)
            reader.beginFrame();
        for (int run = 0; run < 2; ++run)
            EXPECT_EQ(f.read(reader)->isRecognized(), c.qr == Answer::Decoded || c.dotCodeFinds);
        EXPECT_EQ(regions.size(), c.dotCodeReads);
        // Both runs take a turn in every case, whether the stage read or was skipped, so the
        // passes keep alternating.
        EXPECT_EQ(turns, 2);
    }

    // A new frame, or another region in the same frame, is read again.
    Fixture f;
    std::vector<KbRectangle<int>> regions;
    f.manager.setSymbologyEnabled(BcSymbology::dotCode, true);
    f.components.dotCodeStage = [&](const BcActiveSymbologyManager&) {
        return std::make_unique<StandInDotCode>(false, &regions);
    };
    BcSharp2dReader reader(f.manager, f.components);
    BcBarcodeLocation moved = Fixture::location2d();
    // One pixel to the right is enough to count as another region: its start moves from (5, 8) to
    // (6, 8).
    for (size_t i = 0; i < 4; ++i)
        moved.setCorner(i, moved.corner(i) + KbVector2<int>{1, 0});
    reader.beginFrame();
    f.read(reader);
    f.read(reader, moved);
    // From here until the next beginFrame nothing is held back, so the region already read in the
    // first frame is read again.
    reader.endFrame();
    f.read(reader);
    reader.beginFrame();
    f.read(reader);
    f.read(reader);
    const KbRectangle<int> region{5, 8, 151, 126};
    // Five reads leave four entries. The last one repeats a region that gave nothing in the same
    // frame and is left out.
    EXPECT_EQ(regions, (std::vector<KbRectangle<int>>{region, {6, 8, 151, 126}, region, region}));
}

// Answers every matrix with a code whose refined location is the matrix's own corners.
class StandInPostal : public BcIPostalCodeReader {
public:
    // Notes its arguments and always succeeds. The refined location it returns is in the matrix's
    // own coordinates, so the reader has to map it back to the image.
    std::optional<std::vector<std::shared_ptr<BcReaderResult>>> read(const zxing::BitMatrix& region,
                                                                     KbVector2<int> origin,
                                                                     const BcBarcodeLocation& regionLocation) override {
        origins.push_back(origin);
        locations.push_back(regionLocation);
        matrixSizes.push_back({region.getWidth(), region.getHeight()});
        auto result = std::make_shared<BcReaderResult>(BcIResult::kKindSharp2d,
                                                       std::make_shared<BcBarcodeLocation>(regionLocation),
                                                       std::make_shared<BcIBarcode>(BcSymbology::rm4scc, "POSTAL"));
        result->setStatus(RECOGNIZED_WITH_LOCATION);
        result->setRefinedLocation(std::make_shared<BcBarcodeLocation>(regionLocation));
        return std::vector<std::shared_ptr<BcReaderResult>>{result};
    }
    // The three lists grow together, one entry for each call.
    std::vector<KbVector2<int>> origins;
    std::vector<BcBarcodeLocation> locations;
    std::vector<KbVector2<int>> matrixSizes;
};

TEST(Sharp2dReaderTest, PostalReaderGetsTheCodeTurnedAlongTheMatrixRowsAndItsCornersGoBackToTheFrame) {
    Fixture f;
    f.manager.setSymbologyEnabled(BcSymbology::rm4scc, true);
    // Set by the factory while the reader is constructed. It does not own the object and is valid
    // only as long as the reader lives.
    StandInPostal* postal = nullptr;
    f.components.postalCodeReader = [&](const BcActiveSymbologyManager&) {
        auto reader = std::make_unique<StandInPostal>();
        postal = reader.get();
        return reader;
    };
    BcSharp2dReader reader(f.manager, f.components);
    // Reading down the image, 80 long and 20 high, over bars of a 4-state code: two pixels
    // thick, four apart, every other one reaching further to one side.
    for (int y = 44; y < 116; ++y)
        for (int x = 94; x < 106; ++x)
            if (y % 4 < 2 && (x >= 98 || y % 8 < 2))
                f.image.setPixel(x, y, 30);
    // The first edge, from (110, 40) to (110, 120), gives the reading direction; the sides lie at
    // x = 110 and x = 90.
    BcBarcodeLocation down(std::vector<KbVector2<int>>{{110, 40}, {110, 120}, {90, 120}, {90, 40}});
    down.setKind(BcBarcodeLocation::kKind1d);
    const auto result = f.read(reader, down);
    ASSERT_NE(postal, nullptr);
    ASSERT_EQ(postal->locations.size(), 1u);
    // The matrix reads along its rows, from its own origin, and is longer than high.
    EXPECT_EQ(postal->origins[0], (KbVector2<int>{0, 0}));
    const BcBarcodeLocation& matrix = postal->locations[0];
    EXPECT_EQ(matrix.corner(0), (KbVector2<int>{0, 0}));
    // The location handed over spans the whole matrix, so its third corner is the last pixel:
    // width and height less one.
    EXPECT_EQ(matrix.corner(2), (postal->matrixSizes[0] - KbVector2<int>{1, 1}));
    EXPECT_GT(postal->matrixSizes[0].x, postal->matrixSizes[0].y);

    ASSERT_TRUE(result->isRecognized());
    // Turning the code for the postal reader must not alter the location that is reported back.
    EXPECT_EQ(result->location()->quadrilateral(), down.quadrilateral());
    // The matrix's corners back in the frame: around the location, reading down, the
    // margins beyond its ends and sides included.
    const BcBarcodeLocation& refined = *result->refinedLocation();
    EXPECT_NEAR(refined.getDirection().x, 0.0f, 0.01f);
    EXPECT_NEAR(refined.getDirection().y, 1.0f, 0.01f);
    // The middle of the location: halfway between 90 and 110 across, and between 40 and 120 down.
    EXPECT_NEAR(refined.getCenter().x, 100, 1);
    EXPECT_NEAR(refined.getCenter().y, 80, 1);
    EXPECT_GT(refined.getLength(), 80);
    EXPECT_GT(refined.getHeight(), 20);
    // An upper limit on the margins: both ends together may add less than 40 to the length of 80.
    EXPECT_LT(refined.getLength(), 120);
}

// Calls the region computation directly, without image or reader, as the rules depend only on
// image size, corners, score and kind.
TEST(Sharp2dReaderTest, ReadRegions) {
    struct Case {
        std::vector<KbVector2<int>> corners;
        float score;
        KbVector2<int> image;
        KbRectangle<int> region;
        int32_t kind = BcBarcodeLocation::kKind2d;
    };
    // The second row is centred on the location: -50 to 600 has its middle at 275, and 275 less
    // 240 is 35. In the clamped rows a start below zero moves to 0 with the size kept, so the box
    // of 51 stays 51, while a box past the far edge is cut from 41 to 10. The 1D row grows from
    // 60..140 to 52..148, which is 97 pixels, and its height stays 21.
    const Case cases[] = {
        // As large as a 640 x 480 frame: the centred square of the short side.
        {{{0, 0}, {640, 0}, {640, 480}, {0, 480}}, 0.9f, {640, 480}, {80, 0, 480, 480}},
        {{{-50, 0}, {600, 0}, {600, 480}, {-50, 480}}, 0.9f, {640, 480}, {35, 0, 480, 480}},
        {{{0, 0}, {480, 0}, {480, 640}, {0, 640}}, 0.9f, {480, 640}, {0, 80, 480, 480}},
        // Scored: enlarged by a quarter about the bounding box of 101 x 41 at (200, 100).
        {{{200, 100}, {300, 100}, {300, 140}, {200, 140}}, 0.5f, {1000, 1000}, {188, 95, 126, 51}},
        // Unscored: the bounding box itself.
        {{{200, 100}, {300, 100}, {300, 140}, {200, 140}}, 0.0f, {1000, 1000}, {200, 100, 101, 41}},
        // Clamped to the image.
        {{{-20, -20}, {30, -20}, {30, 30}, {-20, 30}}, 0.0f, {100, 100}, {0, 0, 51, 51}},
        {{{90, 90}, {130, 90}, {130, 130}, {90, 130}}, 0.0f, {100, 100}, {90, 90, 10, 10}},
        // A 1D location: a tenth longer at both ends.
        {{{60, 40}, {140, 40}, {140, 60}, {60, 60}}, 0.9f, {1000, 1000}, {52, 40, 97, 21}, BcBarcodeLocation::kKind1d},
    };
    for (const Case& c : cases) {
        BcBarcodeLocation location(c.corners);
        location.setKind(c.kind);
        location.setScore(c.score);
        // The factor 1.25 is passed for each row, yet only scored 2D locations smaller than the
        // frame grow by it.
        EXPECT_EQ(bcComputeReadRegion(c.image, location, 1.25f).rect, c.region)
            << c.corners[0].x << "," << c.corners[0].y << " score " << c.score;
    }
}

// QR would decode anything it is offered, so the empty log at the end proves that no matrix
// reached it.
TEST(Sharp2dReaderTest, TinyRegionsAndOtherKindsAreNotRead) {
    Fixture f;
    f.plug(f.components.qrLinker, BcSymbology::qr, "QR", Answer::Decoded);
    BcSharp2dReader reader(f.manager, f.components);
    // Three pixels by three, and unscored, so the region is not enlarged.
    BcBarcodeLocation tiny(std::vector<KbVector2<int>>{{10, 10}, {12, 10}, {12, 12}, {10, 12}});
    tiny.setKind(BcBarcodeLocation::kKind2d);
    EXPECT_EQ(f.read(reader, tiny)->status(), NO_BARCODE);
    BcBarcodeLocation unset = Fixture::location2d();
    unset.setKind(BcBarcodeLocation::kKindNotSet);
    EXPECT_EQ(f.read(reader, unset)->status(), NO_BARCODE);
    EXPECT_TRUE(f.log.empty());
    // Two pixels across are too few even with ten down; three by three is the smallest size shown
    // to be accepted.
    EXPECT_FALSE(reader.hasValidInput(KbImageGray8U(2, 10)));
    EXPECT_TRUE(reader.hasValidInput(KbImageGray8U(3, 3)));
}

// Supplies two ready-made levels instead of computing them from the image, and notes the modes it
// is configured with in a list owned by the test.
class StandInDirectPartMarking : public BcIDirectPartMarkingStage {
public:
    explicit StandInDirectPartMarking(std::vector<int>& modes) : modes_(modes) {
        // Levels of full and half width, both dark at (0, 0) like the primary matrix.
        for (const int width : {200, 100}) {
            levels_.emplace_back(width, width / 2);
            // Without a dark first pixel the linker would log these levels as inverted.
            levels_.back().set(0, 0);
        }
    }
    void configure(int mode, bool) override { modes_.push_back(mode); }
    void setRegionSize(int, int) override {}
    // Reports success, so the reader goes on to offer the levels.
    bool prepare(const KbIImage&, const KbRectangle<int>&) override { return true; }
    const std::vector<zxing::BitMatrix>& levels() const override { return levels_; }

private:
    std::vector<int>& modes_;
    std::vector<zxing::BitMatrix> levels_;
};

TEST(Sharp2dReaderTest, DirectPartMarkingLevelsScalePointsBackToTheRegion) {
    Fixture f;
    std::vector<int> modes;
    f.components.directPartMarkingStage = [&] { return std::make_unique<StandInDirectPartMarking>(modes); };
    // The linker finds nothing, so the search does not stop before the last level.
    f.plug(f.components.dataMatrixLinker, BcSymbology::dataMatrix, "DM", Answer::Nothing);
    BcSharp2dReader reader(f.manager, f.components);
    reader.setDirectPartMarkingMode(3);
    EXPECT_EQ(modes.back(), 3);
    f.read(reader);
    // Primary, then one offer per pyramid level.
    EXPECT_EQ(f.log, (Log{"DM", "DM", "DM"}));

    // The data-matrix extension turns the pass on in mode 1 whatever was asked.
    auto& settings = *f.manager.symbologySettings().at(uint32_t(BcSymbology::dataMatrix));
    settings.setExtensionEnabled("direct_part_marking_mode", true);
    // Checked only if the settings accept this extension name; otherwise the rest of the test is
    // passed over.
    if (settings.isExtensionEnabled("direct_part_marking_mode")) {
        f.read(reader);
        // The 3 set earlier on the reader gives way to 1, which arrives through a new configure
        // call during the read.
        EXPECT_EQ(modes.back(), 1);
    }
}

TEST(Sharp2dReaderTest, DataMatrixModesReachTheLinker) {
    Fixture f;
    StandInLinker* linker = nullptr;
    f.manager.setSymbologyEnabled(BcSymbology::dataMatrix, true);
    // Written out instead of using plug, because the test needs a pointer to the linker, which the
    // reader owns once it is built.
    f.components.dataMatrixLinker = [&](const BcActiveSymbologyManager& m) {
        auto made = std::make_unique<StandInLinker>(BcSymbology::dataMatrix, "DM", m, Answer::Nothing, square, f.log);
        linker = made.get();
        return made;
    };
    BcSharp2dReader reader(f.manager, f.components);
    ASSERT_NE(linker, nullptr);
    reader.setDataMatrixMode(1);
    reader.setDataMatrixLocalizationMode(0);
    // The linker receives both modes as a pair, so setting the localization mode second must pass
    // on the 1 set before it.
    EXPECT_EQ(linker->modes, (KbVector2<int>{1, 0}));
}

// Tests the linker base class on its own: decode returns whether a result was obtained and writes
// to its output argument, whose earlier content must survive a disabled or throwing reader.
TEST(ReaderLinkerTest, DisabledOrFailingReadersGiveNoResult) {
    BcActiveSymbologyManager manager;
    Log log;
    const zxing::BitMatrix matrix(8, 8);
    // Serves only as an object to recognise: the checks compare pointers to see whether it was
    // replaced.
    Ref<Result> earlier(Result::locatedOnly({}));
    {
        StandInLinker disabled(BcSymbology::aztec, "Aztec", manager, Answer::Decoded, square, log);
        Ref<Result> out = earlier;
        // The symbology has not been enabled yet, so decode returns false without asking the
        // reader and leaves the output alone.
        EXPECT_FALSE(disabled.decode(matrix, out));
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(out.get(), earlier.get());
    }
    manager.setSymbologyEnabled(BcSymbology::aztec, true);
    for (const Answer answer : {Answer::ThrowsNotFound, Answer::ThrowsOther, Answer::Nothing}) {
        StandInLinker failing(BcSymbology::aztec, "Aztec", manager, answer, square, log);
        Ref<Result> out = earlier;
        EXPECT_FALSE(failing.decode(matrix, out));
        // For a reader that returns nothing only the false return is checked, not what becomes of
        // the earlier result.
        if (answer != Answer::Nothing) {
            EXPECT_EQ(out.get(), earlier.get()) << "a throwing reader leaves the earlier result";
        }
    }
    StandInLinker working(BcSymbology::aztec, "Aztec", manager, Answer::Decoded, square, log);
    Ref<Result> out;
    EXPECT_TRUE(working.decode(matrix, out));
    EXPECT_EQ(out->getText()->getText(), "Aztec text");

    // Two points are too few for a quadrilateral. The outcome is a location with all corners at
    // zero, not a null pointer, and the (100, 50) passed along does not show in it.
    BcIZXingReaderLinker::Points two(2);
    two[0] = new zxing::ResultPoint(1.0f, 2.0f);
    two[1] = new zxing::ResultPoint(3.0f, 4.0f);
    const auto zero = working.locationFromResultPoints(two, {100, 50}, BcBarcodeLocation());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(zero->corner(i), (KbVector2<int>{0, 0}));
}

// Checks the wiring used outside these tests: after installation the engine's slot holds a factory
// that builds a reader from a manager alone.
TEST(Sharp2dInstallTest, FillsTheEngineSlotWithTheInstalledReaders) {
    BcEngineComponents components;
    kbInstallSharp2dReading(components);
    ASSERT_TRUE(components.sharp2dReader);
    const BcActiveSymbologyManager manager;
    const auto reader = components.sharp2dReader(manager);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->supportedSymbologies(), BcSharp2dReader::servedSymbologies);
}

} // namespace
