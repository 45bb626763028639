#pragma once

#include "base/KbVector2.h"
#include "imaging/KbIDraw.h"

// A line segment one pixel thick: one pixel per step along the longer axis,
// the other coordinate rounded; the parts outside the image are skipped. A
// segment whose ends coincide draws nothing.
class KbDrawSegment : public KbIDraw {
public:
    KbDrawSegment(KbIImage* image, KbVector2<int> from, KbVector2<int> to) : KbIDraw(image), from_(from), to_(to) {}

    bool run() override;

private:
    KbVector2<int> from_;
    KbVector2<int> to_;
};
