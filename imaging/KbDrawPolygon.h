#pragma once

#include "base/KbVector2.h"
#include "imaging/KbIDraw.h"

#include <utility>
#include <vector>

// The closed outline of a polygon: a segment from every vertex to the next
// and from the last back to the first.
class KbDrawPolygon : public KbIDraw {
public:
    KbDrawPolygon(KbIImage* image, std::vector<KbVector2<int>> vertices)
        : KbIDraw(image), vertices_(std::move(vertices)) {}

    bool run() override;

private:
    std::vector<KbVector2<int>> vertices_;
};
