#pragma once

#include "readers/sharp1d/BcSharp1dFrameContext.h"

#include <cstdint>

class BcISymbologyDescription;
class KbIImage;

// A scanline that crosses a code at a slant may enter or leave it through the
// long side, where the bars end: the light field beyond their ends then passes
// for a quiet zone, and a part of the code for a whole, shorter one. This test
// looks at the margins in the image along the code's own reading direction,
// across its bars, measured from the bar edges: a cut-off part shows the bars
// that come before or after it there. It judges only the stretch that the
// scanline itself saw light, up to the symbology's quiet zone.
//
// `startRun` and `endRun` are a reading's first run and the run after its end
// pattern on the record's runs. True when both margins are light, and when the
// image cannot tell (no clear bar direction or contrast, as on a code that
// only a colour plane shows).
bool quietZonesLieAcrossBars(const KbIImage& image, const BcSharp1dScanlineRecord& record,
                             int32_t startRun, int32_t endRun, const BcISymbologyDescription& description);
