#pragma once

#include "gpu/KbGlFilterDrawingQuad.h"

// Copies its input texel for texel: the simplest filter, which shows the conventions
// every program follows.
class KbComputeIdentityGl final : public KbGlFilterDrawingQuad {
public:
    explicit KbComputeIdentityGl(std::shared_ptr<KbOpenGlesContext> context)
        : KbGlFilterDrawingQuad(std::move(context)) {}

private:
    std::shared_ptr<KbShader> buildProgram() override;
};
