/*
 * Converts a float segment into numbered steps of one pixel along its longer axis. The constructor
 * does the heavy work: it clips the line to the image, snaps the limits to whole pixels, swaps the
 * axes of steep lines and derives the step ranges. The queries then evaluate the stored line
 * equation, clamp the result and swap the axes back through xAt and yAt.
 */
#include "readers/twod/PixelLine.h"

#include "base/KbPixelMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zxing {

namespace {

// A dx or dy smaller than this is replaced by 1 where it could become a divisor.
constexpr float epsilon = 1.1920929e-7f;

// The parameter ranges of a segment clipped to a rectangle (Liang-Barsky): the
// clipped segment [t0, t1] and the infinite line's [enter, leave].
struct Clip {
    // Parameters run along the segment, 0 at its first end and 1 at its second; values outside
    // that range lie on its extension.
    float t0 = 0.0f;
    float t1 = 1.0f;
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    bool rejected = false;

    // One edge: the line runs parallel to it outside (reject), crosses it inwards
    // (entering) or outwards (leaving). distance is the start's signed distance
    // inside the edge; speed how fast the line moves inwards.
    void edge(float distance, float speed) {
        if (rejected)
            return;
        if (speed == 0.0f) {
            if (distance < 0.0f)
                rejected = true;
            return;
        }
        // The line meets the edge where distance + t * speed is 0. A line from x = -10 to 30 meets
        // the left edge at 10 / 40 = 0.25.
        const float t = -distance / speed;
        if (speed > 0.0f) {
            t0 = std::max(t0, t);
            enter = std::max(enter, t);
        } else {
            t1 = std::min(t1, t);
            leave = std::min(leave, t);
        }
    }
};

float clampTo(float value, int limit) {
    if (value < 0.0f)
        return 0.0f;
    if (value > float(limit))
        return float(limit);
    return value;
}

} // namespace

PixelLine::PixelLine(const BitMatrix& image, const Ref<ResultPoint>& from, const Ref<ResultPoint>& to)
    : PixelLine(image, KbVector2<float>{from->getX(), from->getY()}, KbVector2<float>{to->getX(), to->getY()}) {}

PixelLine::PixelLine(const BitMatrix& image, KbVector2<float> from, KbVector2<float> to)
    : image_(&image), first_(from), second_(to), majorLimit_(image.getWidth() - 1),
      minorLimit_(image.getHeight() - 1) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float right = float(image.getWidth() - 1);
    const float bottom = float(image.getHeight() - 1);

    Clip clip;
    clip.edge(from.x, dx);
    // The far edges take the negated speed, because moving right or down brings the line closer to
    // leaving.
    clip.edge(right - from.x, -dx);
    clip.edge(from.y, dy);
    clip.edge(bottom - from.y, -dy);
    // Reversed ranges mark the miss, and the enter > leave test at the end then empties the line.
    if (clip.rejected)
        clip = Clip{1.0f, 0.0f, 1.0f, 0.0f, true};
    // Equal ends give no direction, so no edge sets a bound and the infinities must go before the
    // arithmetic below.
    if (!std::isfinite(clip.enter))
        clip.enter = 0.0f;
    if (!std::isfinite(clip.leave))
        clip.leave = 1.0f;

    // Snap the parameters to whole pixels along the major axis.
    const float a = std::fabs(dx) < epsilon ? 1.0f : dx;
    const float b = std::fabs(dy) < epsilon ? 1.0f : dy;
    const bool xMajor = std::fabs(a) >= std::fabs(b);
    const float reference = xMajor ? from.x : from.y;
    const float delta = xMajor ? a : b;
    // For a start at 2.3 and delta 10, t = 0.25 lies at 4.8, rounds to pixel 5 and becomes 0.27.
    auto snap = [&](float t) { return (float(kbRoundToInt(reference + t * delta)) - reference) / delta; };
    clip.t0 = snap(clip.t0);
    clip.t1 = snap(clip.t1);
    clip.enter = snap(clip.enter);
    clip.leave = snap(clip.leave);

    // A single point gets one step inside the image, and reversed ranges, hence no steps, outside
    // it.
    if (from == to) {
        const bool outside = from.x < 0.0f || from.x > right || from.y < 0.0f || from.y > bottom;
        clip.t1 = clip.leave = 0.0f;
        clip.t0 = clip.enter = outside ? 1.0f : 0.0f;
    }

    steep_ = std::fabs(dy) > std::fabs(dx);
    // From here on x holds the major coordinate of both ends.
    if (steep_) {
        std::swap(first_.x, first_.y);
        std::swap(second_.x, second_.y);
        std::swap(majorLimit_, minorLimit_);
    }
    majorStart_ = first_.x;
    // The length is unsigned and direction_ carries the sign, so the step arithmetic is the same
    // both ways.
    length_ = std::fabs(second_.x - first_.x);
    minorDelta_ = second_.y - first_.y;
    minorStartTimesLength_ = first_.y * length_;
    direction_ = second_.x > first_.x ? 1 : -1;

    // A level line from x = -10 to 30 on an image 100 wide has t0 = 0.25 and so an offset of 10.
    // That leads to count_ 31 for columns 0 to 30, stepEnter_ 0 and stepLeave_ 100.
    startOffset_ = clip.t0 * length_;
    // Ends far outside the image round to the int range's limits, whose difference and
    // successor do not fit an int; a clipped segment never has more steps than the image
    // has pixels along its major axis.
    const int64_t steps =
        int64_t(kbRoundToInt(clip.t1 * length_ + majorStart_)) - kbRoundToInt(majorStart_ + startOffset_) + 1;
    count_ = int(std::clamp<int64_t>(steps, 0, int64_t(majorLimit_) + 1));
    // Counted from the clipped start, so a segment that begins inside the image has a stepEnter_
    // of 0 or less.
    stepEnter_ = kbRoundToInt(clip.enter * length_ - startOffset_);
    stepLeave_ = int(std::min<int64_t>(int64_t(kbRoundToInt(clip.leave * length_ - startOffset_)) + 1,
                                       std::numeric_limits<int>::max()));
    // Here only the extension of the segment crosses the image: there are no steps, but stepEnter_
    // and stepLeave_ keep their range. The next test handles a line that misses the image
    // altogether.
    if (clip.enter > 1.0f || clip.leave < 0.0f)
        count_ = 0;
    if (clip.enter > clip.leave) {
        majorStart_ = minorStartTimesLength_ = minorDelta_ = startOffset_ = 0.0f;
        direction_ = stepEnter_ = stepLeave_ = count_ = 0;
    }
}

float PixelLine::majorCoordinateAt(float t) const {
    return clampTo(majorStart_ + float(direction_) * (t + startOffset_), majorLimit_);
}

float PixelLine::minorCoordinateAt(float t) const {
    // Avoids dividing by a length near zero; such a short line keeps the minor coordinate of its
    // first end.
    if (length_ < 1.0f)
        return clampTo(first_.y, minorLimit_);
    return clampTo(((t + startOffset_) * minorDelta_ + minorStartTimesLength_) / length_, minorLimit_);
}

int PixelLine::getXAt(int n) const {
    return kbRoundToInt(xAt(float(n)));
}

int PixelLine::getYAt(int n) const {
    return kbRoundToInt(yAt(float(n)));
}

int PixelLine::clampedStep(int n) const {
    // Equal bounds mean the line has no range in the image. Otherwise a large n yields stepLeave_,
    // one past the end, and the coordinate clamp brings the major position back inside.
    if (stepEnter_ == stepLeave_)
        return 0;
    return std::min(std::max(n, stepEnter_), stepLeave_);
}

KbVector2<float> PixelLine::pointAt(float t) const {
    return {xAt(t), yAt(t)};
}

Waveform<unsigned char> PixelLine::toWaveform() const {
    Waveform<unsigned char> waveform(static_cast<size_t>(count_));
    for (int n = 0; n < count_; ++n)
        waveform[size_t(n)] = isBlackAt(n) ? 0 : 255;
    return waveform;
}

std::optional<KbVector2<float>> PixelLine::findFirstTransition(int n) const {
    if (count_ <= 0)
        return std::nullopt;
    if (n <= 0)
        return KbVector2<float>{float(getXAt(0)), float(getYAt(0))};
    bool previous = isBlackAt(0);
    int transitions = 0;
    for (int s = 0; s < count_; ++s) {
        if (isBlackAt(s) == previous)
            continue;
        // For black, black, white, white, black and n = 2, the changes fall on steps 2 and 4, so
        // the pixel of step 3 is returned. Step 0 cannot be a change, so s - 1 is not negative.
        previous = !previous;
        if (++transitions == n)
            return KbVector2<float>{float(getXAt(s - 1)), float(getYAt(s - 1))};
    }
    return std::nullopt;
}

} // namespace zxing
