#pragma once

#include "base/KbAngle.h"
#include "base/KbVector2.h"

// A straight line: its direction and one point on it.
template <typename T>
struct KbLine {
    KbAngle angle;
    KbVector2<T> point;
};
