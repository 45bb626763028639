#pragma once

#include "base/KbQuadrilateral.h"
#include "base/KbVector2.h"

#include <optional>
#include <span>

// The narrowest rectangle around the points that has one side on an edge of
// their convex hull; empty when no hull exists (fewer than two points).
std::optional<KbQuadrilateral<float>> kbMinimumWidthRectangle(std::span<const KbVector2<float>> points);
