#pragma once

#include "base/KbVector2.h"
#include "readers/multiline/BcPostalBars.h"

#include <array>
#include <optional>
#include <vector>

class BcBarcodeLocation;
class KbIImage;

// The bars of a 4-state postal code whose bar pitch is two or three pixels: so fine
// that blur leaves a grey band, not bars, to a binarization. Every bar crosses the
// tracker band, so along the band the bars form a regular comb whose pitch and phase
// the grey image still shows at any turn; from them follow the centre of every bar and
// how much ink lies there above and below the band.

// How dark the ascender and descender zones are at one bar's centre, in grey levels
// times a weight: comparable between the bars of one code only.
struct BcPostalGrayBar {
    float ascender = 0.0f;
    float descender = 0.0f;
};

struct BcPostalGrayBars {
    // In the location's reading direction.
    std::vector<BcPostalGrayBar> bars;
    // Image corners around the bars, going round as a location's do.
    std::array<KbVector2<int>, 4> corners{};
};

// The bars near the location, one reading for each line the tracker band may follow, the
// likeliest first; none without a comb of fine bars there, whole within the region looked
// at, or for a location too large to hold a code of fine bars.
std::vector<BcPostalGrayBars> bcMeasurePostalGrayBars(const KbIImage& image, const BcBarcodeLocation& location);

// States by the code's own rule: of the four bars of each character exactly two are
// ascenders and two descenders, so the two darkest of each zone are taken. Characters
// start at bar `first`; the bars outside them (start and stop bars) are set by a
// threshold between the two kinds. Empty when a character or an outer bar is not told
// apart clearly enough from its other kind to trust.
std::vector<BcBarState> bcClassifyByCharacterRule(const std::vector<BcPostalGrayBar>& bars, size_t first);
