/*
 * Uploads gray bytes as packed texels, then has one of two filters, chosen by the width, unpack
 * them.
 */
#include "gpu/KbUploadGrayGl.h"

#include <cstdlib>

KbUploadGrayGl::KbUploadGrayGl(std::shared_ptr<KbOpenGlesContext> context)
    : context_(std::move(context)), texture_(std::make_unique<KbGlReadonlyImage>()) {}

bool KbUploadGrayGl::run() {
    // The upload is given no stride, so padding between rows would be taken for pixels.
    if (input_ == nullptr || !input_->isGray() || input_->stride() != input_->width())
        std::abort();
    const int width = input_->width();
    const int height = input_->height();
    // An image of 640 x 480 uploads 160 x 480 texels; one of 642 x 480 uploads 642 x 120, where a
    // texel row holds the bytes of four image rows.
    const bool rowWise = width % 4 == 0;
    texture_->upload({}, rowWise ? width / 4 : width, rowWise ? height : height / 4, input_->data());
    if (rowWise) {
        // Each filter is created for the first image that needs it and kept for later runs.
        if (!swizzling_)
            swizzling_ = std::make_unique<KbComputeTextureSwizzlingGl>(context_);
        output_ = swizzling_->apply(*texture_);
    } else {
        if (!universalSwizzling_)
            universalSwizzling_ = std::make_unique<KbComputeTextureSwizzlingUniversalGl>(context_);
        output_ = universalSwizzling_->apply(*texture_);
    }
    return true;
}
