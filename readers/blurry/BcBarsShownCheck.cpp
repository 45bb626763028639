#include "readers/blurry/BcBarsShownCheck.h"

#include "engine/BcSymbology.h"
#include "readers/blurry/BcQuietZoneCheck.h"

namespace {

// A code's bars for a symbol count: fixed ones plus so many per symbol.
struct BarCount {
    BcSymbology symbology;
    int32_t fixedBars;
    int32_t barsPerSymbol;
};

// MSI Plessey: one bar in the start, four per digit, two in the stop (a woven mesh showed one
// dark run for eight of a fitted code's bars). Code 39: five in each of its symbolCount + 1
// characters, start and stop included (a hatched patch showed one for seven).
constexpr BarCount barCounts[] = {
    {BcSymbology::msiPlessey, 3, 4},
    {BcSymbology::code39, 5, 5},
};

constexpr int32_t shownPart = 5;

}  // namespace

bool showsEnoughBars(uint32_t symbology, const Waveform<unsigned char>& profile, int32_t start, int32_t end,
                     int32_t symbolCount) {
    for (const BarCount& count : barCounts)
        if (symbology == symbologyBit(count.symbology))
            return shownPart * darkRuns(profile, start, end) >= count.fixedBars + count.barsPerSymbol * symbolCount;
    return true;
}
