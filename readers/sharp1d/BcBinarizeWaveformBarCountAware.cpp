/*
 * Turns a scanline piece into runs when the number of bars is known. extremumChain lists the
 * alternating extrema, strongestExtrema links them as steps in a StepChain and prunes these in
 * pairs, and binarize places an edge inside each remaining step. The number of steps stays even
 * throughout, so the chain begins and ends on the same kind of extremum and pruning can land
 * exactly on 2 x barCount.
 */
#include "readers/sharp1d/BcBinarizeWaveformBarCountAware.h"

#include <cstdlib>
#include <set>
#include <tuple>

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Neighbours are indexes into steps_, which stay valid when the vector grows. A removed step keeps
// its slot but leaves the links and the queue.
struct Step {
    std::size_t from;
    std::size_t to;
    int contrast;
    std::size_t previous;
    std::size_t next;
};

// Steps linked in position order and kept in a queue by contrast, equal
// contrasts in the order they were made.
class StepChain {
public:
    explicit StepChain(const Waveform<unsigned char>& v) : v_(v) {}

    std::size_t add(std::size_t from, std::size_t to, std::size_t previous, std::size_t next) {
        const std::size_t id = steps_.size();
        const int contrast = std::abs(int{v_[from]} - int{v_[to]});
        steps_.push_back({from, to, contrast, previous, next});
        queue_.insert({contrast, id});
        if (previous != kNone)
            steps_[previous].next = id;
        else
            first_ = id;
        if (next != kNone)
            steps_[next].previous = id;
        return id;
    }

    std::size_t count() const { return queue_.size(); }

    // Takes two steps off the count and keeps the extrema alternating. For the levels 200, 50, 90,
    // 80, 210 the weakest step is 90 to 80; it merges with both neighbours into 50 to 210. At
    // either end of the chain the weakest step goes together with its one neighbour.
    void pruneWeakest() {
        const std::size_t weakest = std::get<1>(*queue_.begin());
        const Step step = steps_[weakest];
        if (step.previous == kNone) {
            remove(step.next);
            remove(weakest);
        } else if (step.next == kNone) {
            remove(step.previous);
            remove(weakest);
        } else {
            // Copies are needed here: remove() rewrites the neighbours' links, and add() may move
            // the steps in memory.
            const Step before = steps_[step.previous];
            const Step after = steps_[step.next];
            remove(step.previous);
            remove(weakest);
            remove(step.next);
            add(before.from, after.to, before.previous, after.next);
        }
    }

    std::set<std::size_t> positions() const {
        std::set<std::size_t> positions;
        for (std::size_t id = first_; id != kNone; id = steps_[id].next) {
            positions.insert(steps_[id].from);
            positions.insert(steps_[id].to);
        }
        return positions;
    }

private:
    void remove(std::size_t id) {
        if (id == kNone)
            return;
        const Step& step = steps_[id];
        queue_.erase({step.contrast, id});
        if (step.previous != kNone)
            steps_[step.previous].next = step.next;
        else
            first_ = step.next;
        if (step.next != kNone)
            steps_[step.next].previous = step.previous;
    }

    const Waveform<unsigned char>& v_;
    std::vector<Step> steps_;
    std::set<std::tuple<int, std::size_t>> queue_;
    std::size_t first_ = kNone;
};

} // namespace

std::vector<std::size_t> BcBinarizeWaveformBarCountAware::extremumChain(const Waveform<unsigned char>& v) const {
    const std::size_t n = v.size();
    std::vector<std::size_t> chain{0};
    bool lookingForMinimum = startsWhite();
    int plateauBefore = v[0];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const int here = v[i];
        const int after = v[i + 1];
        const bool found = lookingForMinimum ? here < plateauBefore && here < after
                                             : plateauBefore < here && after < here;
        if (found) {
            chain.push_back(i);
            lookingForMinimum = !lookingForMinimum;
        }
        // On a plateau the value before it is kept, so 90, 40, 40, 70 yields one minimum, at the
        // second 40.
        if (here != after)
            plateauBefore = here;
    }
    // An even number of extrema would end on the opposite kind, so the last sample closes the
    // chain.
    if (chain.size() % 2 == 0)
        chain.push_back(n - 1);
    return chain;
}

std::vector<std::size_t> BcBinarizeWaveformBarCountAware::strongestExtrema(const Waveform<unsigned char>& v,
                                                                           const std::vector<std::size_t>& chain) const {
    StepChain steps(v);
    std::size_t last = kNone;
    for (std::size_t k = 0; k + 1 < chain.size(); ++k)
        last = steps.add(chain[k], chain[k + 1], last, kNone);
    while (steps.count() > 2 * barCount_)
        steps.pruneWeakest();
    const std::set<std::size_t> positions = steps.positions();
    return {positions.begin(), positions.end()};
}

bool BcBinarizeWaveformBarCountAware::binarize(const Waveform<unsigned char>& v, BcBinarizedWaveform& out) {
    const std::size_t n = v.size();
    if (n < 3)
        return false;
    const std::vector<std::size_t> x = strongestExtrema(v, extremumChain(v));
    // Pruning cannot add extrema, so a profile with too few of them is refused before out is
    // touched.
    if (x.size() != 2 * barCount_ + 1)
        return false;

    const bool s = startsWhite();
    const auto width = [](std::size_t w) { return static_cast<uint16_t>(w); };
    out = BcBinarizedWaveform();
    out.appendRun(width(x[0]), s);
    for (std::size_t k = 0; k + 2 < x.size(); k += 2) {
        // In a piece that starts light, b is the first sample at or below the halfway level: 200,
        // 150, 110, 40 has the level 120, giving two light samples and one dark before the
        // minimum.
        const float fallMid = (static_cast<float>(v[x[k]]) + static_cast<float>(v[x[k + 1]])) / 2.0f;
        std::size_t b = x[k];
        if (!(static_cast<float>(v[b]) <= fallMid)) {
            b = x[k] + 1;
            while (b < x[k + 1] && !(static_cast<float>(v[b]) <= fallMid))
                ++b;
        }
        out.appendRun(width(b - x[k]), s);
        out.appendRun(width(x[k + 1] - b), !s);

        // The rise is searched backwards from the next maximum. The light run starts at j itself,
        // and the lower bound stops j just after the minimum.
        const float riseMid = (static_cast<float>(v[x[k + 1]]) + static_cast<float>(v[x[k + 2]])) / 2.0f;
        std::size_t j = x[k + 2] - 1;
        while (j > x[k + 1] + 1 && static_cast<float>(v[j]) > riseMid)
            --j;
        out.appendRun(width(j - x[k + 1]), !s);
        out.appendRun(width(x[k + 2] - j), s);
    }
    // With this last run the widths add up to n.
    out.appendRun(width(n - x.back()), s);
    return true;
}
