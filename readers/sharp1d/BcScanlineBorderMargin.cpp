#include "readers/sharp1d/BcScanlineBorderMargin.h"

#include "base/KbLightLevel.h"
#include "base/KbPixelMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

// The margin added, as a share of the scanline: wider than the quiet zone any
// symbology asks for, in modules, against the modules of its shortest code.
constexpr float kMarginShare = 0.25f;
constexpr int kMinimumMargin = 8;
unsigned char lightLevel(const Waveform<unsigned char>& samples) {
    std::array<std::size_t, 256> counts{};
    for (std::size_t i = 0; i < samples.size(); ++i)
        ++counts[samples[i]];
    return kbLightLevel(counts, samples.size());
}

bool outside(KbVector2<float> p, int width, int height) {
    // Half a pixel of slack: a line that only grazes the border runs along it, not out.
    return p.x < -0.5f || p.y < -0.5f || p.x > static_cast<float>(width) - 0.5f ||
           p.y > static_cast<float>(height) - 0.5f;
}

// Whether the line, followed two pixels on from `from` away from `to`, leaves the picture.
bool leavesImage(KbVector2<int> from, KbVector2<int> to, int width, int height) {
    const float dx = static_cast<float>(from.x - to.x);
    const float dy = static_cast<float>(from.y - to.y);
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f))
        return false;
    return outside({static_cast<float>(from.x) + 2.0f * dx / length, static_cast<float>(from.y) + 2.0f * dy / length},
                   width, height);
}

KbVector2<int> movedOn(KbVector2<int> from, KbVector2<int> to, int distance) {
    const float dx = static_cast<float>(from.x - to.x);
    const float dy = static_cast<float>(from.y - to.y);
    const float scale = static_cast<float>(distance) / std::sqrt(dx * dx + dy * dy);
    return {from.x + kbRoundToInt(dx * scale), from.y + kbRoundToInt(dy * scale)};
}

} // namespace

std::optional<BcScanline> extendBeyondImageBorder(const BcScanline& scanline, int imageWidth, int imageHeight) {
    const Waveform<unsigned char>& samples = scanline.samples();
    const auto count = static_cast<int>(samples.size());
    if (count < 2)
        return std::nullopt;
    const bool before = leavesImage(scanline.start(), scanline.end(), imageWidth, imageHeight);
    const bool after = leavesImage(scanline.end(), scanline.start(), imageWidth, imageHeight);
    if (!before && !after)
        return std::nullopt;
    // Samples taken beyond the border repeat its pixels; they become margin too.
    int first = 0;
    while (before && first < count && outside(scanline.pointAt(first), imageWidth, imageHeight))
        ++first;
    int last = count - 1;
    while (after && last > first && outside(scanline.pointAt(last), imageWidth, imageHeight))
        --last;
    const int margin = std::max(kMinimumMargin, static_cast<int>(kMarginShare * static_cast<float>(count)));
    const int added = before ? margin : 0;
    Waveform<unsigned char> extended(samples.size() + static_cast<std::size_t>(added + (after ? margin : 0)));
    std::fill(extended.begin(), extended.end(), lightLevel(samples));
    std::copy(samples.begin() + first, samples.begin() + last + 1, extended.begin() + added + first);
    const BcScanlineSegment segment{before ? movedOn(scanline.start(), scanline.end(), margin) : scanline.start(),
                                    after ? movedOn(scanline.end(), scanline.start(), margin) : scanline.end()};
    return BcScanline(segment, extended, scanline.inverted());
}
