#pragma once

#include "gpu/KbFramebufferHog.h"
#include "gpu/KbGlFilterDrawingQuad.h"

#include <cstdint>
#include <memory>

// The finest HOG cells on the GPU: every cell of cellSize x cellSize pixels of a
// gradient-angle texture (orientation fraction of a half turn in red, weight in
// green) becomes binCount orientation bins over [0, pi), bin k centred on k / binCount
// of a half turn, normalised to sum 1, and the cell's mean weight. A W x H input
// gives ceil(W / cellSize) x ceil(H / cellSize) cells; those at the right and
// bottom ends count only the pixels inside. The sampling is unrolled into the
// program, which is therefore made again whenever the input size changes.
class KbComputeHogGl final : private KbGlFilterDrawingQuad {
public:
    // Queries the largest texture side: the context must be current.
    KbComputeHogGl(std::shared_ptr<KbOpenGlesContext> context, uint64_t cellSize, uint64_t binCount);

    // The cells of the input, or a result without framebuffer when they cannot be
    // rendered (a grid wider or taller than the largest texture among them).
    std::shared_ptr<KbFramebufferHog> computeHog(KbIGLInputImage& input);

    uint64_t cellSize() const { return cellSize_; }

private:
    std::pair<int, int> outputSize(const KbIGLInputImage& input) const override;
    KbGlTextureFormat outputFormat(const KbIGLInputImage&) const override { return {}; }
    std::shared_ptr<KbShader> buildProgram() override;
    void lookUpUniforms() override;
    bool setUniforms(std::pair<int, int> outputSize, const KbGlTextureFormat& outputFormat) override;

    std::string samplingCode() const;

    int inputWidth_ = 0;
    int inputHeight_ = 0;
    uint64_t cellSize_;
    uint64_t binCount_;
    mutable uint64_t cellsPerRow_ = 0;
    mutable uint64_t cellRows_ = 0;
    GLint maxTextureSize_ = 0;
    GLint outPixelSizeLocation_ = -1;
    bool uniformsPending_ = false;
};
