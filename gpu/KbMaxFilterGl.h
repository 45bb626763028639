#pragma once

#include "gpu/KbGlFilterDrawingQuad.h"

// Halves a gradient-angle texture (KbComputeGradientAnglesGl) in each direction,
// keeping of every 2 x 2 block the texel of the largest magnitude (green), the
// first in row order among equals. Its own apply renders twice, to a quarter of
// the input's width and height.
class KbMaxFilterGl final : public KbGlFilterDrawingQuad {
public:
    explicit KbMaxFilterGl(std::shared_ptr<KbOpenGlesContext> context) : KbGlFilterDrawingQuad(std::move(context)) {}

    // Both passes, or the empty first result. Each pass has its own size, so the
    // second renders into a new framebuffer while the first result is held.
    std::shared_ptr<KbFramebuffer> apply(KbIGLInputImage& input);
    // A single pass.
    std::shared_ptr<KbFramebuffer> applyOnce(KbIGLInputImage& input) { return KbGlFilter::apply(input); }

private:
    std::pair<int, int> outputSize(const KbIGLInputImage& input) const override;
    std::shared_ptr<KbShader> buildProgram() override;
};
