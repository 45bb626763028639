/*
 * Limits each value on its own first, then shortens the sides that still reach past 1.
 */
#include "base/KbRectangle.h"

#include <algorithm>

KbRectangle<float> kbClampNormalizedRect(KbRectangle<float>& rect) {
    for (float* value : {&rect.x, &rect.y, &rect.width, &rect.height})
        *value = std::clamp(*value, 0.0f, 1.0f);
    // With x = 0.75, a width of 0.5 becomes 0.25.
    if (rect.x + rect.width > 1.0f)
        rect.width = 1.0f - rect.x;
    if (rect.y + rect.height > 1.0f)
        rect.height = 1.0f - rect.y;
    return rect;
}
