/*
 * Checks which sub-readers the multi-scanline reader holds, in what order it runs them and whose
 * result it passes on. The first tests let the reader build its own list from the symbology
 * manager and watch it follow changes there. The last one hands it scripted sub-readers as rows of
 * a symbology and a factory; these write to a shared log as they run, so a case can compare who
 * ran, what run() returned and what was reported. That log is declared ahead of the reader and so
 * outlives the sub-readers that refer to it.
 */
#include "base/KbImageGray8U.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcIResult.h"
#include "engine/BcReaderResult.h"
#include "readers/multiline/BcSharpDataBar14Reader.h"
#include "readers/multiline/BcSharpDataBarExpandedReader.h"
#include "readers/multiline/BcSharpMultiScanlineReader.h"
#include "readers/sharp1d/BcBinarizedScanlineCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Gives the dynamic type of each sub-reader in list order: typeid on the dereferenced pointer
// looks through the polymorphic base class. Addresses are stored because a vector cannot hold
// references, so comparing two lists compares type_info addresses.
std::vector<const std::type_info*> subReaderTypes(const BcSharpMultiScanlineReader& reader) {
    std::vector<const std::type_info*> types;
    for (const auto& subReader : reader.subReaders())
        types.push_back(&typeid(*subReader));
    return types;
}

const std::type_info& kDataBar = typeid(BcSharpDataBar14Reader);
const std::type_info& kExpanded = typeid(BcSharpDataBarExpandedReader);

TEST(MultiScanlineReader, SubReadersFollowTheEnabledSymbologiesInAFixedOrder) {
    BcActiveSymbologyManager manager;
    BcSharpMultiScanlineReader reader(manager);
    EXPECT_TRUE(reader.subReaders().empty());

    manager.setSymbologyEnabled(BcSymbology::databarExpanded, true);
    EXPECT_EQ(subReaderTypes(reader), (std::vector<const std::type_info*>{&kExpanded}));

    manager.setSymbologyEnabled(BcSymbology::databar, true);
    EXPECT_EQ(subReaderTypes(reader), (std::vector<const std::type_info*>{&kExpanded, &kDataBar}));

    manager.setSymbologyEnabled(BcSymbology::databar, false);
    EXPECT_EQ(subReaderTypes(reader), (std::vector<const std::type_info*>{&kExpanded}));
    // Holding the old sub-reader keeps it alive across the rebuild. Without this its memory could
    // be reused for the new one, and the comparison of addresses below could fail by chance.
    const std::shared_ptr<BcISharpMultiScanlineSymbologyReader> kept = reader.subReaders().front();
    manager.setSymbologyEnabled(BcSymbology::databar, true);
    EXPECT_NE(reader.subReaders().front(), kept) << "rebuilt from scratch";
}

// The inner block ends the reader's life while the manager lives on, so the change that follows is
// sent with no reader left to receive it. No value is compared; the test passes by getting through
// that call.
TEST(MultiScanlineReader, StopsListeningWhenDestroyed) {
    BcActiveSymbologyManager manager;
    {
        BcSharpMultiScanlineReader reader(manager);
    }
    manager.setSymbologyEnabled(BcSymbology::databar, true);  // would reach a destroyed reader
    SUCCEED();
}

// Having nothing to run counts as success with an empty result list, not as a failure. Image and
// location are both set, so the empty list of sub-readers is all that is lacking.
TEST(MultiScanlineReader, WithoutSubReadersReadsNothing) {
    BcActiveSymbologyManager manager;
    BcSharpMultiScanlineReader reader(manager);
    std::vector<unsigned char> pixels(64 * 64, 200);
    reader.setImage(std::make_shared<KbImageGray8U>(pixels.data(), 64, 64, false));
    reader.setLocation(std::make_shared<BcBarcodeLocation>(
        std::vector<KbVector2<int>>{{0, 0}, {63, 0}, {63, 63}, {0, 63}}));
    EXPECT_TRUE(reader.run());
    EXPECT_TRUE(reader.results().empty());
}

// What a scripted sub-reader does when it runs.
enum class Answer { recognized, locatedOnly, nothing, fails };

// A sub-reader that answers as scripted, writes its name to a log when it runs, and
// reports the location it was handed as its result's.
class ScriptedSubReader : public BcISharpMultiScanlineSymbologyReader {
public:
    ScriptedSubReader(const BcActiveSymbologyManager& manager, BcSymbology symbology, Answer answer,
                      std::vector<std::string>& log)
        : BcISharpMultiScanlineSymbologyReader(manager, uint32_t(symbology)), symbology_(symbology), answer_(answer),
          log_(log) {}

    bool hasValidInput() const override { return true; }
    bool hasValidParameters() const override { return true; }
    bool run() override {
        // Logged before the answer is looked at, so a run that fails shows up in the log too.
        log_.push_back(std::string(symbologyNames(symbology_).identifier));
        // Results of an earlier run are dropped first, so a failing or empty run leaves none
        // behind.
        results_.clear();
        if (answer_ == Answer::fails)
            return false;
        if (answer_ != Answer::nothing) {
            // A result with a null barcode stands for a code that was located but not recognized.
            auto barcode = answer_ == Answer::recognized ? std::make_shared<BcIBarcode>(symbology_, "data")
                                                         : std::shared_ptr<BcIBarcode>();
            results_.push_back(std::make_shared<BcReaderResult>(BcIResult::kKindSharp1d, location_, barcode));
        }
        return true;
    }

private:
    BcSymbology symbology_;
    Answer answer_;
    std::vector<std::string>& log_;
};

// The sub-readers run in their order until one recognizes a code; one that only locates
// a code lets the next one run and its result is not reported; one that fails ends the run.
// A partial collection goes to the DataBar readers alone.
TEST(MultiScanlineReader, TheFirstSubReaderToRecognizeACodeIsReported) {
    // The answers belong to the sub-readers by position: first is the databar one, second the
    // pdf417 one. The names expected in ran follow that order.
    struct Case {
        const char* name;
        Answer first;
        Answer second;
        bool succeeds;
        std::vector<std::string> ran;
        const char* reported;  // the symbology of the one result reported, or none
        // The first binarizer's scanlines alone: only the DataBar readers look at them.
        bool partial = false;
    };
    const std::vector<Case> cases = {
        {"both recognize", Answer::recognized, Answer::recognized, true, {"databar"}, "databar"},
        {"the first only locates", Answer::locatedOnly, Answer::recognized, true, {"databar", "pdf417"}, "pdf417"},
        {"neither recognizes", Answer::locatedOnly, Answer::nothing, true, {"databar", "pdf417"}, nullptr},
        {"the first finds nothing", Answer::nothing, Answer::recognized, true, {"databar", "pdf417"}, "pdf417"},
        {"the first fails", Answer::fails, Answer::recognized, false, {"databar"}, nullptr},
        {"a partial collection", Answer::nothing, Answer::recognized, true, {"databar"}, nullptr, true},
        {"a partial collection read", Answer::recognized, Answer::recognized, true, {"databar"}, "databar", true},
    };
    for (const Case& c : cases) {
        BcActiveSymbologyManager manager;
        manager.setSymbologyEnabled(BcSymbology::databar, true);
        manager.setSymbologyEnabled(BcSymbology::pdf417, true);
        std::vector<std::string> ran;
        const auto scripted = [&ran](BcSymbology symbology, Answer answer) {
            // The factory copies the symbology and the answer, since these parameters are gone by
            // the time the reader calls it, but refers to the log, so that every sub-reader of a
            // case writes to the same one.
            return BcSharpMultiScanlineReader::SubReaderRow{
                symbology, [symbology, answer, &ran](const BcActiveSymbologyManager& m) {
                    return std::make_shared<ScriptedSubReader>(m, symbology, answer, ran);
                }};
        };
        BcSharpMultiScanlineReader reader(
            manager, {scripted(BcSymbology::databar, c.first), scripted(BcSymbology::pdf417, c.second)});
        auto location = std::make_shared<BcBarcodeLocation>(
            std::vector<KbVector2<int>>{{0, 0}, {63, 0}, {63, 63}, {0, 63}});
        reader.setLocation(location);
        // The collection is left empty and no image is set: the scripted sub-readers never look at
        // scanlines, so only the partial flag matters. With it set, a databar sub-reader that
        // finds nothing ends the run, although the pdf417 one would have recognized a code.
        auto scanlines = std::make_shared<BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection>();
        scanlines->partial = c.partial;
        reader.setBinarizedScanlines(scanlines);

        EXPECT_EQ(reader.run(), c.succeeds) << c.name;
        EXPECT_EQ(ran, c.ran) << c.name;
        if (c.reported == nullptr) {
            EXPECT_TRUE(reader.results().empty()) << c.name;
            // Nothing more to compare, and front() below needs a result to exist.
            continue;
        }
        ASSERT_EQ(reader.results().size(), 1u) << c.name;
        const auto& result = reader.results().front();
        ASSERT_TRUE(result->isRecognized()) << c.name;
        EXPECT_EQ(std::string(symbologyNames(result->barcode()->symbology()).identifier), c.reported) << c.name;
        // Compares pointers: the sub-reader must have been handed the very location object given
        // to the reader, not a copy of it.
        EXPECT_EQ(result->location(), location) << c.name;
    }
}

} // namespace
