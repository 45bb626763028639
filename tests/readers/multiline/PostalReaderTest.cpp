#include "readers/multiline/BcSharpRM4SCCReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcIBarcode.h"
#include "engine/BcReaderResult.h"
#include "tests/readers/multiline/FourStateBars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const zintcodes::FourStateCode& rm4scc() { return zintcodes::kRm4scc[0]; }
const zintcodes::FourStateCode& kix() { return zintcodes::kKix[0]; }

struct Postal {
    BcActiveSymbologyManager manager;
    Postal() {
        manager.setSymbologyEnabled(BcSymbology::rm4scc, true);
        manager.setSymbologyEnabled(BcSymbology::kix, true);
    }
    BcBarcodeSymbologySettings& settings(BcSymbology symbology) { return *manager.findSymbologySettings(symbology); }
};

// How the bars of a code are drawn into a bit matrix, in pixels.
struct Drawing {
    int barWidth = 2;
    int ascender = 6;
    int tracker = 4;
    int descender = 6;
    bool upsideDown = false;
};

constexpr int kMargin = 20;

zxing::BitMatrix draw(const std::vector<BcBarState>& states, const Drawing& d) {
    const int width = 2 * kMargin + int(states.size()) * 2 * d.barWidth;
    const int height = 2 * kMargin + d.ascender + d.tracker + d.descender;
    zxing::BitMatrix bits(width, height);
    for (size_t i = 0; i < states.size(); ++i) {
        const BcBarState state = states[i];
        const int top = kMargin + (state.ascender ? 0 : d.ascender);
        const int bottom = kMargin + d.ascender + d.tracker + (state.descender ? d.descender : 0);
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < d.barWidth; ++x) {
                const int column = kMargin + int(i) * 2 * d.barWidth + x;
                if (d.upsideDown)
                    bits.set(width - 1 - column, height - 1 - y);
                else
                    bits.set(column, y);
            }
    }
    return bits;
}

// A location around the code, `top` pixels below the matrix's top edge.
BcBarcodeLocation locationOf(const zxing::BitMatrix& bits, int top) {
    BcBarcodeLocation location(std::vector<KbVector2<int>>{{kMargin / 2, top},
                                                           {bits.getWidth() - kMargin / 2, top},
                                                           {bits.getWidth() - kMargin / 2, bits.getHeight() - kMargin / 2},
                                                           {kMargin / 2, bits.getHeight() - kMargin / 2}});
    location.setKind(BcBarcodeLocation::kKind1d);
    return location;
}

std::string readText(BcSharpRM4SCCReader& reader, const zxing::BitMatrix& bits, const BcBarcodeLocation& location) {
    const auto results = reader.read(bits, {100, 50}, location);
    if (!results || results->empty() || !results->front()->barcode())
        return {};
    return results->front()->barcode()->data();
}

TEST(PostalReader, DecodesBarStatesOfBothShapes) {
    const auto withBar = [](std::vector<BcBarState> states, BcBarState bar) {
        states.push_back(bar);
        return states;
    };
    std::vector<BcBarState> threeAscenders = barStates(rm4scc());
    threeAscenders[1] = {1, 0};
    threeAscenders[2] = {1, 0};
    threeAscenders[3] = {1, 0};
    std::vector<BcBarState> noStop = barStates(rm4scc());
    noStop.pop_back();
    struct Case {
        const char* name;
        std::vector<BcBarState> states;
        std::string text;
        BcSymbology symbology;
    };
    const Case cases[] = {
        {"rm4scc", barStates(rm4scc()), rm4scc().text, BcSymbology::rm4scc},
        {"kix", barStates(kix()), kix().text, BcSymbology::kix},
        // A trailing descender is all an odd KIX bar count may add.
        {"kix and a descender", withBar(barStates(kix()), {0, 1}), kix().text, BcSymbology::kix},
        {"kix and an ascender", withBar(barStates(kix()), {1, 0}), "", BcSymbology::none},
        {"kix and a tracker pair", withBar(withBar(barStates(kix()), {0, 0}), {0, 0}), "", BcSymbology::none},
        {"rm4scc without its stop bar", noStop, "", BcSymbology::none},
        {"three ascenders in a character", threeAscenders, "", BcSymbology::none},
    };
    Postal postal;
    const BcSharpRM4SCCReader reader(postal.manager);
    const BcBarcodeLocation location;
    for (const Case& c : cases) {
        const auto results = reader.decode(c.states, location, location);
        ASSERT_EQ(results.has_value(), !c.text.empty()) << c.name;
        if (!results)
            continue;
        ASSERT_EQ(results->size(), 1U);
        const BcReaderResult& result = *results->front();
        EXPECT_EQ(result.barcode()->data(), c.text) << c.name;
        EXPECT_EQ(result.barcode()->symbology(), c.symbology) << c.name;
        EXPECT_EQ(result.status(), RECOGNIZED_WITH_LOCATION);
        EXPECT_EQ(result.kind(), BcIResult::kKindSharp2d);
        EXPECT_TRUE(result.hasRefinedLocation());
    }
}

TEST(PostalReader, RefusesDisabledSymbologiesAndInactiveLengths) {
    Postal postal;
    const BcSharpRM4SCCReader reader(postal.manager);
    const BcBarcodeLocation location;
    // Without KIX a KIX bar count is not read as RM4SCC either.
    postal.settings(BcSymbology::kix).enabled().set(false);
    EXPECT_FALSE(reader.decode(barStates(kix()), location, location));
    EXPECT_TRUE(reader.decode(barStates(rm4scc()), location, location));
    postal.settings(BcSymbology::rm4scc).enabled().set(false);
    EXPECT_FALSE(reader.decode(barStates(rm4scc()), location, location));

    postal.settings(BcSymbology::rm4scc).enabled().set(true);
    const uint16_t length = uint16_t(std::string(rm4scc().text).size());
    postal.settings(BcSymbology::rm4scc).activeSymbolCounts().assign({uint16_t(length + 1)});
    EXPECT_FALSE(reader.decode(barStates(rm4scc()), location, location));
    postal.settings(BcSymbology::rm4scc).activeSymbolCounts().assign({length});
    EXPECT_TRUE(reader.decode(barStates(rm4scc()), location, location));
}

TEST(PostalReader, ReadsDrawnCodesOfSeveralSizesEitherWayUp) {
    Postal postal;
    BcSharpRM4SCCReader reader(postal.manager);
    for (const auto* code : {&rm4scc(), &kix(), &zintcodes::kRm4scc[1], &zintcodes::kKix[2]})
        for (const Drawing drawing : {Drawing{1, 3, 2, 3, false}, Drawing{2, 6, 4, 6, false}, Drawing{3, 9, 6, 9, true},
                                      Drawing{2, 6, 4, 6, true}}) {
            const zxing::BitMatrix bits = draw(barStates(*code), drawing);
            EXPECT_EQ(readText(reader, bits, locationOf(bits, kMargin / 2)), code->text)
                << code->text << " at " << drawing.barWidth << " px" << (drawing.upsideDown ? " upside down" : "");
        }
}

// Noise takes the shortest bars away first: a lost tracker is put back, while any other
// lost bar leaves its character without two ascenders and two descenders.
TEST(PostalReader, PutsBackALostTrackerButNoOtherBar) {
    Postal postal;
    BcSharpRM4SCCReader reader(postal.manager);
    const Drawing drawing{2, 6, 4, 6, false};
    const BcBarState tracker{0, 0};
    for (const auto* code : {&rm4scc(), &kix()})
        for (const bool lostTracker : {true, false}) {
            const std::vector<BcBarState> states = barStates(*code);
            // The first bar of its kind past the middle, clear of the stretches at both ends.
            size_t lost = states.size() / 2;
            while ((states[lost] == tracker) != lostTracker)
                ++lost;
            zxing::BitMatrix bits = draw(states, drawing);
            const int left = kMargin + int(lost) * 2 * drawing.barWidth;
            for (int y = 0; y < bits.getHeight(); ++y)
                for (int x = left; x < left + drawing.barWidth; ++x)
                    if (bits.get(x, y))
                        bits.flip(x, y);
            EXPECT_EQ(readText(reader, bits, locationOf(bits, kMargin / 2)), lostTracker ? code->text : "")
                << code->text << (lostTracker ? " without a tracker" : " without another bar");
        }
}

TEST(PostalReader, ReadsWhenTheLocationCutsThroughTheAscenders) {
    Postal postal;
    BcSharpRM4SCCReader reader(postal.manager);
    const Drawing drawing{2, 8, 6, 8, false};
    const zxing::BitMatrix bits = draw(barStates(rm4scc()), drawing);
    // The top edge just above the tracker band: the sweeps reach above the location.
    const int top = kMargin + drawing.ascender - 1;
    const BcBarcodeLocation tight = locationOf(bits, top);
    const auto results = reader.read(bits, {100, 50}, tight);
    ASSERT_TRUE(results);
    const BcReaderResult& result = *results->front();
    EXPECT_EQ(result.barcode()->data(), rm4scc().text);
    // Frame coordinates: the location moved by the region's origin; the refined one spans
    // the bars from the first to the last.
    EXPECT_EQ(result.location()->corner(0), (KbVector2<int>{100 + kMargin / 2, 50 + top}));
    const BcBarcodeLocation& refined = *result.refinedLocation();
    EXPECT_NEAR(refined.corner(0).x, 100 + kMargin, 2);
    EXPECT_NEAR(refined.corner(1).x, 100 + bits.getWidth() - kMargin - 2 * drawing.barWidth, 2);
    EXPECT_LT(refined.corner(0).y, 50 + kMargin + drawing.ascender);
    EXPECT_GT(refined.corner(3).y, 50 + kMargin + drawing.ascender + drawing.tracker);
}

TEST(PostalReader, FindsNothingWithoutEnoughBars) {
    Postal postal;
    BcSharpRM4SCCReader reader(postal.manager);
    const std::vector<BcBarState> four(4, BcBarState{1, 1});
    const zxing::BitMatrix bits = draw(four, Drawing{});
    EXPECT_FALSE(reader.read(bits, {}, locationOf(bits, kMargin / 2)));
    const zxing::BitMatrix empty(60, 40);
    EXPECT_FALSE(reader.read(empty, {}, locationOf(empty, 0)));
    EXPECT_FALSE(reader.read(bits, {}, BcBarcodeLocation()));
}

BcPostalBar barAt(int32_t position, int32_t width, int32_t top, int32_t bottom) {
    BcPostalBar bar;
    for (int32_t across = top; across <= bottom; ++across)
        bar.samples.push_back({width, position, across});
    bar.position = position;
    bar.meanWidth = width;
    return bar;
}

TEST(PostalBars, MergesFragmentsAndThinsCrowdedBars) {
    // Fragments 1 apart with widths 2 and 3 (a quarter of 5 is 1) become one bar; 2 apart
    // they stay two.
    std::vector<BcPostalBar> merged = mergeBarFragments({barAt(10, 2, 0, 3), barAt(11, 3, 5, 8), barAt(13, 2, 9, 9)});
    ASSERT_EQ(merged.size(), 2U);
    EXPECT_EQ(merged[0].samples.size(), 8U);
    EXPECT_EQ(merged[0].position, 10);  // (10 * 4 + 11 * 4) / 8
    EXPECT_EQ(merged[0].samples.front().across, 0);
    EXPECT_EQ(merged[0].samples.back().across, 8);

    // Gaps 10, 2, 8, 10: half the median is 5, so of the two bars 2 apart the one
    // with fewer samples goes.
    const std::vector<BcPostalBar> thinned =
        removeCrowdedBars({barAt(0, 2, 0, 5), barAt(10, 2, 0, 2), barAt(12, 2, 0, 6), barAt(20, 2, 0, 5),
                           barAt(30, 2, 0, 5)});
    ASSERT_EQ(thinned.size(), 4U);
    EXPECT_EQ(thinned[1].position, 12);
}

// A speck of noise in the space between two bars, too far from either to crowd them.
TEST(PostalBars, DropsSpecksBetweenTwoBarsButNotTheBarsBesideThem) {
    const auto positions = [](const std::vector<BcPostalBar>& bars) {
        std::vector<int32_t> kept;
        for (const BcPostalBar& bar : bars)
            kept.push_back(bar.position);
        return kept;
    };
    const auto barsAt = [](std::initializer_list<int32_t> at) {
        std::vector<BcPostalBar> bars;
        for (const int32_t position : at)
            bars.push_back(barAt(position, 2, 0, 6));
        return bars;
    };
    EXPECT_EQ(positions(removeBarsBetweenNeighbours(barsAt({0, 10, 20, 24, 30, 40, 50}))),
              (std::vector<int32_t>{0, 10, 20, 30, 40, 50}));
    EXPECT_EQ(positions(removeBarsBetweenNeighbours(barsAt({0, 10, 20, 26, 30, 40, 50}))),
              (std::vector<int32_t>{0, 10, 20, 30, 40, 50}));
    // A bar lost leaves its neighbours two gaps apart.
    EXPECT_EQ(positions(removeBarsBetweenNeighbours(barsAt({0, 10, 30, 40, 50}))),
              (std::vector<int32_t>{0, 10, 30, 40, 50}));
}

// Both ways of classifying the bars: against a third of the band, and by reach.
struct Classifier {
    const char* name;
    std::vector<BcTrackerBand> (*bands)(const std::vector<BcPostalBar>&);
    std::vector<BcBarState> (*classify)(const std::vector<BcPostalBar>&, const std::vector<BcTrackerBand>&);
};
const Classifier kClassifiers[] = {{"a third of the band", trackerBands, classifyBars},
                                   {"by reach", trackerBandsOfSpans, classifyBarsByReach}};

TEST(PostalBars, ClassifiesAgainstTheBandOfTheNeighbours) {
    // Tracker band from -2 to 4 (bars reaching above the origin), ascenders up to -8,
    // descenders down to 10; the last five bars share one window.
    const std::vector<BcPostalBar> bars = {barAt(0, 2, -8, 4),  barAt(4, 2, -2, 10), barAt(8, 2, -2, 4),
                                           barAt(12, 2, -8, 10), barAt(16, 2, -2, 4), barAt(20, 2, -8, 4)};
    for (const Classifier& classifier : kClassifiers) {
        SCOPED_TRACE(classifier.name);
        const std::vector<BcTrackerBand> bands = classifier.bands(bars);
        ASSERT_EQ(bands.size(), bars.size());
        for (const BcTrackerBand& band : bands) {
            EXPECT_EQ(band.top, -2);
            EXPECT_EQ(band.bottom, 4);
        }
        const std::vector<BcBarState> expected = {{1, 0}, {0, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 0}};
        EXPECT_EQ(classifier.classify(bars, bands), expected);
        EXPECT_TRUE(classifier.bands({bars.begin(), bars.begin() + 4}).empty());
        EXPECT_TRUE(classifier.classify(bars, {bands.begin(), bands.begin() + 5}).empty());
    }
}

// A bar is an ascender when it reaches above its band by more than a third of the band, a
// descender likewise below it: the band -3 to 6 (9 high) leaves 3 pixels either way.
TEST(PostalBars, ClassifiesAgainstAThirdOfTheBand) {
    struct Case {
        int32_t top;
        int32_t bottom;
        BcBarState state;
    };
    const std::vector<Case> cases = {{-6, 6, {0, 0}}, {-7, 6, {1, 0}}, {-3, 9, {0, 0}},
                                     {-3, 10, {0, 1}}, {-7, 10, {1, 1}}, {-20, 30, {1, 1}}};
    for (const Case& c : cases) {
        std::vector<BcPostalBar> bars(5, barAt(0, 2, -3, 6));
        for (size_t i = 0; i < bars.size(); ++i)
            bars[i].position = int32_t(i) * 8;
        bars[2] = barAt(16, 2, c.top, c.bottom);
        const std::vector<BcTrackerBand> bands = trackerBands(bars);
        ASSERT_EQ(bands.size(), bars.size());
        EXPECT_EQ(bands[2].top, -3);
        EXPECT_EQ(bands[2].bottom, 6);
        EXPECT_EQ(classifyBars(bars, bands)[2], c.state) << c.top << " to " << c.bottom;
    }
}

// Swept four thirds of the band's width each way from the band's line, the bars of a
// drawn code classify as drawn against a third of their band: the sweep reaches past the
// band by more than a third of it.
TEST(PostalBars, SweptAlongTheBandABarsOfADrawnCodeClassifyAsDrawn) {
    for (const Drawing drawing : {Drawing{1, 3, 2, 3, false}, Drawing{2, 6, 4, 6, false}, Drawing{3, 9, 6, 9, false}})
        for (const auto* code : {&rm4scc(), &kix()}) {
            const std::vector<BcBarState> states = barStates(*code);
            const zxing::BitMatrix bits = draw(states, drawing);
            const float middle = float(kMargin + drawing.ascender) + 0.5f * float(drawing.tracker);
            const BcBarBand band{{float(kMargin), middle}, {float(bits.getWidth() - kMargin), middle},
                                 drawing.barWidth, drawing.barWidth, drawing.tracker};
            const BcPostalFrame frame{{0.0f, 0.0f}, {1.0f, 0.0f}};
            const BcPostalSweep sweep = BcPostalSweep::alongBand(band);
            EXPECT_EQ(sweep.linesPerDirection, 4 * drawing.tracker / 3);
            BcPostalBarTracker tracker(bits, frame);
            tracker.sweepAlongLine(bits, frame, band, sweep);
            const std::vector<BcPostalBar> bars = tracker.extractBars();
            ASSERT_EQ(bars.size(), states.size()) << code->text << " at " << drawing.barWidth << " px";
            // The full bars are cut where the sweep ends: the band's line and the other lines
            // of the forward sweep, and as many backward.
            size_t longest = 0;
            for (const BcPostalBar& bar : bars)
                longest = std::max(longest, bar.samples.size());
            EXPECT_EQ(longest, size_t(2 * sweep.linesPerDirection));
            EXPECT_EQ(classifyBars(bars, trackerBands(bars)), states) << code->text << " at " << drawing.barWidth << " px";
        }
}

// Specks of noise that a track or the merging of fragments joined to a bar lie beyond
// a gap; blur lets a bar's end spill past the band's edge, but less than half the band.
TEST(PostalBars, ClassifiesNeitherSpecksNorSpilledEndsAsAscendersOrDescenders) {
    BcPostalBar speckled = barAt(8, 2, -2, 4);
    const BcPostalBar speck = barAt(8, 2, 9, 10);
    speckled.samples.insert(speckled.samples.end(), speck.samples.begin(), speck.samples.end());
    const std::vector<BcPostalBar> bars = {barAt(0, 2, -8, 4), barAt(4, 2, -2, 10), speckled,
                                           barAt(12, 2, -5, 7), barAt(16, 2, -2, 4), barAt(20, 2, -8, 4)};
    EXPECT_EQ(barSpan(speckled).top, -2);
    EXPECT_EQ(barSpan(speckled).bottom, 4);
    const std::vector<BcTrackerBand> bands = trackerBandsOfSpans(bars);
    ASSERT_EQ(bands.size(), bars.size());
    EXPECT_EQ(bands[2].top, -2);
    EXPECT_EQ(bands[2].bottom, 4);
    const std::vector<BcBarState> expected = {{1, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {1, 0}};
    EXPECT_EQ(classifyBarsByReach(bars, bands), expected);
}

// Noise that eats into the ends of a few trackers thins the band of their neighbours
// to a line or two, so that the ends of the others, blurred a little past the tracker
// band, reach further beyond it than half of it.
TEST(PostalBars, ClassifiesBarsWhoseBandNoiseThinned) {
    const std::vector<BcBarState> states = barStates(rm4scc());
    std::vector<BcPostalBar> bars;
    int trackers = 0;
    for (size_t i = 0; i < states.size(); ++i) {
        const bool eaten = !states[i].ascender && !states[i].descender && trackers++ % 2 == 0;
        const int32_t top = states[i].ascender ? -16 : eaten ? -1 : -5;
        const int32_t bottom = states[i].descender ? 16 : eaten ? 1 : 5;
        bars.push_back(barAt(int32_t(i) * 8, 4, top, bottom));
    }
    EXPECT_EQ(classifyBarsByReach(bars, trackerBandsOfSpans(bars)), states);
}

TEST(PostalBars, PutsTrackersOnlyIntoGapsOfAboutTwoBars) {
    // Gaps 10, 10, 20, 10, 30, 10: one bar lost after the third, two after the fifth.
    std::vector<BcPostalBar> bars;
    for (const int32_t position : {0, 10, 20, 40, 50, 80, 90})
        bars.push_back(barAt(position, 4, 0, 8));
    const BcBarState full{1, 1};
    const std::vector<BcBarState> filled = withMissingTrackers(bars, std::vector<BcBarState>(bars.size(), full));
    const std::vector<BcBarState> expected = {full, full, full, {0, 0}, full, full, full, full};
    EXPECT_EQ(filled, expected);
}

// A band fitted to a few lines may come out half as wide as the tracker band is: the
// sweeps still reach past the ends of the ascenders and descenders.
TEST(PostalBars, SweepsPastTheBarEndsWhenTheBandComesOutThin) {
    const Drawing drawing{3, 16, 12, 16, false};
    const std::vector<BcBarState> states = barStates(rm4scc());
    const zxing::BitMatrix bits = draw(states, drawing);
    const float middle = float(kMargin + drawing.ascender) + 0.5f * float(drawing.tracker);
    const BcBarBand band{{float(kMargin), middle}, {float(bits.getWidth() - kMargin), middle}, drawing.barWidth,
                         drawing.barWidth, drawing.tracker / 2};
    const BcPostalFrame frame{{0.0f, 0.0f}, {1.0f, 0.0f}};
    BcPostalBarTracker tracker(bits, frame);
    tracker.sweepAlongLine(bits, frame, band, BcPostalSweep::throughNoise(band));
    const std::vector<BcPostalBar> bars = tracker.extractBars();
    EXPECT_EQ(classifyBarsByReach(bars, trackerBandsOfSpans(bars)), states);
}

// Specks of noise two lines high beside the bar ends, bars three pixels wide: left among
// the bars, the specks would halve the median gap by which crowding is judged.
TEST(PostalBars, LeavesSpecksOfNoiseOutOfTheBars) {
    const Drawing drawing{3, 12, 8, 12, false};
    const std::vector<BcBarState> states = barStates(rm4scc());
    zxing::BitMatrix bits = draw(states, drawing);
    for (size_t i = 0; i + 1 < states.size(); ++i)
        for (const int y : {kMargin - 2, kMargin - 1})
            bits.set(kMargin + int(i) * 2 * drawing.barWidth + drawing.barWidth, y);
    const float middle = float(kMargin + drawing.ascender) + 0.5f * float(drawing.tracker);
    const BcBarBand band{{float(kMargin), middle}, {float(bits.getWidth() - kMargin), middle}, drawing.barWidth,
                         drawing.barWidth, drawing.tracker};
    const BcPostalFrame frame{{0.0f, 0.0f}, {1.0f, 0.0f}};
    BcPostalBarTracker tracker(bits, frame);
    tracker.sweepAlongLine(bits, frame, band, BcPostalSweep::throughNoise(band));
    const std::vector<BcPostalBar> bars = tracker.extractBars();
    EXPECT_EQ(classifyBarsByReach(bars, trackerBandsOfSpans(bars)), states);
}

} // namespace

// KIX has no check character: where noise took the two trackers that begin its last
// character, the bars before them would spell a shorter text.
TEST(PostalReader, ReadsNoShortKixWhereTheLastCharactersTrackersAreLost) {
    Postal postal;
    BcSharpRM4SCCReader reader(postal.manager);
    const Drawing drawing{2, 6, 4, 6, false};
    constexpr BcBarState tracker{0, 0};
    constexpr BcBarState full{1, 1};
    std::vector<BcBarState> states = barStates(kix());
    const size_t lost = states.size();
    states.insert(states.end(), {tracker, tracker, full, full});
    zxing::BitMatrix bits = draw(states, drawing);
    const int left = kMargin + int(lost) * 2 * drawing.barWidth;
    for (int y = 0; y < bits.getHeight(); ++y)
        for (int x = left; x < left + 4 * drawing.barWidth; ++x)
            if (bits.get(x, y))
                bits.flip(x, y);
    EXPECT_EQ(readText(reader, bits, locationOf(bits, kMargin / 2)), "");
    // The code as it was, ending in clear space, still reads.
    const zxing::BitMatrix whole = draw(barStates(kix()), drawing);
    EXPECT_EQ(readText(reader, whole, locationOf(whole, kMargin / 2)), kix().text);
}
