#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"
#include "gpu/KbComputeTextureSwizzlingGl.h"
#include "gpu/KbGlReadonlyImage.h"

#include <memory>

// Puts an 8-bit gray image on the GPU: its bytes go up unchanged, four to an RGBA
// texel, and a swizzling filter unpacks them there into one texel per pixel.
// Widths that are a multiple of 4 upload W/4 x H texels; other widths W x H/4,
// which leaves the last H mod 4 rows out.
class KbUploadGrayGl : public KbIAlgorithm {
public:
    // Creates the texture at once: the context must be current.
    explicit KbUploadGrayGl(std::shared_ptr<KbOpenGlesContext> context);

    // Borrowed; gray, with its stride equal to its width.
    void setInput(const KbIImage* image) { input_ = image; }

    bool hasValidInput() const override { return true; }
    bool hasValidParameters() const override { return true; }
    // Aborts on an input that is not tightly packed gray. Always true: a filter
    // that cannot render leaves the output empty.
    bool run() override;

    // The unpacked image of the last run.
    const std::shared_ptr<KbFramebuffer>& output() const { return output_; }

private:
    std::shared_ptr<KbOpenGlesContext> context_;
    std::unique_ptr<KbComputeTextureSwizzlingGl> swizzling_;
    std::unique_ptr<KbComputeTextureSwizzlingUniversalGl> universalSwizzling_;
    std::unique_ptr<KbGlReadonlyImage> texture_;
    const KbIImage* input_ = nullptr;
    std::shared_ptr<KbFramebuffer> output_;
};
