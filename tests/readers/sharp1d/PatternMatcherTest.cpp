#include "readers/sharp1d/BcEanUpcMiddlePatternMatching.h"
#include "readers/sharp1d/BcEanUpcStartEndPatternMatching.h"
#include "readers/sharp1d/BcEdgeDistances.h"
#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"
#include "readers/sharp1d/BcPatternMatchingClassifyAndAssignWithGap.h"
#include "readers/sharp1d/BcPatternMatchingE2ESoftAssign.h"
#include "readers/sharp1d/BcPatternMatchingNonConstantWidth.h"
#include "readers/sharp1d/BcPatternMatchingSimilarEdgeDistanceBits.h"
#include "readers/sharp1d/BcPatternMatchingSimilarEdgeDistanceBitsPDF417.h"
#include "readers/sharp1d/BcPatternMatchingSoftAssign.h"
#include "readers/sharp1d/BcPatternMatchingSoftAssignBrokenBar.h"
#include "readers/sharp1d/BcUpceEndPatternMatching.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <map>
#include <numeric>

using sharp1dtest::drawElements;
using sharp1dtest::runsOf;

namespace {

// Symbols are drawn at 5 pixels per module, so that whole pixels add little to
// the jitter; every edge moves by up to 0.15 module either way, so every
// element's width by up to 0.3 module, and bars grow by one pixel.
constexpr float kPixelsPerModule = 5.0f;
constexpr float kInkSpread = 1.0f;
constexpr float kJitter = 0.3f;
constexpr int kTrials = 12;

// Width classes of the Code 39 and Codabar readers.
const std::vector<BcWidthClass> kCode39Classes{{1, 0, 1.7f}, {2.5f, 1.8f, 4}};
const std::vector<BcWidthClass> kCodabarClasses{{1, 0, 1.65f}, {2.5f, 1.85f, 4}};

class CodabarMatcher : public BcPatternMatchingNonConstantWidth {
public:
    using BcPatternMatchingNonConstantWidth::BcPatternMatchingNonConstantWidth;
    unsigned char maxWideElements() const override { return 4; }
    unsigned char minWideElements() const override { return 2; }
};

std::vector<float> moduleCounts(const BcSymbolPattern& pattern, const std::vector<BcWidthClass>* classes) {
    std::vector<float> modules;
    for (const unsigned char e : pattern.elements)
        modules.push_back(classes != nullptr ? (*classes)[e - 1u].nominal : static_cast<float>(e));
    return modules;
}

struct TableCase {
    const char* name;
    std::vector<BcSymbolPattern> patterns;
    // Element classes of the table when it holds class numbers, else null.
    const std::vector<BcWidthClass>* classes;
    bool firstWhite;
    // Ink spread the matcher is told, as a detector passes on the start pattern's.
    float toldInkSpread;
    std::function<std::unique_ptr<BcIPatternMatchingStrategy>(const std::vector<BcSymbolPattern>&)> make;
};

std::vector<TableCase> tableCases() {
    std::vector<TableCase> cases;
    cases.push_back({"EAN left digits, soft assignment", sharp1dtest::eanLeftPatterns(), nullptr, true, kInkSpread,
                     [](const auto& p) { return std::make_unique<BcPatternMatchingSoftAssign>(p, 7.0f, 0.55f, 0.2f); }});
    cases.push_back({"Code 128, edge to edge", sharp1dtest::code128Patterns(), nullptr, false, 0.0f,
                     [](const auto& p) { return std::make_unique<BcPatternMatchingE2ESoftAssign>(p, 11.0f); }});
    cases.push_back({"Code 128, soft assignment", sharp1dtest::code128Patterns(), nullptr, false, kInkSpread,
                     [](const auto& p) { return std::make_unique<BcPatternMatchingSoftAssign>(p, 11.0f, 0.8f, 0.25f); }});
    cases.push_back({"Code 39, classes with gap", sharp1dtest::code39Classes(), &kCode39Classes, false, kInkSpread,
                     [](const auto& p) {
                         return std::make_unique<BcPatternMatchingClassifyAndAssignWithGap>(p, kCode39Classes, 13.5f, 0.9f, 6.5f);
                     }});
    cases.push_back({"Codabar, non-constant width", sharp1dtest::codabarClasses(), &kCodabarClasses, false, kInkSpread,
                     [](const auto& p) { return std::make_unique<CodabarMatcher>(p, kCodabarClasses); }});
    return cases;
}

// Every pattern of every table, drawn many times with ink spread and jitter, is
// read as itself.
TEST(PatternMatcher, MatchesEveryPatternOfEachTableWithInkSpreadAndJitter) {
    for (TableCase& table : tableCases()) {
        SCOPED_TRACE(table.name);
        const auto matcher = table.make(table.patterns);
        matcher->setInkSpread(table.toldInkSpread);
        std::mt19937 random(1234);
        int matched = 0;
        int drawn = 0;
        for (const BcSymbolPattern& pattern : table.patterns) {
            const std::vector<float> modules = moduleCounts(pattern, table.classes);
            for (int trial = 0; trial < kTrials; ++trial) {
                std::vector<uint16_t> widths =
                    drawElements(modules, table.firstWhite, kPixelsPerModule, kInkSpread, kJitter, random);
                // A narrow gap after the symbol for the matchers that look at it.
                widths.push_back(static_cast<uint16_t>(kPixelsPerModule));
                const int value = matcher->match(runsOf(table.firstWhite, widths), 0);
                ++drawn;
                matched += value == pattern.value;
                EXPECT_EQ(value, pattern.value) << "trial " << trial;
            }
        }
        EXPECT_EQ(matched, drawn);
    }
}

TEST(PatternMatcher, TablesHoldEveryValue) {
    EXPECT_EQ(sharp1dtest::code128Patterns().size(), 106u);
    EXPECT_EQ(sharp1dtest::code39Classes().size(), 44u);
    EXPECT_EQ(sharp1dtest::codabarClasses().size(), 20u);
    for (const BcSymbolPattern& p : sharp1dtest::code128Patterns())
        EXPECT_EQ(std::accumulate(p.elements.begin(), p.elements.end(), 0), 11) << p.value;
}

const BcSymbolPattern& patternOf(const std::vector<BcSymbolPattern>& patterns, int32_t value) {
    return *std::find_if(patterns.begin(), patterns.end(), [value](const BcSymbolPattern& p) { return p.value == value; });
}

// Pixel widths of a pattern of module counts at a whole number of pixels per module.
std::vector<uint16_t> scaled(const std::vector<unsigned char>& modules, int pixelsPerModule) {
    std::vector<uint16_t> widths;
    for (const unsigned char m : modules)
        widths.push_back(static_cast<uint16_t>(m * pixelsPerModule));
    return widths;
}

TEST(PatternMatcher, SoftAssignmentRejectsRunsHalfwayBetweenTwoDigits) {
    const std::vector<BcSymbolPattern> digits = sharp1dtest::eanLeftPatterns();
    BcPatternMatchingSoftAssign matcher(digits, 7.0f, 0.55f, 0.2f);
    // Digit 1 is 2 2 2 1, digit 2 is 2 1 2 2: 4 3 4 3 pixels lie as far from both.
    EXPECT_EQ(matcher.match(runsOf(true, {4, 4, 4, 2}), 0), 1);
    EXPECT_FLOAT_EQ(matcher.lastScore(), 0.0f);
    EXPECT_FLOAT_EQ(matcher.moduleWidth(), 2.0f);
    EXPECT_EQ(matcher.match(runsOf(true, {4, 3, 4, 3}), 0), -1);
    EXPECT_FLOAT_EQ(matcher.moduleWidth(), 0.0f);
}

TEST(PatternMatcher, SoftAssignmentTakesASingleAcceptedPatternAtAnyCostWithinTolerance) {
    const std::vector<BcSymbolPattern> one{{7, {1, 1, 1}}};
    BcPatternMatchingSoftAssign matcher(one, 3.0f, 0.5f, 1.0f);
    EXPECT_EQ(matcher.match(runsOf(false, {7, 5, 6}), 0), 7);
    EXPECT_GT(matcher.lastScore(), 0.0f);
    // One element off by exactly the element tolerance, and by more.
    EXPECT_EQ(matcher.match(runsOf(false, {9, 3, 6}), 0), 7);
    EXPECT_EQ(matcher.match(runsOf(false, {10, 2, 6}), 0), -1);
}

TEST(PatternMatcher, EdgeToEdgeRejectsRunsFarFromEveryPattern) {
    const std::vector<BcSymbolPattern> patterns = sharp1dtest::code128Patterns();
    BcPatternMatchingE2ESoftAssign matcher(patterns, 11.0f);
    // Values 0 (2 1 2 2 2 2) and 1 (2 2 2 1 2 2) at 2 pixels per module, and their midpoint.
    EXPECT_EQ(matcher.match(runsOf(false, scaled(patternOf(patterns, 0).elements, 2)), 0), 0);
    EXPECT_EQ(matcher.match(runsOf(false, scaled(patternOf(patterns, 1).elements, 2)), 0), 1);
    EXPECT_EQ(matcher.match(runsOf(false, {4, 3, 4, 3, 4, 4}), 0), -1);
    EXPECT_FLOAT_EQ(matcher.moduleWidth(), 0.0f);
}

TEST(PatternMatcher, EdgeToEdgeChecksTheBarWidthThatEdgeDistancesCannotSee) {
    const std::vector<BcSymbolPattern> patterns = sharp1dtest::code128Patterns();
    BcPatternMatchingE2ESoftAssign matcher(patterns, 11.0f);
    const std::vector<uint16_t> nominal = scaled(patternOf(patterns, 42).elements, 4);
    // Growing every bar and shrinking every space by the same amount keeps
    // every edge distance: 0.5 module per bar passes, 0.75 exceeds 1.75 modules in all.
    for (const auto& [growth, expected] : std::vector<std::pair<int, int>>{{2, 42}, {3, -1}}) {
        std::vector<uint16_t> widths = nominal;
        for (size_t k = 0; k < widths.size(); ++k)
            widths[k] = static_cast<uint16_t>(widths[k] + (k % 2 == 0 ? growth : -growth));
        EXPECT_EQ(matcher.match(runsOf(false, widths), 0), expected) << growth;
    }
}

TEST(PatternMatcher, ClassifyingMatchRejectsWidthsBetweenClasses) {
    const std::vector<BcSymbolPattern> patterns{{5, {1, 2, 1}}};
    BcPatternMatchingClassifyAndAssign matcher(patterns, kCode39Classes, 4.5f);
    // 4.5 modules of 10 pixels.
    EXPECT_EQ(matcher.match(runsOf(false, {10, 25, 10}), 0), 5);
    EXPECT_FLOAT_EQ(matcher.moduleWidth(), 10.0f);
    // 17.5 pixels of 10.3: 1.7 modules, the lower class's upper bound, which belongs to no class.
    EXPECT_EQ(matcher.match(runsOf(false, {14, 17, 14}), 0), -1);
    // Too few runs left.
    EXPECT_EQ(matcher.match(runsOf(false, {10, 25, 10}), 1), -1);
}

// The detector owns the list: the matcher follows patterns added after it was
// made, and of two patterns with one sequence the first in the list wins.
TEST(PatternMatcher, ClassifyingMatchFollowsItsDetectorsList) {
    std::vector<BcSymbolPattern> patterns{{5, {1, 2, 1}}, {6, {1, 2, 1}}};
    BcPatternMatchingClassifyAndAssign matcher(patterns, kCode39Classes, 4.5f);
    EXPECT_EQ(matcher.match(runsOf(false, {10, 25, 10}), 0), 5);
    EXPECT_EQ(matcher.match(runsOf(false, {10, 10, 25}), 0), -1);
    for (int value = 7; value < 40; ++value)
        patterns.push_back({value, {2, 2, 2}});
    patterns.push_back({40, {1, 1, 2}});
    EXPECT_EQ(matcher.match(runsOf(false, {10, 10, 25}), 0), 40);
    EXPECT_EQ(matcher.match(runsOf(false, {10, 25, 10}), 0), 5);
    patterns.clear();
    EXPECT_EQ(matcher.match(runsOf(false, {10, 25, 10}), 0), -1);
}

TEST(PatternMatcher, WidthExactlyAtAnUpperBoundBelongsToTheNextClass) {
    const std::vector<BcWidthClass> classes{{1, 0, 2}, {3, 2, 4}};
    const std::vector<BcSymbolPattern> patterns{{1, {1, 1}}, {2, {1, 2}}};
    BcPatternMatchingClassifyAndAssign matcher(patterns, classes, 3.0f);
    // Module width 2: the second run of 4 pixels is exactly 2 modules.
    EXPECT_EQ(matcher.match(runsOf(false, {2, 4}), 0), 2);
}

TEST(PatternMatcher, GapAfterAPatternMustExistAndStayNarrow) {
    const std::vector<BcSymbolPattern> patterns = sharp1dtest::code39Classes();
    BcPatternMatchingClassifyAndAssignWithGap matcher(patterns, kCode39Classes, 13.5f, 0.9f, 6.5f);
    std::vector<uint16_t> star;
    for (const unsigned char c : patternOf(patterns, 43).elements)
        star.push_back(c == 1 ? 2 : 5);
    EXPECT_EQ(matcher.match(runsOf(false, star), 0), -1);
    std::vector<uint16_t> withGap = star;
    withGap.push_back(13);
    EXPECT_EQ(matcher.match(runsOf(false, withGap), 0), 43);
    withGap.back() = 14;
    EXPECT_EQ(matcher.match(runsOf(false, withGap), 0), -1);
}

TEST(PatternMatcher, NonConstantWidthNeedsItsCountOfWideElements) {
    const std::vector<BcSymbolPattern> patterns = sharp1dtest::codabarClasses();
    CodabarMatcher matcher(patterns, kCodabarClasses);
    // Equal widths are all narrow: no wide element, below the two that Codabar needs.
    EXPECT_EQ(matcher.match(runsOf(false, {3, 3, 3, 3, 3, 3, 3, 3}), 0), -1);
    EXPECT_FLOAT_EQ(matcher.patternModuleCount(runsOf(false, {3, 3, 3, 3, 3, 3, 3}), 0, 7, 21), 0.0f);
    EXPECT_FLOAT_EQ(matcher.patternModuleCount(runsOf(false, {3, 3, 3, 3, 3, 8, 8}), 0, 7, 31), 10.0f);
    // "1" (1 1 1 1 2 2 1) at two pixels per module with bars a pixel wider: its
    // wide space is as wide as its narrow bars until the ink spread is taken off.
    matcher.setInkSpread(1.0f);
    EXPECT_FLOAT_EQ(matcher.patternModuleCount(runsOf(false, {3, 1, 3, 1, 5, 3, 3}), 0, 7, 18), 10.0f);
    EXPECT_EQ(matcher.match(runsOf(false, {3, 1, 3, 1, 5, 3, 3, 1}), 0), 1);
}

// Read at half-pixel steps, a Codabar "A" (1 1 2 2 1 2 1) of 1.5 pixels per module has
// narrow elements of 3 samples and wide ones of 5 to 7: the wide space of 5 lies just
// halfway between the extremes, and taken for narrow it leaves a "4" (1 1 2 1 1 2 1).
TEST(PatternMatcher, NonConstantWidthTriesAnElementHalfwayAsWide) {
    const std::vector<BcSymbolPattern> all = sharp1dtest::codabarClasses();
    const std::vector<BcSymbolPattern> startStop(all.begin() + 16, all.end());
    CodabarMatcher matcher(startStop, kCodabarClasses);
    EXPECT_EQ(matcher.match(runsOf(false, {3, 3, 7, 5, 3, 7, 3}), 0), 16);
    // Nothing halfway: the count of wide elements stands.
    EXPECT_EQ(matcher.match(runsOf(false, {3, 3, 7, 4, 3, 7, 3}), 0), -1);
}

TEST(PatternMatcher, GuardMatchersMeasureTheInkSpread) {
    const std::vector<BcSymbolPattern> guard{{20, {1, 1, 1}}};
    const std::vector<BcWidthClass> classes{{1, 0.5f, 1.5f}, {2, 1.5f, 2.5f}, {3, 2.5f, 3.5f}, {4, 3.5f, 4.5f}};
    BcEanUpcStartEndPatternMatching start(guard, classes, 3.0f);
    start.setEstimateInkSpread(true);
    struct Case {
        std::vector<uint16_t> runs;
        float inkSpread;
    };
    // Equal runs; bars 2 pixels wider than the space; bars that disagree too much.
    for (const Case& c : std::vector<Case>{{{3, 3, 3}, 0.0f}, {{4, 2, 4}, 1.0f}, {{6, 1, 2}, 0.0f}}) {
        const int value = start.match(runsOf(false, c.runs), 0);
        EXPECT_FLOAT_EQ(start.inkSpread(), c.inkSpread);
        if (c.runs[0] != 6) {
            EXPECT_EQ(value, 20);
            EXPECT_FLOAT_EQ(start.moduleWidth(), 3.0f);
        }
    }
    BcEanUpcMiddlePatternMatching middle(guard, 5.0f, 0.55f, 0.2f);
    EXPECT_FLOAT_EQ(middle.computeInkSpread(runsOf(true, {2, 4, 2, 4, 2}), 0), 1.0f);
    BcUpceEndPatternMatching upce(guard, classes, 6.0f);
    EXPECT_FLOAT_EQ(upce.computeInkSpread(runsOf(true, {2, 4, 2, 4, 2, 4}), 0), 1.0f);
}

// The runs of a symbol at whole pixels per module, bars grown by `inkSpread`
// pixels, with the bar at element `broken` split into a piece of `first`
// pixels, a one-pixel space and the rest.
std::vector<uint16_t> brokenSymbol(const BcSymbolPattern& pattern, int pixelsPerModule, int inkSpread, size_t broken,
                                   int first) {
    std::vector<uint16_t> widths;
    for (size_t k = 0; k < pattern.elements.size(); ++k) {
        const int width = pattern.elements[k] * pixelsPerModule + (k % 2 == 0 ? inkSpread : -inkSpread);
        if (k != broken) {
            widths.push_back(static_cast<uint16_t>(width));
            continue;
        }
        widths.push_back(static_cast<uint16_t>(first));
        widths.push_back(1);
        widths.push_back(static_cast<uint16_t>(width - first - 1));
    }
    return widths;
}

TEST(PatternMatcher, BrokenBarIsMergedWhereItFits) {
    const std::vector<BcSymbolPattern> patterns = sharp1dtest::code128Patterns();
    BcPatternMatchingSoftAssignBrokenBar matcher(patterns, 11.0f, 0.8f, 0.25f);
    // Value 20 is 2 2 1 2 3 1: its third bar, 9 pixels at 3 pixels per module,
    // broken into 4, 1 and 4 pixels; only the third trial can succeed.
    const BcSymbolPattern& symbol = patternOf(patterns, 20);
    ASSERT_EQ(symbol.elements[4], 3);
    const BcBinarizedWaveform runs = runsOf(false, brokenSymbol(symbol, 3, 0, 4, 4));
    EXPECT_EQ(matcher.matchBrokenBar(runs, 0), 20);
    EXPECT_EQ(matcher.match(runs, 0), -1);
    // Too few runs for a broken symbol.
    EXPECT_EQ(matcher.matchBrokenBar(runsOf(false, scaled(symbol.elements, 3)), 0), -1);
}

TEST(PatternMatcher, BrokenBarKeepsTheColoursForTheInkSpreadCorrection) {
    const std::vector<BcSymbolPattern> patterns = sharp1dtest::code128Patterns();
    BcPatternMatchingSoftAssignBrokenBar matcher(patterns, 11.0f, 0.8f, 0.25f);
    // Value 20 at 2 pixels per module, every bar a pixel wider, the first bar
    // broken. Merged with the colours swapped, the correction would be off by a
    // module in every element.
    const BcSymbolPattern& symbol = patternOf(patterns, 20);
    matcher.setInkSpread(1.0f);
    EXPECT_EQ(matcher.match(runsOf(false, brokenSymbol(symbol, 2, 1, 99, 0)), 0), 20);
    EXPECT_EQ(matcher.matchBrokenBar(runsOf(false, brokenSymbol(symbol, 2, 1, 0, 2)), 0), 20);
}

TEST(PatternMatcher, EdgeDistancesAreRoundedToTwoToTen) {
    std::vector<int> distances;
    // 11 modules over 1 2 3 4 1 pixels: distances 3, 5, 7, 5 pixels.
    ASSERT_TRUE(edgeDistancesInModules(runsOf(false, {1, 2, 3, 4, 1}), 0, 5, distances, 0, 11.0f));
    EXPECT_EQ(distances, (std::vector<int>{3, 5, 7, 5}));
    // A distance of 1 module counts as 2.
    ASSERT_TRUE(edgeDistancesInModules(runsOf(false, {1, 0, 10}), 0, 3, distances, 0, 11.0f));
    EXPECT_EQ(distances.front(), 2);
    // 10.5 modules rounds to 11.
    EXPECT_FALSE(edgeDistancesInModules(runsOf(false, {10, 11, 1}), 0, 3, distances, 0, 11.0f));
    EXPECT_TRUE(edgeDistancesInModules(runsOf(false, {10, 10, 2}), 0, 3, distances, 0, 11.0f));
    EXPECT_FALSE(edgeDistancesInModules(runsOf(false, {1, 1}), 1, 2, distances, 0, 11.0f));
    EXPECT_EQ(edgeDistanceKey({2, 3}), 24);
    EXPECT_EQ(edgeDistanceKey({}), 0);
    EXPECT_EQ(edgeDistanceKey({5, 2, 7, 3, 2, 9, 4}), 100900848);
    // Bits past the 32nd are dropped.
    EXPECT_EQ(edgeDistanceKey({10, 10, 10, 10}), static_cast<int32_t>(0xC00FFC00u));
}

TEST(PatternMatcher, EdgeDistanceBitsFindEveryCode128Symbol) {
    const std::vector<BcSymbolPattern> patterns = sharp1dtest::code128Patterns();
    std::map<int32_t, std::vector<const BcSymbolPattern*>> byKey;
    for (const BcSymbolPattern& p : patterns) {
        std::vector<int> distances;
        for (size_t k = 0; k + 1 < p.elements.size(); ++k)
            distances.push_back(p.elements[k] + p.elements[k + 1]);
        byKey[edgeDistanceKey(distances)].push_back(&p);
    }
    std::vector<BcPatternMatchingSimilarEdgeDistanceBits::Entry> table;
    for (const auto& [key, list] : byKey) {
        const BcSymbolPattern& p = *list.front();
        table.push_back({key, static_cast<uint16_t>(p.value), static_cast<uint16_t>(p.elements[0] + p.elements[2] + p.elements[4])});
    }
    BcPatternMatchingSimilarEdgeDistanceBits matcher(table, 6, 0, 11.0f);
    std::mt19937 random(99);
    for (const auto& [key, list] : byKey) {
        const BcSymbolPattern& p = *list.front();
        const std::vector<float> modules(p.elements.begin(), p.elements.end());
        for (int trial = 0; trial < kTrials; ++trial)
            EXPECT_EQ(matcher.match(runsOf(false, drawElements(modules, false, kPixelsPerModule, kInkSpread, kJitter, random)), 0),
                      p.value);
    }
    // Every Code 128 symbol has edge distances of its own.
    EXPECT_EQ(table.size(), patterns.size());
}

TEST(PatternMatcher, Pdf417ClustersSelectTheKeyList) {
    // Made-up codewords of 8 elements and 17 modules in each cluster.
    const auto cluster = [](const std::vector<uint16_t>& e) {
        std::vector<int> d;
        for (size_t k = 0; k + 2 < e.size(); ++k)
            d.push_back(e[k] + e[k + 1]);
        return std::pair{((d[0] - d[1] + d[4] - d[5] + 9) % 9 + 9) % 9, d};
    };
    std::array<std::map<int32_t, uint16_t>, 3> lists;
    std::vector<std::pair<std::vector<uint16_t>, int>> drawn;
    uint16_t next = 0;
    for (const std::vector<uint16_t>& e : std::vector<std::vector<uint16_t>>{
             {1, 1, 1, 1, 4, 3, 5, 1}, {3, 1, 1, 1, 1, 2, 3, 5}, {2, 2, 2, 2, 2, 2, 2, 3}, {5, 1, 2, 1, 1, 1, 1, 5},
             {1, 2, 1, 3, 1, 4, 1, 4}, {4, 1, 1, 1, 2, 1, 1, 6}, {1, 1, 2, 1, 1, 1, 4, 6}, {2, 1, 1, 2, 1, 1, 5, 4}}) {
        const auto [c, d] = cluster(e);
        if (c % 3 != 0) {
            drawn.push_back({e, -1});
            continue;
        }
        lists[static_cast<size_t>(c / 3)][edgeDistanceKey(d)] = next;
        drawn.push_back({e, next++});
    }
    std::array<std::vector<int32_t>, 3> keys;
    std::array<std::vector<uint16_t>, 3> values;
    for (size_t k = 0; k < 3; ++k)
        for (const auto& [key, value] : lists[k]) {
            keys[k].push_back(key);
            values[k].push_back(value);
        }
    BcPatternMatchingSimilarEdgeDistanceBitsPDF417 matcher(keys, values, 8, 17.0f);
    int inClusters = 0;
    for (const auto& [elements, value] : drawn) {
        std::vector<uint16_t> widths;
        for (const uint16_t e : elements)
            widths.push_back(static_cast<uint16_t>(3 * e));
        EXPECT_EQ(matcher.match(runsOf(false, widths), 0), value);
        if (value < 0) {
            EXPECT_EQ(matcher.lastCluster(), BcPatternMatchingSimilarEdgeDistanceBitsPDF417::kNoCluster);
        } else {
            ++inClusters;
            EXPECT_EQ(matcher.lastCluster(), cluster(elements).first);
        }
    }
    EXPECT_GE(inClusters, 3);
    EXPECT_LT(inClusters, static_cast<int>(drawn.size()));
}

} // namespace
