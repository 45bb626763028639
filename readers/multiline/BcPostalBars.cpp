/*
 * Traces the bars of a postal code whose bars differ in how far they reach up and down, and turns
 * them into bar states. A tracker sweeps parallel lines to both sides of a band and links the
 * black runs of successive lines into tracks, which extractBars() then merges, thins out and
 * sorts. Next comes the tracker band, the stretch that neighbouring bars have in common, and
 * classification compares each bar's ends with it. Positions are measured in the frame's along and
 * across directions, with the smaller across value at the top. The band and state functions rely
 * on the order of bars and samples that extractBars() leaves.
 */
#include "readers/multiline/BcPostalBars.h"

#include "base/KbPixelMath.h"
#include "readers/twod/PixelLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int binSize = 16;
// A sweep line crossing no more black runs than this has left the code.
constexpr int minimumRunsOnLine = 8;
constexpr int bandWindow = 5;
constexpr int minimumBarSamples = 2;

// Rounds up, so 33 pixels need three cells; a negative extent needs none.
int cellsFor(int pixels) {
    return std::max(0, (pixels + binSize - 1) / binSize);
}

bool inside(const zxing::BitMatrix& image, KbVector2<float> point) {
    const int x = kbRoundToInt(point.x);
    const int y = kbRoundToInt(point.y);
    return x >= 0 && y >= 0 && x < image.getWidth() && y < image.getHeight();
}

// Needs at least one sample. The position is that of the middle sample, not an average, so a few
// stray samples at an end do not pull it aside.
BcPostalBar formBar(std::vector<BcPostalBarSample> samples) {
    BcPostalBar bar;
    int64_t widthSum = 0;
    for (const BcPostalBarSample& sample : samples)
        widthSum += sample.width;
    bar.position = samples[samples.size() / 2].along;
    bar.meanWidth = int32_t(widthSum / int64_t(samples.size()));
    bar.samples = std::move(samples);
    return bar;
}

// The median distance between neighbouring bars; at least two bars.
int32_t medianGap(const std::vector<BcPostalBar>& bars) {
    std::vector<int32_t> gaps;
    for (size_t i = 1; i < bars.size(); ++i)
        gaps.push_back(bars[i].position - bars[i - 1].position);
    // With an even number of gaps this is the upper of the two middle ones. Bars have to be sorted
    // by position.
    const auto middle = gaps.begin() + std::ptrdiff_t(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

// For each span, the overlap of the five spans around it, the windows shifted inwards at
// both ends; empty below five spans.
std::vector<BcTrackerBand> bandsOfWindows(const std::vector<BcTrackerBand>& spans) {
    if (spans.size() < size_t(bandWindow))
        return {};
    std::vector<BcTrackerBand> bands;
    const size_t lastWindowStart = spans.size() - bandWindow;
    for (size_t i = 0; i < spans.size(); ++i) {
        // With seven spans the windows start at 0, 0, 0, 1, 2, 2 and 2, so the outer bars also get
        // five spans to draw on.
        const size_t start = std::min(i < 2 ? 0 : i - 2, lastWindowStart);
        BcTrackerBand band = spans[start];
        for (size_t k = start + 1; k < start + bandWindow; ++k) {
            // The largest top and the smallest bottom leave the stretch shared by all five bars,
            // which is the tracker part once a short bar takes part at each end. Spans that do not
            // overlap give a band whose top lies below its bottom.
            band.top = std::max(band.top, spans[k].top);
            band.bottom = std::min(band.bottom, spans[k].bottom);
        }
        bands.push_back(band);
    }
    return bands;
}

} // namespace

// Projects the image corners onto the frame's two directions to learn the range of coordinates,
// then lays a grid of bins over it with a small margin. The frame may be tilted, so the range can
// be negative; alongStart_ and acrossStart_ shift it to index 0.
BcPostalBarTracker::BcPostalBarTracker(const zxing::BitMatrix& image, const BcPostalFrame& frame) {
    const float right = float(image.getWidth());
    const float bottom = float(image.getHeight());
    float minAlong = 0, maxAlong = 0, minAcross = 0, maxAcross = 0;
    bool first = true;
    for (const KbVector2<float> corner : {KbVector2<float>{0, 0}, {right, 0}, {right, bottom}, {0, bottom}}) {
        const KbVector2<float> offset = corner - frame.origin;
        const float along = kbDot(frame.along, offset);
        const float across = kbDot(frame.across(), offset);
        minAlong = first ? along : std::min(minAlong, along);
        maxAlong = first ? along : std::max(maxAlong, along);
        minAcross = first ? across : std::min(minAcross, across);
        maxAcross = first ? across : std::max(maxAcross, across);
        first = false;
    }
    alongStart_ = int(std::floor(minAlong)) - 1;
    acrossStart_ = int(std::floor(minAcross)) - 1;
    alongCells_ = cellsFor(int(std::ceil(maxAlong)) + 2 - alongStart_);
    acrossCells_ = cellsFor(int(std::ceil(maxAcross)) + 2 - acrossStart_);
    bins_.resize(size_t(alongCells_) * size_t(acrossCells_));
}

// The bins are stored row by row in the across direction. Indexes are not checked here;
// addBarSample limits them first.
std::vector<int>& BcPostalBarTracker::cell(int alongIndex, int acrossIndex) {
    return bins_[size_t(acrossIndex) * size_t(alongCells_) + size_t(alongIndex)];
}

// Sweeps four thirds of the band width to each side: 40 lines for a width of 30.
BcPostalSweep BcPostalSweep::alongBand(const BcBarBand& band) {
    BcPostalSweep sweep;
    sweep.linesPerDirection = 4 * band.bandWidth / 3;
    return sweep;
}

// Sweeps further out and filters more. A band width of 30 and a bar width of 4 give 77 lines, skip
// runs wider than 9 and drop tracks of fewer than 4 samples.
BcPostalSweep BcPostalSweep::throughNoise(const BcBarBand& band) {
    BcPostalSweep sweep;
    sweep.linesPerDirection = 5 * band.bandWidth / 2 + 2;
    sweep.widestBar = 2 * band.barWidth + 1;
    sweep.shortestBar = std::max(minimumBarSamples, band.barWidth);
    sweep.reachOfTheWiderRun = true;
    sweep.dropsSpecksBetweenBars = true;
    return sweep;
}

void BcPostalBarTracker::sweepAlongLine(const zxing::BitMatrix& image, const BcPostalFrame& frame,
                                        const BcBarBand& band, const BcPostalSweep& sweep) {
    // Kept for the later steps: collectRunsOnLine, addBarSample and extractBars read their limits
    // from it. The tracks are not cleared, so a second call would add to those of the first.
    sweep_ = sweep;
    const KbVector2<float> v = frame.across();
    const auto sweepFrom = [&](KbVector2<float> start, KbVector2<float> end, KbVector2<float> step) {
        // One direction ends at the line limit, when the line's start leaves the image, or at the
        // first line with too few runs.
        for (int swept = 0; swept < sweep.linesPerDirection && inside(image, start); ++swept) {
            const zxing::PixelLine line(image, start, end);
            if (!collectRunsOnLine(line, frame))
                return;
            start = start + step;
            end = end + step;
        }
    };
    sweepFrom(band.firstEnd, band.secondEnd, v);
    // The backward sweep continues each track from the sample next to the band line.
    for (BcPostalBar& track : tracks_)
        std::reverse(track.samples.begin(), track.samples.end());
    // Starts one step before the band line, which the first sweep has already sampled.
    sweepFrom(band.firstEnd - v, band.secondEnd - v, v * -1.0f);
}

bool BcPostalBarTracker::collectRunsOnLine(const zxing::PixelLine& line, const BcPostalFrame& frame) {
    const KbVector2<float> v = frame.across();
    int runs = 0;
    const int steps = line.stepCount();
    for (int first = 0; first < steps;) {
        if (!line.isBlackAt(first)) {
            ++first;
            continue;
        }
        int width = 1;
        while (first + width < steps && line.isBlackAt(first + width))
            ++width;
        // Counted before the width check, so that a line crossing a thick blot is still recognised
        // as lying in the code even though the blot gives no sample.
        ++runs;
        if (sweep_.widestBar > 0 && width > sweep_.widestBar) {
            first += width;
            continue;
        }
        // The sample sits at the middle of the run: a run of 5 starting at step 10 is placed at
        // step 12.
        const int middle = first + width / 2;
        const KbVector2<float> offset =
            KbVector2<float>{float(line.getXAt(middle)), float(line.getYAt(middle))} - frame.origin;
        addBarSample(int32_t(kbDot(frame.along, offset)), int32_t(kbDot(v, offset)), width);
        first += width;
    }
    return runs > minimumRunsOnLine;
}

// Appends the run to the nearest track whose last sample fits, or starts a new track. Only the
// run's own bin and its direct neighbours are searched, which spares a comparison with every
// track.
void BcPostalBarTracker::addBarSample(int32_t along, int32_t across, int32_t width) {
    const int alongIndex = (along - alongStart_) / binSize;
    const int acrossIndex = (across - acrossStart_) / binSize;
    if (alongIndex < 0 || acrossIndex < 0 || alongIndex >= alongCells_ || acrossIndex >= acrossCells_)
        return;
    int best = -1;
    int64_t bestDistance = 0;
    for (int a = std::max(0, alongIndex - 1); a <= std::min(alongCells_ - 1, alongIndex + 1); ++a)
        for (int c = std::max(0, acrossIndex - 1); c <= std::min(acrossCells_ - 1, acrossIndex + 1); ++c)
            for (const int index : cell(a, c)) {
                const BcPostalBarSample& last = tracks_[size_t(index)].samples.back();
                // Lets a track narrow no faster than by half: a run of 3 can follow a sample of up
                // to 6. Widening is not limited here.
                if (std::abs(last.width - width) > width)
                    continue;
                const int64_t da = last.along - along;
                const int64_t dc = last.across - across;
                const int64_t distance = da * da + dc * dc;
                // The distance allowed is the run's own width, or the wider of the two when
                // sweeping through noise, so that a bar thinned on one line is not cut off.
                const int64_t reach = sweep_.reachOfTheWiderRun ? std::max(width, last.width) : width;
                if (distance > reach * reach)
                    continue;
                if (best < 0 || distance <= bestDistance) {
                    best = index;
                    bestDistance = distance;
                }
            }
    if (best >= 0) {
        tracks_[size_t(best)].samples.push_back({width, along, across});
        return;
    }
    // The track stays in the bin of its first sample. A bar that grows more than one bin away from
    // there therefore continues as a new track, which mergeBarFragments joins to the old one.
    cell(alongIndex, acrossIndex).push_back(int(tracks_.size()));
    tracks_.push_back({{{width, along, across}}, 0, 0});
}

// Works on copies, so the tracks stay as they are. Fragments are merged before crowded bars are
// removed, because they lie almost on top of each other: they would shrink the median gap and be
// discarded instead of joined. Fewer than two bars give an empty result, as no gap can be
// measured.
std::vector<BcPostalBar> BcPostalBarTracker::extractBars() const {
    std::vector<BcPostalBar> bars;
    for (const BcPostalBar& track : tracks_)
        if (track.samples.size() >= size_t(sweep_.shortestBar))
            bars.push_back(formBar(track.samples));
    std::stable_sort(bars.begin(), bars.end(),
                     [](const BcPostalBar& a, const BcPostalBar& b) { return a.position < b.position; });
    if (bars.size() < 2)
        return {};
    bars = mergeBarFragments(std::move(bars));
    if (bars.size() >= 2)
        bars = removeCrowdedBars(std::move(bars));
    if (sweep_.dropsSpecksBetweenBars)
        bars = removeBarsBetweenNeighbours(std::move(bars));
    if (bars.size() < 2)
        return {};
    return bars;
}

// Joins neighbours closer than half their mean width; the bars must be sorted by position. Two
// bars of width 4 merge at distance 2 but not at 3.
std::vector<BcPostalBar> mergeBarFragments(std::vector<BcPostalBar> bars) {
    std::vector<BcPostalBar> retained;
    for (BcPostalBar& bar : bars) {
        if (retained.empty() || bar.position - retained.back().position > (retained.back().meanWidth + bar.meanWidth) / 4) {
            retained.push_back(std::move(bar));
            continue;
        }
        BcPostalBar& last = retained.back();
        const int64_t lastCount = int64_t(last.samples.size());
        const int64_t count = int64_t(bar.samples.size());
        // Weighted by sample count, so a short fragment hardly moves a long bar: position 100 with
        // 30 samples and 102 with 10 give 100. The counts are taken before the samples are joined.
        last.position = int32_t((int64_t(last.position) * lastCount + int64_t(bar.position) * count) / (lastCount + count));
        last.meanWidth =
            int32_t((int64_t(last.meanWidth) * lastCount + int64_t(bar.meanWidth) * count) / (lastCount + count));
        last.samples.insert(last.samples.end(), bar.samples.begin(), bar.samples.end());
    }
    // From here on front() is the top end of a bar and back() its bottom end, which barSpan,
    // trackerBands and classifyBars depend on.
    for (BcPostalBar& bar : retained)
        std::stable_sort(bar.samples.begin(), bar.samples.end(),
                         [](const BcPostalBarSample& a, const BcPostalBarSample& b) { return a.across < b.across; });
    return retained;
}

// Of two bars closer than half the median gap, the one with more samples survives, and the earlier
// one on a tie. Distances are measured from the last bar kept, not from the last one seen.
std::vector<BcPostalBar> removeCrowdedBars(std::vector<BcPostalBar> bars) {
    if (bars.size() < 2)
        return bars;
    const int32_t halfMedianGap = medianGap(bars) / 2;
    std::vector<BcPostalBar> retained;
    for (BcPostalBar& bar : bars) {
        if (retained.empty() || bar.position - retained.back().position >= halfMedianGap) {
            retained.push_back(std::move(bar));
            continue;
        }
        if (bar.samples.size() > retained.back().samples.size())
            retained.back() = std::move(bar);
    }
    return retained;
}

std::vector<BcPostalBar> removeBarsBetweenNeighbours(std::vector<BcPostalBar> bars) {
    if (bars.size() < 3)
        return bars;
    const int32_t gap = medianGap(bars);
    // The distance between the neighbours of an inner bar, as if it were dropped; a bar
    // next to a speck has neighbours further apart than the speck has.
    const auto span = [&](size_t i) { return bars[i + 1].position - bars[i - 1].position; };
    const size_t last = bars.size() - 1;
    std::vector<BcPostalBar> retained{bars.front()};
    for (size_t i = 1; i < last; ++i) {
        // A speck shows as a bar whose neighbours are about one gap apart. With bars at 0, 20, 40,
        // 50, 60 and 80 the median gap is 20; the neighbours of 50 are 20 apart, those of 40 and
        // 60 are 30 apart, so only 50 goes. The uneven comparisons settle ties: of two adjacent
        // bars with equal spans only the second can be dropped. The outer bars are always kept.
        const bool speck = 2 * span(i) <= 3 * gap && (i == 1 || span(i) <= span(i - 1)) &&
                           (i + 1 == last || span(i) < span(i + 1));
        if (!speck)
            retained.push_back(bars[i]);
    }
    retained.push_back(bars.back());
    return retained;
}

// Grows outwards from the middle sample and stops at the first hole wider than the bar, or than 2
// pixels for thin bars. Samples at 4, 20, 21, 22 and 23 with a mean width of 3 give the span 20 to
// 23, without the stray one at 4.
BcTrackerBand barSpan(const BcPostalBar& bar) {
    const std::vector<BcPostalBarSample>& samples = bar.samples;
    const int32_t widestGap = std::max<int32_t>(2, bar.meanWidth);
    size_t first = samples.size() / 2;
    size_t last = first;
    while (first > 0 && samples[first].across - samples[first - 1].across <= widestGap)
        --first;
    while (last + 1 < samples.size() && samples[last + 1].across - samples[last].across <= widestGap)
        ++last;
    return {samples[first].across, samples[last].across};
}

// Takes each bar from its first to its last sample, holes included; trackerBandsOfSpans is the
// variant that ignores samples cut off from the middle.
std::vector<BcTrackerBand> trackerBands(const std::vector<BcPostalBar>& bars) {
    std::vector<BcTrackerBand> spans;
    for (const BcPostalBar& bar : bars)
        spans.push_back({bar.samples.front().across, bar.samples.back().across});
    return bandsOfWindows(spans);
}

std::vector<BcBarState> classifyBars(const std::vector<BcPostalBar>& bars, const std::vector<BcTrackerBand>& bands) {
    if (bands.empty() || bands.size() != bars.size())
        return {};
    std::vector<BcBarState> states;
    for (size_t i = 0; i < bars.size(); ++i) {
        // An end has to pass the band by more than a third of its height to count. For a band from
        // 100 to 130, a bar reaches up if it starts before 90 and down if it ends after 140.
        const int32_t third = (bands[i].bottom - bands[i].top) / 3;
        states.push_back({uint8_t(bars[i].samples.front().across < bands[i].top - third),
                          uint8_t(bars[i].samples.back().across > bands[i].bottom + third)});
    }
    return states;
}

std::vector<BcTrackerBand> trackerBandsOfSpans(const std::vector<BcPostalBar>& bars) {
    std::vector<BcTrackerBand> spans;
    for (const BcPostalBar& bar : bars)
        spans.push_back(barSpan(bar));
    return bandsOfWindows(spans);
}

// Sets its limit from the reaches of all bars together instead of from each band's height. The
// bands must match the bars one to one, otherwise the result is empty.
std::vector<BcBarState> classifyBarsByReach(const std::vector<BcPostalBar>& bars,
                                            const std::vector<BcTrackerBand>& bands) {
    if (bands.empty() || bands.size() != bars.size())
        return {};
    // How far each bar reaches beyond its band, upwards and downwards.
    std::vector<int32_t> reaches;
    for (size_t i = 0; i < bars.size(); ++i) {
        const BcTrackerBand span = barSpan(bars[i]);
        // Stored in pairs, upwards at 2i and downwards at 2i + 1; the loop that builds the states
        // reads them back that way.
        reaches.push_back(bands[i].top - span.top);
        reaches.push_back(span.bottom - bands[i].bottom);
    }
    // Every character holds two ascenders and two descenders in four bars: half the
    // reaches are long and half short, and the quartiles lie in the middle of each. Halfway
    // between them is clear of both, where half the band would not be: noise that eats
    // into the trackers' ends thins the band of their neighbours to a line or two, and
    // blur lets a short bar's end spill a third of a thin band past its edge. At least a
    // pixel: truncated coordinates of neighbouring bars differ by one where the band runs
    // slightly askew.
    std::vector<int32_t> sorted = reaches;
    std::sort(sorted.begin(), sorted.end());
    // For 20 bars there are 40 reaches, and entries 10 and 30 of the sorted list are averaged: 1
    // and 13 give a threshold of 7.
    const int32_t threshold = std::max<int32_t>(1, (sorted[sorted.size() / 4] + sorted[sorted.size() * 3 / 4]) / 2);
    std::vector<BcBarState> states;
    for (size_t i = 0; i < bars.size(); ++i)
        states.push_back({uint8_t(reaches[2 * i] > threshold), uint8_t(reaches[2 * i + 1] > threshold)});
    return states;
}

// Inserts a state that reaches neither way where the distance between two bars suggests that one
// is missing. The result can therefore be longer than the list of bars and no longer matches it
// index by index.
std::vector<BcBarState> withMissingTrackers(const std::vector<BcPostalBar>& bars,
                                          const std::vector<BcBarState>& states) {
    if (bars.size() < 2 || states.size() != bars.size())
        return states;
    const int32_t gap = medianGap(bars);
    std::vector<BcBarState> filled{states.front()};
    for (size_t i = 1; i < bars.size(); ++i) {
        const int32_t distance = bars[i].position - bars[i - 1].position;
        // From one and a half to two and a half gaps there is room for exactly one bar: with a gap
        // of 20, distances from 30 to 50. Wider holes are left as they are.
        if (2 * distance >= 3 * gap && 2 * distance <= 5 * gap)
            filled.push_back({0, 0});
        filled.push_back(states[i]);
    }
    return filled;
}

// Looks for a further bar beyond either end, which would mean that the bars found are only part of
// a longer row. Without two bars and matching bands there is nothing to measure, and the answer is
// true.
bool isClearBeyondOuterBars(const zxing::BitMatrix& image, const BcPostalFrame& frame,
                            const std::vector<BcPostalBar>& bars, const std::vector<BcTrackerBand>& bands,
                            float pitches) {
    if (bars.size() < 2 || bands.size() != bars.size())
        return true;
    // A bar darkens the band from top to bottom; a speck of noise does not.
    const auto crossesBand = [&](float along, const BcTrackerBand& band) {
        int inside = 0;
        for (int32_t across = band.top; across <= band.bottom; ++across) {
            const KbVector2<float> p = frame.pointAt(along, float(across));
            const int x = kbRoundToInt(p.x);
            const int y = kbRoundToInt(p.y);
            // Pixels outside the image count neither for nor against a bar; a position with none
            // inside is not a bar.
            if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
                continue;
            if (!image.get(x, y))
                return false;
            ++inside;
        }
        return inside > 0;
    };
    const float gap = float(medianGap(bars));
    const struct {
        const BcPostalBar& bar;
        const BcTrackerBand& band;
        float outward;
    } ends[] = {{bars.front(), bands.front(), -1.0f}, {bars.back(), bands.back(), 1.0f}};
    for (const auto& end : ends)
        for (float distance = 0.75f * gap; distance <= pitches * gap; distance += 1.0f)
            if (crossesBand(float(end.bar.position) + end.outward * distance, end.band))
                return false;
    return true;
}

// Gives the corners in the order top first bar, top last bar, bottom last bar, bottom first bar.
// The bars must not be empty, and there must be a band for each.
std::array<KbVector2<int>, 4> barRegionQuadrilateral(const std::vector<BcPostalBar>& bars,
                                                     const std::vector<BcTrackerBand>& bands,
                                                     const BcPostalFrame& frame, KbVector2<int> offset) {
    const auto corner = [&](size_t bar, float side) {
        const float centre = float(bands[bar].top + bands[bar].bottom) * 0.5f;
        // Negative for a regular band, so side 1 leads upwards. A band from 100 to 120 has its
        // centre at 110 and a reach of -40, which puts the corners at 70 and 150, four band
        // heights apart.
        const float reach = float(bands[bar].top - bands[bar].bottom) * 2.0f;
        const KbVector2<float> p = frame.pointAt(float(bars[bar].position), centre + side * reach);
        return KbVector2<int>{int(std::lround(p.x)) + offset.x, int(std::lround(p.y)) + offset.y};
    };
    const size_t last = bars.size() - 1;
    return {corner(0, 1.0f), corner(last, 1.0f), corner(last, -1.0f), corner(0, -1.0f)};
}
