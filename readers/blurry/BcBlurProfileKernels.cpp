#include "readers/blurry/BcBlurProfileKernels.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// Each integer family is built from one measured shape of it, stretched to the tap count.
constexpr int32_t genericBell14[] = {4, 32, 83, 140, 192, 231, 252, 252, 231, 192, 140, 83, 32, 4};
constexpr int32_t lowEndBell16[] = {3, 25, 66, 115, 164, 206, 236, 253, 253, 236, 206, 164, 115, 66, 25, 3};
constexpr int32_t cutBell15[] = {57, 84, 118, 156, 193, 225, 247, 255, 247, 225, 193, 156, 118, 84, 57};
constexpr int32_t cutBell9[] = {66, 118, 181, 234, 253, 234, 181, 118, 66};
constexpr int32_t flatTop14[] = {1, 18, 66, 153, 235, 253, 240, 241, 248, 246, 191, 94, 25, 3};

// A measured profile as it came from the camera, undershoot at the foot included.
constexpr float measured29[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, -0.000218f, -0.001721f, 0.001158f, 0.085364f, 0.247819f,
                                0.335195f, 0.247819f, 0.085364f, 0.001158f, -0.001721f, -0.000218f, 0, 0, 0, 0, 0, 0, 0,
                                0, 0};

struct Family {
    char letter;
    std::span<const int32_t> shape;
};

constexpr Family families[] = {
    {'G', genericBell14}, {'L', lowEndBell16}, {'B', cutBell15}, {'F', flatTop14},
};

// Integer shapes first, by family, then the measured profiles.
constexpr std::string_view kernelNames[] = {
    "G14", "G22", "G30", "G36", "G40", "G44",
    "L16", "L26", "L34",
    "B9", "B12", "B15", "B23", "B28",
    "F14", "F22", "F30", "F33", "F36", "F42", "F50",
    "M66to28", "M70to36", "M75to33", "M50to20", "M43to15", "M40to10", "M41to9", "M34to8", "M31to9", "M29to7",
    "M55to33", "M47to29", "M45to33", "M29to21", "M22to14", "M54to34", "M35to23", "M27to13", "M23to13", "M38to18",
};

// Resamples the shape to taps samples, centre on centre so that a symmetric shape stays
// symmetric, and scales it back to the shape's peak.
std::vector<int32_t> stretched(std::span<const int32_t> shape, int32_t taps) {
    if (static_cast<size_t>(taps) == shape.size())
        return {shape.begin(), shape.end()};
    const double ratio = static_cast<double>(shape.size()) / taps;
    const double last = static_cast<double>(shape.size() - 1);
    std::vector<double> values(static_cast<size_t>(taps));
    for (int32_t i = 0; i < taps; ++i) {
        const double x = std::clamp((i + 0.5) * ratio - 0.5, 0.0, last);
        const auto d = static_cast<size_t>(x);
        const double next = shape[std::min(d + 1, shape.size() - 1)];
        values[static_cast<size_t>(i)] = shape[d] + (next - shape[d]) * (x - static_cast<double>(d));
    }
    const double peak = *std::max_element(shape.begin(), shape.end());
    const double top = *std::max_element(values.begin(), values.end());
    std::vector<int32_t> kernel;
    for (const double value : values)
        kernel.push_back(static_cast<int32_t>(std::lround(value * peak / top)));
    return kernel;
}

// A measured profile of samples values: a bell of taps positive values in the middle, one
// small undershoot either side, zeros beyond, summing to 1. The width depends on both counts
// so that no two measured profiles give the same kernel.
std::vector<float> measuredProfile(int32_t samples, int32_t taps) {
    std::vector<float> profile(static_cast<size_t>(samples), 0.0f);
    const int32_t first = (samples - taps) / 2;
    const float sigma = static_cast<float>(taps) / 6.0f + static_cast<float>(samples) / 50.0f;
    const float centre = static_cast<float>(taps - 1) / 2.0f;
    for (int32_t i = 0; i < taps; ++i) {
        const float x = static_cast<float>(i) - centre;
        profile[static_cast<size_t>(first + i)] = std::exp(-x * x / (2 * sigma * sigma));
    }
    if (first > 0) {
        profile[static_cast<size_t>(first - 1)] = -0.0015f;
        profile[static_cast<size_t>(first + taps)] = -0.0015f;
    }
    float sum = 0;
    for (const float value : profile)
        sum += value;
    for (float& value : profile)
        value /= sum;
    return profile;
}

bool parseCount(std::string_view text, int32_t& count) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && count > 0;
}

}  // namespace

std::span<const std::string_view> blurProfileKernelNames() { return kernelNames; }

std::vector<int32_t> blurProfileKernel(std::string_view name) {
    if (std::find(std::begin(kernelNames), std::end(kernelNames), name) == std::end(kernelNames))
        return {};
    if (name == "B9")
        return {std::begin(cutBell9), std::end(cutBell9)};
    if (name == "M29to7")
        return normalizeBlurKernel(measured29, std::size(measured29));
    if (name.front() == 'M') {
        const size_t separator = name.find("to");
        int32_t samples = 0, taps = 0;
        parseCount(name.substr(1, separator - 1), samples);
        parseCount(name.substr(separator + 2), taps);
        const auto profile = measuredProfile(samples, taps);
        return normalizeBlurKernel(profile.data(), profile.size());
    }
    int32_t taps = 0;
    parseCount(name.substr(1), taps);
    for (const auto& family : families)
        if (family.letter == name.front())
            return stretched(family.shape, taps);
    return {};
}

std::vector<int32_t> normalizeBlurKernel(const float* samples, size_t count) {
    float positiveSum = 0;
    for (size_t i = 0; i < count; ++i)
        if (samples[i] > 0)
            positiveSum += samples[i];
    std::vector<int32_t> kernel;
    for (size_t i = 0; i < count; ++i)
        if (samples[i] > 0)
            kernel.push_back(static_cast<int32_t>(std::roundf((samples[i] * 524288.0f) / positiveSum)));
    return kernel;
}
