#pragma once

#include "base/KbImageGray8U.h"
#include "base/KbVector2.h"

#include <vector>

// Successively smaller gray copies of a base image: each level is the one
// above it blurred and scaled by `scale`. The base image itself is not a level.
class KbImagePyramid {
public:
    // Reallocates the levels unless the arguments equal the stored ones. False
    // when a level would have a zero side (the levels made so far stay).
    bool configure(KbVector2<int> size, int levelCount, float scale);
    KbVector2<int> levelSize(KbVector2<int> size, int index) const;
    void buildLevel(const KbIImage& base, int index);
    bool build(const KbIImage& base);

    const std::vector<KbImageGray8U>& levels() const { return levels_; }
    int levelCount() const { return levelCount_; }
    float scale() const { return scale_; }
    int kernelSize() const { return kernelSize_; }
    float sigma() const { return sigma_; }

private:
    std::vector<KbImageGray8U> levels_;
    int levelCount_ = 0;
    float scale_ = 0.0f;
    int kernelSize_ = 0;
    int baseWidth_ = 0;
    int baseHeight_ = 0;
    float sigma_ = 0.0f;
};
