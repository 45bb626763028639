#pragma once

#include "gpu/KbFramebufferHog.h"
#include "gpu/KbGlFilterDrawingQuad.h"

#include <cstdint>
#include <memory>

// The next coarser HOG grid on the GPU: each output cell merges factor x factor
// cells of the input grid (fewer at the right and bottom ends), its bins the
// magnitude-weighted mean of theirs and its magnitude the mean of theirs.
class KbAggregateHogGl final : private KbGlFilterDrawingQuad {
public:
    KbAggregateHogGl(std::shared_ptr<KbOpenGlesContext> context, uint64_t factor)
        : KbGlFilterDrawingQuad(std::move(context)), factor_(factor) {}

    std::shared_ptr<KbFramebufferHog> aggregate(const KbFramebufferHog& input);

    uint64_t factor() const { return factor_; }

private:
    std::pair<int, int> outputSize(const KbIGLInputImage&) const override;
    KbGlTextureFormat outputFormat(const KbIGLInputImage&) const override { return {}; }
    std::shared_ptr<KbShader> buildProgram() override;
    void lookUpUniforms() override;
    bool setUniforms(std::pair<int, int> outputSize, const KbGlTextureFormat& outputFormat) override;

    std::string aggregationCode() const;

    uint64_t factor_;
    uint64_t binCount_ = 0;
    uint64_t texelsPerCell_ = 0;
    uint64_t cellsPerRow_ = 0;
    uint64_t cellRows_ = 0;
    GLint outPixelSizeLocation_ = -1;
    bool uniformsPending_ = false;
};
