#pragma once

#include "readers/sharp1d/Waveform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A binarized scanline as alternating runs of white (light: spaces, quiet zones)
// and black (dark: bars), widths in samples. In a binarized sample buffer 255 is
// white and 0 black. Sums of widths are kept modulo 65536.
class BcBinarizedWaveform {
public:
    BcBinarizedWaveform() = default;
    // `count` runs of width 0, the first white.
    explicit BcBinarizedWaveform(std::size_t count);
    // Runs of equal consecutive samples; the first run is white when the first sample is 255.
    explicit BcBinarizedWaveform(const Waveform<unsigned char>& buffer);

    bool firstRunIsWhite() const { return firstRunIsWhite_; }
    void setFirstRunIsWhite(bool white) { firstRunIsWhite_ = white; }
    const std::vector<uint16_t>& runs() const { return runs_; }
    uint16_t run(std::size_t i) const { return runs_[i]; }
    // Replaces the width of run i (which must exist), keeping totalWidth() in step.
    void setRun(std::size_t i, uint16_t width);
    uint16_t totalWidth() const { return totalWidth_; }

    std::size_t runCount() const { return runs_.size(); }
    bool isWhite(std::size_t i) const { return firstRunIsWhite_ != ((i & 1) != 0); }
    // Sum of runs [0, count); count at most runCount().
    uint16_t sumOfFirstRuns(std::size_t count) const { return sumOfRuns(0, count); }
    // Sum of runs [first, end); end at most runCount(); 0 when first >= end.
    uint16_t sumOfRuns(std::size_t first, std::size_t end) const {
        uint16_t sum = 0;
        for (std::size_t i = first; i < end; ++i)
            sum = static_cast<uint16_t>(sum + runs_[i]);
        return sum;
    }
    // The whole number of runs, walked from the boundary before run `start`
    // (backwards for a negative distance), whose width comes nearest to the
    // distance; a tie keeps the longer walk. False when the walk leaves the runs.
    bool runCountForDistance(int start, int distance, int& count) const;

    void reverse();
    // Adds a piece of the given colour, merging it into the last run of that colour.
    void appendRun(uint16_t width, bool white);
    // Adds every run narrower than minWidth, and every run whose colour then
    // repeats, to the run kept before it. Run 0 always stays.
    void mergeNarrowRuns(uint16_t minWidth);
    // Removes pairs of neighbouring runs both narrower than minWidth (a ragged
    // edge), giving the first to the run before and the second to the run after.
    void mergeNarrowRunPairs(uint16_t minWidth);
    // Centre of each run in samples from the start of the line.
    std::vector<float> runCentres() const;

    // "(white, 12) (black, 3) " and so on.
    std::string toString() const;
    // One character per sample: "X" black, "_" white.
    std::string toBarString() const;

private:
    bool firstRunIsWhite_ = true;
    std::vector<uint16_t> runs_;
    uint16_t totalWidth_ = 0;
};
