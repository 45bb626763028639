#include "imaging/KbDrawCircle.h"

#include "base/KbPixelMath.h"

#include <cmath>
#include <cstdint>
#include <numbers>

bool KbDrawCircle::run() {
    if (!hasValidInput())
        return false;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(kStepsPerTurn);
    const auto radius = static_cast<float>(arc_.radius);
    // The angle grows by repeated addition; an angle so large that a step no
    // longer changes it ends the arc instead of looping forever.
    for (float angle = arc_.startAngle; angle <= arc_.endAngle; ) {
        const int64_t x = int64_t{arc_.centerX} + kbRoundToInt(std::cos(angle) * radius);
        const int64_t y = int64_t{arc_.centerY} + kbRoundToInt(std::sin(angle) * radius);
        if (contains(x, y))
            plot(x, y);
        const float next = angle + step;
        if (next == angle)
            break;
        angle = next;
    }
    return true;
}
