#pragma once

#include "imaging/KbIDraw.h"

// Points of a circular arc, one per 400th of a full turn, from the start angle
// up to the end angle (radians); the points outside the image are skipped.
class KbDrawCircle : public KbIDraw {
public:
    struct Arc {
        int centerX = 0;
        int centerY = 0;
        int radius = 0;
        float startAngle = 0.0f;
        float endAngle = 0.0f;
    };

    KbDrawCircle(KbIImage* image, const Arc& arc) : KbIDraw(image), arc_(arc) {}

    bool run() override;

private:
    static constexpr int kStepsPerTurn = 400;

    Arc arc_;
};
