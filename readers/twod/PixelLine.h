#pragma once

#include "base/KbVector2.h"
#include "base/Waveform.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/ResultPoint.h"

#include <optional>

namespace zxing {

// The digital line between two float points over a bit matrix: clipped to the
// image, one step per pixel along the major axis, both ends of the clipped segment
// included, steps running from the first end towards the second. Every coordinate
// query is clamped into the image, also for steps outside the segment. The matrix
// must outlive the line.
class PixelLine : public Counted {
public:
    PixelLine(const BitMatrix& image, KbVector2<float> from, KbVector2<float> to);
    PixelLine(const BitMatrix& image, const Ref<ResultPoint>& from, const Ref<ResultPoint>& to);

    // Steps of the clipped segment; 0 when it misses the image.
    int stepCount() const { return count_; }
    // The steps in which the infinite line through both ends lies inside the image;
    // stepLeave is one past the last.
    int stepEnter() const { return stepEnter_; }
    int stepLeave() const { return stepLeave_; }
    int direction() const { return direction_; }

    int getXAt(int n) const;
    int getYAt(int n) const;
    bool isBlackAt(int n) const { return image_->get(getXAt(n), getYAt(n)); }
    // The same at the step clamped into [stepEnter, stepLeave].
    int getXAtClamped(int n) const { return getXAt(clampedStep(n)); }
    int getYAtClamped(int n) const { return getYAt(clampedStep(n)); }
    bool isBlackAtClamped(int n) const { return isBlackAt(clampedStep(n)); }

    // Unrounded, clamped position at the float step t.
    KbVector2<float> pointAt(float t) const;
    float majorCoordinateAt(float t) const;
    float minorCoordinateAt(float t) const;

    // One sample per step: 0 where the bit is set (dark), 255 where it is clear.
    Waveform<unsigned char> toWaveform() const;
    // The pixel of the step just before the n-th change of colour; the first pixel for
    // n <= 0; nothing when the line has no steps or fewer changes.
    std::optional<KbVector2<float>> findFirstTransition(int n) const;

private:
    int clampedStep(int n) const;
    float xAt(float t) const { return steep_ ? minorCoordinateAt(t) : majorCoordinateAt(t); }
    float yAt(float t) const { return steep_ ? majorCoordinateAt(t) : minorCoordinateAt(t); }

    const BitMatrix* image_;
    // Major coordinate first: (x, y) for a flat line, (y, x) for a steep one.
    KbVector2<float> first_;
    KbVector2<float> second_;
    int majorLimit_ = 0;
    int minorLimit_ = 0;
    bool steep_ = false;
    float majorStart_ = 0;
    float minorStartTimesLength_ = 0;
    float length_ = 0;
    float minorDelta_ = 0;
    int direction_ = 1;
    int stepEnter_ = 0;
    int stepLeave_ = 0;
    float startOffset_ = 0;
    int count_ = 0;
};

} // namespace zxing
