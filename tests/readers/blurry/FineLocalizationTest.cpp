/*
 * Tests the step that refines the rough start and end of a code. The edge and ramp searches work
 * on the samples alone and write candidates into a segment result.
 * BcFineLocalizationAllSymbologies collects one such result per symbology, and the fine matcher
 * shifts the rough start by comparing the samples with table rows. For the matcher, a small table
 * source and accessor provide rows made by hand, so the expected position is known exactly.
 */
#include "readers/blurry/BcFineLocalization.h"

#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcIPatternTableAccessor.h"
#include "readers/blurry/BcIPatternTableSource.h"
#include "readers/blurry/BcPatternTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

Waveform<unsigned char> bytes(const std::vector<int>& values) {
    Waveform<unsigned char> v(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        v[i] = static_cast<unsigned char>(values[i]);
    return v;
}

TEST(FineLocalization, EdgeSearchSnapsToTheSteepestStepOfARamp) {
    // Light margin falling in steps of 10, 40 and 20 into the code at 6; rising again in steps
    // of 10, 60 and 5 from 12.
    const auto profile = bytes({200, 200, 200, 200, 190, 150, 130, 130, 130, 130, 130, 130, 130, 140, 200, 205, 205,
                                205, 205, 205});
    BcBlurrySegmentResult out;
    // Both rough edges lie on the flat dark part, 7 and 11 within 6 to 12, so each search has to
    // move outwards to find its ramp.
    findStartEndEdges(profile, {7, false}, {11, false}, out);
    ASSERT_EQ(out.startCandidates.size(), 1u);
    ASSERT_EQ(out.endCandidates.size(), 1u);
    EXPECT_EQ(out.startCandidates.front().first, 5) << "right of the largest single fall, not the ramp's top";
    EXPECT_EQ(out.endCandidates.front().first, 14) << "the sample after the largest single rise";
    EXPECT_EQ(out.startCandidates.front().second, -1);

    // The same result object is used again, and front() must show the new edges. Candidates from
    // the first call may therefore not stay in front.
    findStartEndEdges(profile, {0, false}, {19, false}, out);
    EXPECT_EQ(out.startCandidates.front().first, 0) << "no sample left of the first";
    EXPECT_EQ(out.endCandidates.front().first, 19) << "no sample right of the last";
}

TEST(FineLocalization, RampSearchWalksOutToWhereTheSmoothedStepsBegin) {
    // Sharp steps of 150: down at 20 and up at 40, or down at 3. The 9-tap smoothing spreads a
    // step over the 8 samples around it in changes of 20 and 22, with 1 at either end.
    std::vector<int> codeInTheMiddle(60, 200);
    std::fill(codeInTheMiddle.begin() + 20, codeInTheMiddle.begin() + 40, 50);
    std::vector<int> codeFromTheStart(30, 50);
    std::fill_n(codeFromTheStart.begin(), 3, 200);
    struct Case {
        const std::vector<int>& profile;
        int32_t start;
        int32_t end;
        int32_t expectedStart;
        int32_t expectedEnd;
    };
    // In the first case the smoothed fall changes by 1 into sample 16 and by about 20 into sample
    // 17, so the walk from 22 ends at 16. The rise mirrors this: the last large change leads into
    // sample 43, the next one is only 1. Each result lies three samples outside the sharp step,
    // beyond 19 and 40.
    const Case cases[] = {
        {codeInTheMiddle, 22, 38, 16, 43},
        {codeInTheMiddle, 10, 30, 10, 30},  // on flat ground neither moves
        {codeInTheMiddle, 0, 59, 0, 59},
        {codeFromTheStart, 5, 29, 0, 29},  // the fall reaches the first sample
    };
    for (const Case& c : cases) {
        BcBlurrySegmentResult out;
        findStartEndRamps(bytes(c.profile), {c.start, true}, {c.end, false}, out);
        EXPECT_EQ(out.startCandidates, (BcBlurrySegmentResult::Candidates{{c.expectedStart, -1}})) << c.start;
        EXPECT_EQ(out.endCandidates, (BcBlurrySegmentResult::Candidates{{c.expectedEnd, -1}})) << c.end;
        // The rough edge stays in the result with its uncertain flag; the refined position goes
        // only into the candidates.
        EXPECT_EQ(out.start.position, c.start);
        EXPECT_TRUE(out.start.uncertain);
    }
}

TEST(FineLocalization, AllSymbologiesAnswerInOrderAndUncertainEdgesOnlyForEan13) {
    const BcBlurrySymbologyCode128 code128;
    const BcBlurrySymbologyEAN13UPCA ean13;
    const BcBlurrySymbologyMSIPlessey msi;
    // Records come back in the order of this list and refer to these same objects, so the checks
    // below can compare addresses.
    const BcFineLocalizationAllSymbologies fine({&code128, &ean13, &msi});
    const Waveform<unsigned char> profile(100);

    // A start equal to the end leaves no code between them, so no symbology gets a record.
    EXPECT_TRUE(fine.localize(profile, {50, false}, {50, false}).empty());
    const auto records = fine.localize(profile, {10, false}, {90, false});
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].symbology, &code128);
    EXPECT_EQ(records[2].symbology, &msi);
    EXPECT_EQ(records[2].startCandidates.front().first, 10) << "MSI Plessey takes the rough edges as they are";

    const auto uncertain = fine.localize(profile, {10, false}, {90, true});
    ASSERT_EQ(uncertain.size(), 1u);
    EXPECT_EQ(uncertain.front().symbology, &ean13);
}

// A table of 65 start rows: row 5 is the code's start pattern, row 0 a near copy of it,
// row 60 a weaker look-alike, the rest flat (no correlation at all).
class StartRowsOnly : public BcIPatternTableAccessor {
public:
    explicit StartRowsOnly(std::shared_ptr<const BcPatternTable> table) : BcIPatternTableAccessor(std::move(table), 1) {
        // The parameter named table hides the method and has been moved from, so the rows must be
        // reached through this->table().
        for (uint16_t i = 0; i < this->table()->rows().size(); ++i)
            starts_.push_back(i);
    }
    const BcPatternRowList& startRows() const override { return starts_; }
    // Without end rows the matcher has nothing to place the end with, which is why the test
    // expects the rough end back unchanged.
    const BcPatternRowList& endRows() const override { return emptyRowList(); }
    const BcPatternRowList& fixedRows(const BcPatternPositionContext&) const override { return emptyRowList(); }
    BcPatternRowList candidateRows(const BcPatternPositionContext&, const BcPatternRowList&) const override { return {}; }
    std::optional<Waveform<unsigned char>> expectedPattern(int32_t, int32_t, const std::string&) const override {
        return std::nullopt;
    }

private:
    BcPatternRowList starts_;
};

// Hands out the one table for any symbology bit and level, with a new accessor on each call.
class OneTable : public BcIPatternTableSource {
public:
    explicit OneTable(std::shared_ptr<const BcPatternTable> table) : table_(std::move(table)) {}
    int32_t levelCount() const override { return 1; }
    std::shared_ptr<const BcPatternTable> getTable(uint32_t, int32_t) const override { return table_; }
    std::shared_ptr<BcIPatternTableAccessor> createAccessor(uint32_t, int32_t) const override {
        return std::make_shared<StartRowsOnly>(table_);
    }
    int32_t blurWidth(int32_t) const override { return 0; }

private:
    std::shared_ptr<const BcPatternTable> table_;
};

TEST(FineLocalization, HierarchicalMatchKeepsItsBestRowWhenALaterCandidateRunsPastTheTable) {
    // Bars of varying widths, as a guard and digits would give.
    const std::vector<int> widths = {3, 3, 3, 6, 3, 9, 6, 3, 3, 6, 9, 3, 6};
    std::vector<int> start;
    for (size_t i = 0; i < widths.size(); ++i)
        start.insert(start.end(), static_cast<size_t>(widths[i]), i % 2 == 0 ? 60 : 200);
    // The widths add up to 63 samples, so the last bar is cut from 6 to 3 to fit the row length of
    // 60.
    start.resize(60);

    auto table = std::make_shared<BcPatternTable>();
    table->addSymbol(65);
    for (size_t r = 0; r < 65; ++r) {
        BcPatternRow& row = table->rows()[r];
        row.length = 60;
        for (size_t i = 0; i < 60; ++i)
            row.samples[i] = 127;
    }
    // Row 5 carries the whole pattern, row 0 its first 30 samples and row 60 its first 12; the
    // remainder stays at 127. Row 0 comes first in the list, yet the full agreement of row 5 has
    // to win. Only rows 61 to 64 follow row 60, so a search going on from there soon reaches the
    // end of the table.
    for (size_t i = 0; i < 60; ++i) {
        table->rows()[5].samples[i] = static_cast<uint8_t>(start[i]);
        table->rows()[0].samples[i] = static_cast<uint8_t>(i < 30 ? start[i] : 127);
        table->rows()[60].samples[i] = static_cast<uint8_t>(i < 12 ? start[i] : 127);
    }
    const OneTable source(table);
    const BcBlurrySymbologyEAN13UPCA ean13;
    const auto matcher = createFineMatcher(ean13, source);
    matcher->symbolCount = 12;

    // 291 samples from the rough start to the rough end: the profile keeps its scale.
    std::vector<int> samples(400, 200);
    // The pattern begins at 47 while the matcher is told 50, so it must move the start three
    // samples to the left.
    std::copy(start.begin(), start.end(), samples.begin() + 47);
    int32_t refinedStart = -1;
    int32_t refinedEnd = -1;
    matcher->match(bytes(samples), 0, 50, 341, refinedStart, refinedEnd);
    EXPECT_EQ(refinedStart, 47);
    EXPECT_EQ(refinedEnd, 341) << "no end rows: the end stays";
}

}  // namespace
