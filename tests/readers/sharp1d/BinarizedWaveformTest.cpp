#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"

#include <gtest/gtest.h>

using sharp1dtest::runsOf;
using sharp1dtest::samplesOf;
using Runs = std::vector<uint16_t>;

namespace {

TEST(BinarizedWaveform, BuildsRunsFromASampleBuffer) {
    const BcBinarizedWaveform white(samplesOf({255, 255, 0, 0, 0, 255}));
    EXPECT_TRUE(white.firstRunIsWhite());
    EXPECT_EQ(white.runs(), (Runs{2, 3, 1}));
    EXPECT_EQ(white.totalWidth(), 6);
    EXPECT_FALSE(white.isWhite(1));

    const BcBinarizedWaveform black(samplesOf({0, 255}));
    EXPECT_FALSE(black.firstRunIsWhite());
    EXPECT_TRUE(black.isWhite(1));

    // Any change of value closes a run, not only 0 to 255.
    EXPECT_EQ(BcBinarizedWaveform(samplesOf({0, 7, 7, 255})).runs(), (Runs{1, 2, 1}));
    EXPECT_EQ(BcBinarizedWaveform(Waveform<unsigned char>()).runCount(), 0u);
}

TEST(BinarizedWaveform, BuildsRunsOfAnyWidthFromASampleBuffer) {
    // Widths about the eight samples that long runs are crossed at once by, ending
    // on the buffer's last sample and short of it.
    const std::vector<Runs> cases = {
        {1, 7, 8, 9, 15, 16, 17, 2}, {40}, {8, 8}, {9, 1, 24, 3, 31}, {1, 1, 1, 64, 1}, {5, 70, 6, 8, 1, 1, 9},
    };
    for (const Runs& widths : cases) {
        for (const bool whiteFirst : {false, true}) {
            std::vector<int> samples;
            for (std::size_t i = 0; i < widths.size(); ++i)
                samples.insert(samples.end(), widths[i], (i % 2 == 0) == whiteFirst ? 255 : 0);
            const BcBinarizedWaveform runs(samplesOf(samples));
            EXPECT_EQ(runs.runs(), widths);
            EXPECT_EQ(runs.firstRunIsWhite(), whiteFirst);
            EXPECT_EQ(runs.totalWidth(), samples.size());
        }
    }
}

TEST(BinarizedWaveform, AppendRunMergesPiecesOfOneColour) {
    BcBinarizedWaveform runs;
    runs.appendRun(5, true);
    runs.appendRun(3, true);
    runs.appendRun(4, false);
    EXPECT_TRUE(runs.firstRunIsWhite());
    EXPECT_EQ(runs.runs(), (Runs{8, 4}));
    EXPECT_EQ(runs.totalWidth(), 12);
    // A piece of width 0 of the other colour still opens a run.
    runs.appendRun(0, true);
    EXPECT_EQ(runs.runs(), (Runs{8, 4, 0}));
}

TEST(BinarizedWaveform, ReverseFlipsTheFirstColourForAnEvenRunCount) {
    BcBinarizedWaveform three = runsOf(true, {1, 2, 3});
    three.reverse();
    EXPECT_EQ(three.runs(), (Runs{3, 2, 1}));
    EXPECT_TRUE(three.firstRunIsWhite());
    BcBinarizedWaveform four = runsOf(true, {1, 2, 3, 4});
    four.reverse();
    EXPECT_FALSE(four.firstRunIsWhite());
}

TEST(BinarizedWaveform, SumsWrapAtSixteenBits) {
    const BcBinarizedWaveform runs = runsOf(true, {60000, 6000, 3});
    EXPECT_EQ(runs.sumOfFirstRuns(0), 0);
    EXPECT_EQ(runs.sumOfRuns(2, 2), 0);
    EXPECT_EQ(runs.sumOfRuns(1, 3), 6003);
    EXPECT_EQ(runs.sumOfFirstRuns(2), static_cast<uint16_t>(66000));
    EXPECT_EQ(runs.totalWidth(), static_cast<uint16_t>(66003));
}

TEST(BinarizedWaveform, MergeNarrowRuns) {
    struct Case {
        bool firstWhite;
        Runs in;
        Runs out;
    };
    for (const Case& c : std::vector<Case>{
             {false, {10, 2, 10}, {22}},          // a narrow space joins its bars
             {true, {2, 10, 10}, {2, 10, 10}},    // run 0 stays, however narrow
             {true, {10, 10, 2}, {10, 12}},       // a narrow last run joins the one before
             {true, {}, {}},
         }) {
        BcBinarizedWaveform runs = runsOf(c.firstWhite, c.in);
        runs.mergeNarrowRuns(3);
        EXPECT_EQ(runs.runs(), c.out);
        EXPECT_EQ(runs.firstRunIsWhite(), c.firstWhite);
    }
}

TEST(BinarizedWaveform, MergeNarrowRunPairs) {
    struct Case {
        Runs in;
        Runs out;
    };
    for (const Case& c : std::vector<Case>{
             {{10, 2, 2, 10}, {12, 12}},             // the pair splits between its neighbours
             {{10, 2, 10}, {10, 2, 10}},             // one narrow run is no pair
             {{2, 2}, {4}},                          // two narrow runs only
             {{2, 2, 10, 10}, {14, 10}},             // a leading pair goes to the run after
             {{10, 10, 2, 2}, {10, 14}},             // a trailing pair goes to the run before
             {{2, 2, 2, 2}, {8}},                    // nothing but narrow pairs keeps every pixel
             {{7}, {7}},
         }) {
        BcBinarizedWaveform runs = runsOf(true, c.in);
        runs.mergeNarrowRunPairs(3);
        EXPECT_EQ(runs.runs(), c.out);
    }
}

TEST(BinarizedWaveform, RunCountForDistance) {
    const BcBinarizedWaveform runs = runsOf(true, {4, 4, 4});
    struct Case {
        int start;
        int distance;
        bool ok;
        int count;
    };
    for (const Case& c : std::vector<Case>{
             {0, 0, true, 0},
             {0, 6, true, 2},   // 4 and 8 lie equally far: the longer walk stays
             {0, 5, true, 1},
             {0, 12, true, 3},
             {0, 13, false, 0}, // beyond the last run
             {0, -1, false, 0}, // before the first run
             {3, -5, true, -1},
         }) {
        int count = 99;
        EXPECT_EQ(runs.runCountForDistance(c.start, c.distance, count), c.ok) << c.start << " " << c.distance;
        EXPECT_EQ(count, c.count) << c.start << " " << c.distance;
    }
}

TEST(BinarizedWaveform, TextForms) {
    const BcBinarizedWaveform runs = runsOf(true, {2, 3});
    EXPECT_EQ(runs.toString(), "(white, 2) (black, 3) ");
    EXPECT_EQ(runs.toBarString(), "__XXX");
    EXPECT_EQ(runs.runCentres(), (std::vector<float>{1.0f, 3.5f}));
}

TEST(BinarizedWaveform, SetRunKeepsTheTotalWidth) {
    BcBinarizedWaveform runs(3);
    EXPECT_EQ(runs.runCount(), 3u);
    EXPECT_EQ(runs.totalWidth(), 0);
    runs.setRun(1, 7);
    runs.setRun(2, 2);
    runs.setRun(1, 5);
    EXPECT_EQ(runs.totalWidth(), 7);
}

} // namespace
