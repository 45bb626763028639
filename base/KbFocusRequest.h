#pragma once

#include "base/KbRectangle.h"
#include "base/KbVector2.h"

#include <cstdint>

// What the camera's autofocus should do next. Areas are relative to the frame.
struct KbFocusRequest {
    enum Action : int32_t { None = 0, FocusOnArea = 1, Continuous = 2 };
    // Focus range codes; the C interface reports them as the bits 1, 2 and 4.
    enum Range : int32_t { Near = 0, Far = 1, Unrestricted = 2 };

    int32_t kind = 16;
    int32_t action = None;
    int32_t focusRange = Unrestricted;
    KbRectangle<float> area;

    // Focus once on the quarter-sized square centred on the point; its corner is
    // kept inside the frame, the square may reach past the right or bottom edge.
    static KbFocusRequest focusAtPoint(int32_t range, KbVector2<float> point);
    static KbFocusRequest focusOnArea(int32_t range, KbRectangle<float> area);
    static KbFocusRequest none();
    static KbFocusRequest continuous(int32_t range);
};
