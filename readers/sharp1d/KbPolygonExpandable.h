#pragma once

#include "base/KbPolygon.h"

#include <utility>
#include <vector>

// A float polygon whose corner list is built up point by point, as polygon
// clipping returns it.
class KbPolygonExpandable : public KbPolygon<float> {
public:
    KbPolygonExpandable() = default;
    explicit KbPolygonExpandable(std::vector<KbVector2<float>> corners) : KbPolygon<float>(std::move(corners)) {}
};
