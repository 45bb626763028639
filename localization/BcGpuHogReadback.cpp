/*
 * Turns bytes read back from the GPU into the float grids of the CPU code. Both functions size the
 * caller's buffer from the framebuffer, read the pixels into it in one call, then decode it front
 * to back into an output they resize to fit.
 */
#include "localization/BcGpuHogReadback.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kRadiansPerStep = 0.012319972f;  // pi / 255

}  // namespace

void readFramebufferBytes(std::vector<unsigned char>& bytes, const KbFramebuffer& framebuffer,
                          KbDescriptorGradient& gradients) {
    const auto width = static_cast<uint64_t>(framebuffer.width());
    const auto height = static_cast<uint64_t>(framebuffer.height());
    const auto texelBytes = static_cast<uint64_t>(framebuffer.format().bytesPerTexel());
    bytes.resize(width * height * texelBytes);
    framebuffer.readPixels(bytes.data());
    gradients.width = width;
    gradients.height = height;
    gradients.resize(width * height);
    const unsigned char* texel = bytes.data();
    for (uint64_t i = 0; i < width * height; ++i, texel += texelBytes) {
        // Red covers 0 to pi in 255 steps and a set blue shifts the angle down by pi: red 51 gives
        // 0.628, or -2.513 with blue set.
        const float angle = static_cast<float>(texel[0]) * kRadiansPerStep - (texel[2] != 0 ? kPi : 0.0f);
        gradients[i] = {angle, static_cast<float>(texel[1])};
    }
}

void unpackFramebufferHog(std::vector<unsigned char>& bytes, const KbFramebufferHog& hog, KbDescriptorHog& out) {
    const KbFramebuffer& framebuffer = *hog.framebuffer;
    bytes.resize(static_cast<size_t>(framebuffer.width()) * static_cast<size_t>(framebuffer.height()) *
                 static_cast<size_t>(framebuffer.format().bytesPerTexel()));
    framebuffer.readPixels(bytes.data());
    const uint64_t bins = hog.binCount;
    // The stride counts whole texels of 4 bytes, so any bytes after a cell's bins + 1 values are
    // skipped. The framebuffer format must have 4 bytes per texel to match.
    const uint64_t cellBytes = 4 * KbFramebufferHog::texelsPerCell(bins);
    out.resize(hog.cellsPerRow * hog.cellRows * (bins + 1));
    out.cellsX = hog.cellsPerRow;
    out.cellsY = hog.cellRows;
    out.cellLength = bins + 1;
    out.layout = KbHogLayout::Interleaved;
    out.cellSize = hog.cellSize;
    for (uint64_t c = 0; c < out.cellCount(); ++c) {
        const unsigned char* cell = bytes.data() + c * cellBytes;
        for (uint64_t k = 0; k < bins; ++k)
            out.value(c, k) = static_cast<float>(cell[k]) / 255.0f;
        out.value(c, bins) = static_cast<float>(cell[bins]);
    }
}
