#pragma once

#include "base/KbIImage.h"
#include "base/KbImageDescription.h"
#include "base/KbIntrusiveCountedBase.h"

#include <memory>
#include <utility>

// The object behind an image handle: a loaded image and its public description.
class KvImageInternal : public KbIntrusiveCountedBase<KvImageInternal> {
public:
    KvImageInternal(std::shared_ptr<KbIImage> image, KbCountedRef<KbImageDescription> description)
        : image_(std::move(image)), description_(std::move(description)) {}

    const KbIImage& image() const { return *image_; }
    KbImageDescription& description() const { return *description_; }

private:
    std::shared_ptr<KbIImage> image_;
    KbCountedRef<KbImageDescription> description_;
};
