#pragma once

#include "base/KbIImage.h"
#include "base/KbVector2.h"

// The grey picture a binarized matrix was made from: matrix point p (bit (x, y) covering
// [x, x + 1) x [y, y + 1)) lies at picture point p * scale + origin, in pixel edges.
struct BcGrayView {
    const KbIImage* image = nullptr;
    KbVector2<float> origin{};
    float scale = 1;

    KbVector2<float> pictureOf(KbVector2<float> matrixPoint) const { return matrixPoint * scale + origin; }
    // Whether there is a picture with at least one pixel to read.
    bool hasPicture() const { return image != nullptr && image->width() >= 1 && image->height() >= 1; }
};

// The grey between the pixels around a picture point given in pixel edges (pixel (x, y)
// covers [x, x + 1) x [y, y + 1)), interpolated bilinearly between their centres; -1 where
// the point lies outside the pixel centres' span.
float bcGrayAt(const KbIImage& image, KbVector2<float> point);
