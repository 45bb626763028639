#pragma once

#include "gpu/KbGlFilterDrawingQuad.h"

// Unpacks a gray image uploaded four pixels to an RGBA texel, row by row (the
// image width a multiple of 4): a W/4 x H texture becomes W x H texels, each
// holding its pixel's gray level in red, green and blue.
class KbComputeTextureSwizzlingGl final : public KbGlFilterDrawingQuad {
public:
    explicit KbComputeTextureSwizzlingGl(std::shared_ptr<KbOpenGlesContext> context)
        : KbGlFilterDrawingQuad(std::move(context)) {}

private:
    std::pair<int, int> outputSize(const KbIGLInputImage& input) const override;
    KbGlTextureFormat outputFormat(const KbIGLInputImage&) const override { return {}; }
    std::shared_ptr<KbShader> buildProgram() override;
    void lookUpUniforms() override { outPixelSizeLocation_ = uniformLocation("out_pixel_size"); }
    bool setUniforms(std::pair<int, int> outputSize, const KbGlTextureFormat& outputFormat) override;

    GLint outPixelSizeLocation_ = -1;
};

// Unpacks a gray image of any width uploaded as one run of bytes, four to an
// RGBA texel: a W x H/4 texture, each row holding four image rows, becomes
// W x 4 (H/4) texels like those of KbComputeTextureSwizzlingGl.
class KbComputeTextureSwizzlingUniversalGl final : public KbGlFilterDrawingQuad {
public:
    explicit KbComputeTextureSwizzlingUniversalGl(std::shared_ptr<KbOpenGlesContext> context)
        : KbGlFilterDrawingQuad(std::move(context)) {}

private:
    std::pair<int, int> outputSize(const KbIGLInputImage& input) const override;
    KbGlTextureFormat outputFormat(const KbIGLInputImage&) const override { return {}; }
    std::shared_ptr<KbShader> buildProgram() override;
    void lookUpUniforms() override;
    bool setUniforms(std::pair<int, int> outputSize, const KbGlTextureFormat& outputFormat) override;

    GLint outPixelSizeLocation_ = -1;
    GLint imageWidthLocation_ = -1;
};
