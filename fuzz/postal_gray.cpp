// Grey patches of any content through the 4-state postal finder, and through the grey
// postal reader at a code location of any shape and at each location the finder gives:
// a patch must read or be refused, never read outside the image.
#include "support/FuzzInput.h"

#include "base/KbImageGray8U.h"
#include "base/KbRectangle.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcSymbology.h"
#include "localization/BcFourStateCodeFinder.h"
#include "readers/multiline/BcSharpRM4SCCReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kMaxSide = 200;
// Corners may lie this far outside the patch.
constexpr int kReach = 40;

int coordinate(FuzzInput& input, int side) { return int(input.upTo(uint32_t(side + 2 * kReach))) - kReach; }

// Made once: its default settings of every symbology took a sixteenth of an input's time.
const BcActiveSymbologyManager& postalSymbologies() {
    static const BcActiveSymbologyManager manager = [] {
        BcActiveSymbologyManager made;
        made.setSymbologyEnabled(BcSymbology::rm4scc, true);
        made.setSymbologyEnabled(BcSymbology::kix, true);
        return made;
    }();
    return manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int width = 1 + int(input.upTo(kMaxSide - 1));
    const int height = 1 + int(input.upTo(kMaxSide - 1));
    std::vector<KbVector2<int>> corners;
    for (int i = 0; i < 4; ++i) {
        const int x = coordinate(input, width);
        corners.push_back({x, coordinate(input, height)});
    }
    // Pixels past the input's end stay black.
    std::vector<uint8_t> pixels = input.bytes(size_t(width) * size_t(height));
    pixels.resize(size_t(width) * size_t(height));
    const KbImageGray8U image(pixels.data(), width, height, false);

    BcSharpRM4SCCReader reader(postalSymbologies());
    BcBarcodeLocation location(corners);
    location.setKind(BcBarcodeLocation::kKind1d);
    reader.readGray(image, location);
    for (const auto& found : bcFindFourStateCodes(image, KbRectangle<int>{0, 0, width, height}))
        reader.readGray(image, *found);
    return 0;
}
