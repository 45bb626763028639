#pragma once

#include "base/KbPolygon.h"
#include "base/KbVector2.h"
#include "engine/BcSymbology.h"
#include "readers/sharp1d/BcSharp1dFrameContext.h"
#include "readers/sharp1d/KbPolygonExpandable.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class BcBarcodeLocation;

// A representative start and end of the observations of symbology S with the
// given values (primary records only when asked): among the observations that
// read in the majority direction (the first one's on a tie), the start nearest to
// their mean start and the end nearest to their mean end. False when none match.
bool fallbackEndPoints(const std::list<BcSharp1dSegmentObservation>& observations, BcSymbology symbology,
                       const std::vector<int32_t>& values, bool primaryOnly, KbVector2<int>& start,
                       KbVector2<int>& end);

struct BcSharp1dLocationFitOptions {
    // Fit the start and end sides to the code's edge points first.
    bool refinedLocationsEnabled = true;
    // The least height of a location rebuilt around its centre line.
    int32_t minimumLocationExtent = 6;
};

// The location of a decoded code refined from where its scanlines found its start
// and end: the sides fitted to those points, or else a band along the line between
// a representative start and end. None when no observation matches.
std::shared_ptr<BcBarcodeLocation> fitLocation(BcSymbology symbology, const BcBarcodeLocation& location,
                                               const std::vector<int32_t>& values,
                                               const std::list<BcSharp1dSegmentObservation>& segments,
                                               const std::list<BcSharp1dSegmentObservation>& failures,
                                               bool primaryOnly, const BcSharp1dLocationFitOptions& options);

// The intersection of two integer polygons, as float polygons.
std::vector<KbPolygonExpandable> intersectPolygons(const KbPolygon<int>& clip, const KbPolygon<int>& subject,
                                                   bool closed);

// Half the absolute shoelace sum.
float polygonArea(const KbPolygon<float>& polygon);
