#include "readers/blurry/BcQuietZoneCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Modules next to each end where the outer bar's blurred tail may still darken the margin.
constexpr float tailModules = 1.0f;
// Modules of margin looked at; the standards ask for seven or more.
constexpr float marginModules = 5.0f;
// A margin cut short by the profile's end must still show this many modules.
constexpr float minMarginModules = 3.0f;
constexpr float darkRank = 0.1f;
constexpr float lightRank = 0.9f;
// How close to the code's light level a margin must stay, as a share of the way from its dark
// level: a real quiet zone is as light as the code's spaces, while a regular texture's waves
// beside a window fitted over them, or a code's own bars beside a part of it, come within
// about three quarters.
constexpr float marginLightness = 0.85f;

unsigned char rankOf(const Waveform<unsigned char>& profile, int32_t start, int32_t end, float rank) {
    std::vector<unsigned char> values(profile.data() + start, profile.data() + end);
    const auto index = static_cast<size_t>(rank * static_cast<float>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

// The darkest sample of [first, last) within the profile; none when fewer than minimum remain.
bool darkestOf(const Waveform<unsigned char>& profile, int32_t first, int32_t last, int32_t minimum, int32_t& darkest) {
    first = std::max(first, 0);
    last = std::min(last, static_cast<int32_t>(profile.size()));
    if (last - first < minimum)
        return false;
    darkest = *std::min_element(profile.data() + first, profile.data() + last);
    return true;
}

// The level the given share of the way from the stretch's dark level to its light one.
float levelOf(const Waveform<unsigned char>& profile, int32_t start, int32_t end, float share) {
    const auto dark = static_cast<float>(rankOf(profile, start, end, darkRank));
    return dark + share * (static_cast<float>(rankOf(profile, start, end, lightRank)) - dark);
}

}  // namespace

bool hasQuietZones(const Waveform<unsigned char>& profile, int32_t start, int32_t end, float moduleSamples) {
    if (start < 0 || end > static_cast<int32_t>(profile.size()) || end - start < 2 || moduleSamples <= 0)
        return false;
    const float light = levelOf(profile, start, end, marginLightness);
    const auto tail = static_cast<int32_t>(std::lround(tailModules * moduleSamples));
    const auto margin = static_cast<int32_t>(std::lround(marginModules * moduleSamples));
    const auto minimum = std::max(1, static_cast<int32_t>(std::lround(minMarginModules * moduleSamples)));
    int32_t before = 0;
    int32_t after = 0;
    if (!darkestOf(profile, start - tail - margin, start - tail, minimum, before) ||
        !darkestOf(profile, end + tail, end + tail + margin, minimum, after))
        return false;
    return static_cast<float>(before) > light && static_cast<float>(after) > light;
}

int32_t darkRuns(const Waveform<unsigned char>& profile, int32_t start, int32_t end) {
    start = std::max(start, 0);
    end = std::min(end, static_cast<int32_t>(profile.size()));
    if (end - start < 2)
        return 0;
    const float halfway = levelOf(profile, start, end, 0.5f);
    int32_t runs = 0;
    bool dark = false;
    for (int32_t k = start; k < end; ++k) {
        const bool below = static_cast<float>(profile.data()[k]) < halfway;
        runs += below && !dark;
        dark = below;
    }
    return runs;
}
