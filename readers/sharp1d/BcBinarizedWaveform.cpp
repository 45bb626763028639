/*
 * Turns a thresholded profile into the widths of its runs, with the colour stored for the first
 * run alone. The runs alternate in colour, so the methods that reverse, append or merge must keep
 * that alternation or adjust the first colour. A total width is kept beside the runs; merging
 * leaves the sum unchanged and so does not touch it.
 */
#include "readers/sharp1d/BcBinarizedWaveform.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

// The end of the run of equal samples that begins at start. A code's elements are a few
// samples wide, and are walked sample by sample; the long runs of quiet zones and of the
// picture around codes are crossed eight samples at a time.
std::size_t runEnd(const unsigned char* samples, std::size_t start, std::size_t n) {
    constexpr std::size_t kWord = sizeof(uint64_t);
    const unsigned char value = samples[start];
    std::size_t i = start + 1;
    for (const std::size_t bytewise = std::min(n, start + kWord); i < bytewise; ++i)
        if (samples[i] != value)
            return i;
    // The lowest byte of the word is the earliest sample only on little-endian machines; others go
    // on to the loop below.
    if constexpr (std::endian::native == std::endian::little) {
        // The multiplication copies the value into all eight bytes.
        const uint64_t repeated = 0x0101010101010101ull * value;
        for (; i + kWord <= n; i += kWord) {
            uint64_t word = 0;
            std::memcpy(&word, samples + i, kWord);
            // The lowest differing bit tells the sample: bit 19 lies in byte 2, so the run ends at
            // i + 2.
            if (const uint64_t differs = word ^ repeated; differs != 0)
                return i + static_cast<std::size_t>(std::countr_zero(differs)) / 8;
        }
    }
    // Also finishes the last samples, too few for a whole word.
    while (i < n && samples[i] == value)
        ++i;
    return i;
}

// One run more than there are changes between neighbouring samples.
std::size_t runsIn(const unsigned char* samples, std::size_t n) {
    std::size_t changes = 0;
    for (std::size_t i = 1; i < n; ++i)
        changes += samples[i] != samples[i - 1];
    return changes + 1;
}

} // namespace

// Runs of width zero, to be given their widths through setRun().
BcBinarizedWaveform::BcBinarizedWaveform(std::size_t count) : runs_(count, 0) {}

BcBinarizedWaveform::BcBinarizedWaveform(const Waveform<unsigned char>& buffer) {
    if (buffer.empty())
        return;
    const unsigned char* samples = buffer.data();
    const std::size_t n = buffer.size();
    // Any value but 255 makes the first run black.
    firstRunIsWhite_ = samples[0] == 255;
    // Counted first: one allocation of the runs' size in place of one per doubling, for
    // every scanline of every binarizer.
    runs_.reserve(runsIn(samples, n));
    for (std::size_t start = 0; start < n;) {
        const std::size_t end = runEnd(samples, start, n);
        runs_.push_back(static_cast<uint16_t>(end - start));
        start = end;
    }
    totalWidth_ = static_cast<uint16_t>(n);
}

void BcBinarizedWaveform::setRun(std::size_t i, uint16_t width) {
    // The old width has to leave the total before it is overwritten.
    totalWidth_ = static_cast<uint16_t>(totalWidth_ - runs_[i] + width);
    runs_[i] = width;
}

// Counts the runs from the boundary before run start to the boundary nearest to distance, negative
// when walking backwards. It fails with a count of 0 if the runs end before the distance is
// covered.
bool BcBinarizedWaveform::runCountForDistance(int start, int distance, int& count) const {
    count = 0;
    if (distance == 0)
        return true;
    const int d = std::abs(distance);
    const int step = distance > 0 ? 1 : -1;
    int index = distance > 0 ? start : start - 1;
    int before = 0;
    int sum = 0;
    int walked = 0;
    while (sum < d) {
        if (index < 0 || index >= static_cast<int>(runs_.size()))
            return false;
        before = sum;
        sum += runs_[static_cast<std::size_t>(index)];
        walked += step;
        index += step;
    }
    // With runs 4, 6, 5 from start 0, distance 6 lies nearer to 4 than to 10 and gives 1, distance
    // 8 gives 2. A tie, as at 7, keeps the farther boundary.
    if (std::abs(d - before) < std::abs(d - sum))
        walked -= step;
    count = walked;
    return true;
}

void BcBinarizedWaveform::reverse() {
    std::reverse(runs_.begin(), runs_.end());
    // With an odd number of runs the last has the first one's colour, so only an even number swaps
    // it.
    if (runs_.size() % 2 == 0)
        firstRunIsWhite_ = !firstRunIsWhite_;
}

void BcBinarizedWaveform::appendRun(uint16_t width, bool white) {
    totalWidth_ = static_cast<uint16_t>(totalWidth_ + width);
    if (runs_.empty()) {
        runs_.push_back(width);
        firstRunIsWhite_ = white;
        return;
    }
    // A run of the last one's colour widens it, as two neighbours of one colour would break the
    // alternation.
    if (isWhite(runs_.size() - 1) == white)
        runs_.back() = static_cast<uint16_t>(runs_.back() + width);
    else
        runs_.push_back(width);
}

void BcBinarizedWaveform::mergeNarrowRuns(uint16_t minWidth) {
    if (runs_.empty())
        return;
    std::vector<uint16_t> kept{runs_[0]};
    bool keptWhite = firstRunIsWhite_;
    for (std::size_t i = 1; i < runs_.size(); ++i) {
        // A narrow run goes to the one before it, and the next run, now of the same colour, joins
        // too: 10, 1, 12, 5 with a minimum of 3 become 23, 5. The first run stays even if narrow.
        if (runs_[i] < minWidth || isWhite(i) == keptWhite) {
            kept.back() = static_cast<uint16_t>(kept.back() + runs_[i]);
            continue;
        }
        kept.push_back(runs_[i]);
        keptWhite = !keptWhite;
    }
    runs_ = std::move(kept);
}

// Removes narrow runs two at a time, which keeps the colours alternating: 10, 1, 1, 12 with a
// minimum of 3 become 11, 13. A narrow run between wide ones stays.
void BcBinarizedWaveform::mergeNarrowRunPairs(uint16_t minWidth) {
    const std::size_t n = runs_.size();
    if (n < 2)
        return;
    std::vector<uint16_t> kept;
    uint16_t carried = 0;
    std::size_t i = 0;
    while (i < n - 1) {
        if (runs_[i] < minWidth && runs_[i + 1] < minWidth) {
            carried = static_cast<uint16_t>(carried + runs_[i]);
            if (kept.empty()) {
                // With no run before it, the whole pair goes to the next run, which has the colour
                // of the pair's first.
                carried = static_cast<uint16_t>(carried + runs_[i + 1]);
            } else {
                kept.back() = static_cast<uint16_t>(kept.back() + carried);
                // The second half of the pair waits for the run after it, which has the same
                // colour.
                carried = runs_[i + 1];
            }
            i += 2;
            continue;
        }
        kept.push_back(static_cast<uint16_t>(carried + runs_[i]));
        carried = 0;
        i += 1;
    }
    if (carried == 0) {
        kept.push_back(runs_[n - 1]);
    } else if (i == n) {
        // Only narrow pairs: everything was carried into one run.
        if (kept.empty())
            kept.push_back(carried);
        else
            kept.back() = static_cast<uint16_t>(kept.back() + runs_[n - 1]);
    } else {
        kept.push_back(static_cast<uint16_t>(carried + runs_[n - 1]));
    }
    runs_ = std::move(kept);
}

std::vector<float> BcBinarizedWaveform::runCentres() const {
    std::vector<float> centres;
    centres.reserve(runs_.size());
    uint16_t before = 0;
    for (const uint16_t width : runs_) {
        // Widths 4 and 6 have their centres at 2 and 7.
        centres.push_back(static_cast<float>(before) + static_cast<float>(width) * 0.5f);
        before = static_cast<uint16_t>(before + width);
    }
    return centres;
}

std::string BcBinarizedWaveform::toString() const {
    std::string text;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        text += '(';
        text += isWhite(i) ? "white" : "black";
        text += ", ";
        text += std::to_string(runs_[i]);
        text += ") ";
    }
    return text;
}

std::string BcBinarizedWaveform::toBarString() const {
    std::string text;
    // One character per sample: a white run of 2 and a black run of 3 give __XXX.
    for (std::size_t i = 0; i < runs_.size(); ++i)
        text.append(runs_[i], isWhite(i) ? '_' : 'X');
    return text;
}
