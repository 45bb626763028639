#pragma once

#include "gpu/KbGlFilterDrawingQuad.h"

// The gradient of every pixel of a gray texture (gray in red), from central
// differences with edges repeated, as one RGBA texel: red the orientation modulo
// a half turn (0..255 for 0..pi), green the magnitude (0..255, saturated), blue
// 255 when the direction atan2(vertical, horizontal), rows growing downwards, lies
// in (-pi, 0] so that it is red * pi / 255 - pi, else 0; alpha 255. A texel
// without gradient is all 0 but alpha.
class KbComputeGradientAnglesGl final : public KbGlFilterDrawingQuad {
public:
    explicit KbComputeGradientAnglesGl(std::shared_ptr<KbOpenGlesContext> context)
        : KbGlFilterDrawingQuad(std::move(context)) {}

private:
    KbGlTextureFormat outputFormat(const KbIGLInputImage&) const override { return {}; }
    std::shared_ptr<KbShader> buildProgram() override;
};
