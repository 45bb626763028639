#pragma once

#include "base/KbVector2.h"
#include "readers/multiline/BcBarBandScan.h"
#include "readers/twod/BitMatrix.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zxing {
class PixelLine;
}

// The bars of a 4-state postal code, found by sweeping lines parallel to the code's
// tracker band and following each bar from line to line. Coordinates are along the
// band (u) and across it (v = (-u.y, u.x), growing towards the descenders), measured
// from an origin o; both are signed, since bars may reach beyond the location given.

// One black run on one sweep line.
struct BcPostalBarSample {
    int32_t width = 0;
    int32_t along = 0;
    int32_t across = 0;
};

// A tracked bar: its samples, the along coordinate of its middle sample and the mean
// sample width.
struct BcPostalBar {
    std::vector<BcPostalBarSample> samples;
    int32_t position = 0;
    int32_t meanWidth = 0;
};

// The tracker band of a bar: the across span its neighbours all share.
struct BcTrackerBand {
    int32_t top = 0;
    int32_t bottom = 0;
};

// Ascender and descender flag of one bar.
struct BcBarState {
    uint8_t ascender = 0;
    uint8_t descender = 0;
    friend bool operator==(const BcBarState&, const BcBarState&) = default;
};

// The along/across frame of one sweep.
struct BcPostalFrame {
    KbVector2<float> origin;
    KbVector2<float> along;

    KbVector2<float> across() const { return {-along.y, along.x}; }
    KbVector2<float> pointAt(float alongCoordinate, float acrossCoordinate) const {
        return origin + along * alongCoordinate + across() * acrossCoordinate;
    }
};

// How far a sweep reaches from the band's line and which runs and tracks make bars.
struct BcPostalSweep {
    // Sweep lines on either side of the band's line.
    int linesPerDirection = 0;
    // Wider runs are bars that the binarization ran together and are not sampled; 0 for none.
    int widestBar = 0;
    // Tracks of fewer samples are no bars.
    int shortestBar = 2;
    // Whether a sample joins a track within the wider of its and the track's last width,
    // rather than within its own.
    bool reachOfTheWiderRun = false;
    // Whether bars between two neighbours a gap apart are dropped as specks of noise.
    bool dropsSpecksBetweenBars = false;

    // Four thirds of the band's width each way; every run sampled, every track of two
    // samples a bar.
    static BcPostalSweep alongBand(const BcBarBand& band);
    // For codes in noise and blur. Ascenders and descenders reach a band and a half
    // beyond the band's edges, and a band fitted to a few lines comes out thinner than it
    // is: two and a half bands and two lines each way. Runs wider than two bars are not
    // sampled: their middle would pull the tracks of two bars into one. A bar crosses the
    // whole tracker band, two bar widths high or more, a speck of noise a line or two:
    // tracks shorter than a bar is wide are dropped, and so are bars between two
    // neighbours a gap apart.
    static BcPostalSweep throughNoise(const BcBarBand& band);
};

// Tracks bars across sweep lines through 16 x 16 pixel bins, so that each sample is
// compared only with the tracks of the nine cells around it.
class BcPostalBarTracker {
public:
    // Bins covering the whole image in the frame's coordinates: a band turned against
    // the location would otherwise carry the ends of the bars out of bins sized by the
    // location, and lose them.
    BcPostalBarTracker(const zxing::BitMatrix& image, const BcPostalFrame& frame);

    // Sweeps lines from the band's line outwards in both directions as far as the sweep
    // says, stopping early at the first line that crosses 8 bars or fewer.
    void sweepAlongLine(const zxing::BitMatrix& image, const BcPostalFrame& frame, const BcBarBand& band,
                        const BcPostalSweep& sweep);
    // Adds a sample for each black run on the line the sweep samples; true when the line
    // held more than 8 runs.
    bool collectRunsOnLine(const zxing::PixelLine& line, const BcPostalFrame& frame);
    // Adds the sample to the nearest track whose last sample is about as wide and lies
    // within reach, or starts a new track.
    void addBarSample(int32_t along, int32_t across, int32_t width);
    // The tracks the sweep takes for bars, ordered along the band, fragments of one bar
    // merged and bars crowding a neighbour thinned; empty below two bars. Specks of noise
    // left in would shrink the median gap by which crowding is judged, and stay.
    std::vector<BcPostalBar> extractBars() const;

private:
    std::vector<int>& cell(int alongIndex, int acrossIndex);

    int alongCells_ = 0;
    int acrossCells_ = 0;
    // Frame coordinates of the first cell's corner.
    int alongStart_ = 0;
    int acrossStart_ = 0;
    // Indices into tracks_, one list per cell, cells stored row by row across.
    std::vector<std::vector<int>> bins_;
    std::vector<BcPostalBar> tracks_;
    BcPostalSweep sweep_;
};

// Merges bars whose positions lie within a quarter of their summed mean widths.
std::vector<BcPostalBar> mergeBarFragments(std::vector<BcPostalBar> bars);
// Of two bars closer than half the median gap, keeps the one with more samples.
std::vector<BcPostalBar> removeCrowdedBars(std::vector<BcPostalBar> bars);
// Drops each bar whose neighbours lie no more than one and a half median gaps apart, and
// closer than those of the bars beside it: a speck of noise in the space between two
// bars, too far from both to crowd them.
std::vector<BcPostalBar> removeBarsBetweenNeighbours(std::vector<BcPostalBar> bars);
// For each bar, the overlap of the across spans, first sample to last, of the five bars
// around it (the first and last three bars share the end windows); empty below five bars.
std::vector<BcTrackerBand> trackerBands(const std::vector<BcPostalBar>& bars);
// An ascender reaches above its band by more than a third of the band, a descender as
// far below it; empty unless there is a band per bar.
std::vector<BcBarState> classifyBars(const std::vector<BcPostalBar>& bars, const std::vector<BcTrackerBand>& bands);

// The across span of a bar, its samples sorted by across: from the middle sample out to
// the first gap wider than the bar, beyond which lie specks of noise that the tracks
// or the merging of fragments took in.
BcTrackerBand barSpan(const BcPostalBar& bar);
// As trackerBands, over the bars' spans without the specks.
std::vector<BcTrackerBand> trackerBandsOfSpans(const std::vector<BcPostalBar>& bars);
// Ascender and descender by how far each bar's span reaches beyond its band, against
// halfway between the short and the long reaches of the whole code; empty unless there
// is a band per bar.
std::vector<BcBarState> classifyBarsByReach(const std::vector<BcPostalBar>& bars,
                                            const std::vector<BcTrackerBand>& bands);
// The states with a tracker put in wherever two bars lie about two gaps apart: noise
// takes the shortest bars away first. Were it another bar, the character that lacks it
// would not hold two ascenders and two descenders.
std::vector<BcBarState> withMissingTrackers(const std::vector<BcPostalBar>& bars,
                                          const std::vector<BcBarState>& states);
// Whether no bar crosses the tracker band within `pitches` median gaps beyond the first
// and the last bar. Noise takes the short bars first: where it took a code's last two
// trackers, its band ends two gaps early, and a code without a check character would be
// read short.
bool isClearBeyondOuterBars(const zxing::BitMatrix& image, const BcPostalFrame& frame,
                            const std::vector<BcPostalBar>& bars, const std::vector<BcTrackerBand>& bands,
                            float pitches);
// The corners of the code, two band heights either side of the band's centre at the
// first and the last bar, rounded and moved by the offset.
std::array<KbVector2<int>, 4> barRegionQuadrilateral(const std::vector<BcPostalBar>& bars,
                                                     const std::vector<BcTrackerBand>& bands,
                                                     const BcPostalFrame& frame, KbVector2<int> offset);
