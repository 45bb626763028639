/*
 * Checks the small rules that readers and blurry symbologies share: how sets of symbol counts are
 * built and filtered, when a result counts as recognized, and when a fine localization is
 * accepted. The symbology tests go through a bare subclass, so what they see is the base class's
 * own behaviour. An index or position of -1 stands for "none" throughout.
 */
#include "engine/BcIBlurrySymbology.h"
#include "engine/BcSymbolCountSet.h"

#include "EngineDoubles.h"

#include <gtest/gtest.h>

namespace {

TEST(ReaderInterfaces, SymbolCountSets) {
    // Both ends belong to the set: (48 - 6) / 2 + 1 = 22 counts.
    const auto even = makeSymbolCountSet(6, 48, 2);
    EXPECT_EQ(even.size(), 22u);
    EXPECT_EQ(*even.begin(), 6);
    EXPECT_EQ(*even.rbegin(), 48);
    EXPECT_TRUE(makeSymbolCountSet(5, 4, 1).empty());
    // A step of 0 would never reach the upper end, so it gives an empty set, as a reversed range
    // does.
    EXPECT_TRUE(makeSymbolCountSet(1, 9, 0).empty());
    // The set holds 65530 and 65535. One more step in 16 bits would wrap round to 4, so the loop
    // must not count on in that width.
    EXPECT_EQ(makeSymbolCountSet(65530, 65535, 5).size(), 2u);
}

TEST(ReaderInterfaces, AnyResultRecognizedSkipsEmptyEntries) {
    const auto at = doubles::rectangle(0, 0, 10, 10, 1);
    // A null entry and a result with a location but no code: neither counts as recognized, and the
    // null must be skipped, not dereferenced.
    const BcIReader::Results located = {nullptr, std::make_shared<BcReaderResult>(2, at, nullptr)};
    EXPECT_FALSE(anyResultRecognized(located));
    BcIReader::Results found = located;
    found.push_back(doubles::code(2, *at, BcSymbology::ean8, "12345670"));
    EXPECT_TRUE(anyResultRecognized(found));
}

class TestSymbology : public BcIBlurrySymbology {
public:
    using BcIBlurrySymbology::BcIBlurrySymbology;
};

TEST(BlurrySymbology, AdmissibleIndicesFromRangesAndCounts) {
    TestSymbology symbology(symbologyBit(BcSymbology::code128));
    // The ends of this range are stored as indices unchanged, so 3 to 3 gives index 3, and a
    // reversed range gives none.
    symbology.setAdmissibleSymbolCounts(3, 3);
    EXPECT_EQ(symbology.admissibleSymbolIndices(), (std::set<uint16_t>{3}));
    symbology.setAdmissibleSymbolCounts(4, 3);
    EXPECT_TRUE(symbology.admissibleSymbolIndices().empty());

    // Here real counts are passed and stored as count - 1: 5 becomes index 4 and 49 becomes 48,
    // while 2, 50 and 60 are dropped. The call replaces the earlier set, which was empty at this
    // point.
    symbology.filterSymbolCounts({2, 5, 49, 50, 60});
    EXPECT_EQ(symbology.admissibleSymbolIndices(), (std::set<uint16_t>{4, 48}));
    EXPECT_EQ(symbology.symbolCount(4), 5u);
    EXPECT_EQ(symbology.tuning().t2, 0.4f);
    EXPECT_EQ(symbology.tuning().t13, 20u);
}

TEST(BlurrySymbology, UncertainEdgesAreMatchedOnlyForEan13AndUpcA) {
    const BcBlurryEdge start{10, true};
    // This edge is certain, so a single uncertain edge is enough for EAN-8 to be refused.
    const BcBlurryEdge end{90, false};
    for (const auto& [symbology, matched] : std::vector<std::pair<BcSymbology, bool>>{
             {BcSymbology::ean13, true}, {BcSymbology::upca, true}, {BcSymbology::ean8, false}}) {
        TestSymbology blurry(symbologyBit(symbology));
        const auto result = blurry.matchFineLocalization(nullptr, start, end);
        // The optional is read below, so a mismatch has to stop the test, and the cases without a
        // match are skipped before that.
        ASSERT_EQ(result.has_value(), matched) << symbologyBit(symbology);
        if (!matched)
            continue;
        EXPECT_EQ(result->symbology, &blurry);
        EXPECT_EQ(result->start.position, 10);
        EXPECT_TRUE(result->start.uncertain);
        // Each edge yields one candidate, made of its position and -1 as the key.
        EXPECT_EQ(result->startCandidates, (BcBlurrySegmentResult::Candidates{{10, -1}}));
        EXPECT_EQ(result->endCandidates, (BcBlurrySegmentResult::Candidates{{90, -1}}));
    }
    TestSymbology certain(symbologyBit(BcSymbology::code39));
    EXPECT_TRUE(certain.matchFineLocalization(nullptr, {1, false}, {2, false}).has_value());
}

TEST(BlurrySymbology, SegmentHelpers) {
    EXPECT_EQ(findIndexByKey({}, 3), -1);
    // The search goes by the second number of a pair and returns the first. Keys may repeat, and
    // the earliest match wins: 8, not 9.
    EXPECT_EQ(findIndexByKey({{7, 1}, {8, 3}, {9, 3}}, 3), 8);
    BcBlurrySegmentResult result(nullptr, {4, true}, {{4, 1}}, {5, false}, {});
    // Clearing also resets the uncertain flag, so an old flag cannot cling to a position of -1.
    BcIBlurrySymbology::clearSegmentResult(result);
    EXPECT_EQ(result.start.position, -1);
    EXPECT_FALSE(result.start.uncertain);
    EXPECT_TRUE(result.startCandidates.empty());
    int32_t index = 5;
    setInvalidIndex(index);
    EXPECT_EQ(index, -1);
    setIndex(index, 2);
    EXPECT_EQ(index, 2);
}

}  // namespace
