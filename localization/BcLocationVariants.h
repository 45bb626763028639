#pragma once

#include "base/KbVector2.h"

#include <memory>
#include <vector>

class BcBarcodeLocation;

// count locations of the same size, centre and kind turned by angles spread
// evenly over [angle - maxAngle, angle + maxAngle] (radians); one gives a copy.
std::vector<std::shared_ptr<BcBarcodeLocation>> generateRotatedLocations(const BcBarcodeLocation& location, int count,
                                                                         float maxAngle);
// count locations whose length and height run evenly from the location's minus
// delta to plus delta; variants of 2 pixels or less are left out; one gives a copy.
std::vector<std::shared_ptr<BcBarcodeLocation>> generateShiftedLocations(const BcBarcodeLocation& location,
                                                                         KbVector2<int> delta, int count);
