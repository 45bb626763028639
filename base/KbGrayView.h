#pragma once

#include "base/KbIImage.h"
#include "base/KbImageGray8U.h"

#include <optional>

// An 8-bit gray image over the image's own bytes, sharing its stride, when its
// pixels can be read as gray bytes (isGray: gray images, the luminance of
// planar and bi-planar frames, views of them); nothing otherwise, and the
// caller converts. Nothing is copied: the image must outlive the view.
std::optional<KbImageGray8U> kbGrayView(KbIImage& image);
