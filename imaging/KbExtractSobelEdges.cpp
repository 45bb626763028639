/*
 * Marks strong edges by squaring Sobel sums of the gray levels and comparing them with a squared
 * threshold. The constructor reads the input's size and allocates both maps, so the input must
 * already exist then; run only fills them. An input less than three pixels wide or high leaves the
 * maps empty and the loops idle.
 */
#include "imaging/KbExtractSobelEdges.h"

#include "base/KbGrayPixels.h"

#include <algorithm>

KbExtractSobelEdges::KbExtractSobelEdges(const KbIImage* input, float relativeThreshold)
    : input_(input),
      verticalEdges_(std::make_shared<KbImageGray8U>(std::max(0, input->width() - 2), std::max(0, input->height() - 2))),
      horizontalEdges_(std::make_shared<KbImageGray8U>(verticalEdges_->width(), verticalEdges_->height())),
      threshold_(relativeThreshold * 8 * 255) {}

bool KbExtractSobelEdges::hasValidInput() const {
    return verticalEdges_->width() == horizontalEdges_->width() &&
           verticalEdges_->height() == horizontalEdges_->height();
}

bool KbExtractSobelEdges::run() {
    const KbGrayPixels in(*input_);
    // Comparing squares drops the sign, so both edge polarities count: a relative threshold of 0.1
    // gives about 204 and a limit of about 41616, which a sum of -255 passes with 65025.
    const float limit = threshold_ * threshold_;
    for (int y = 1; y < input_->height() - 1; ++y)
        for (int x = 1; x < input_->width() - 1; ++x) {
            const int v = in(x - 1, y - 1) + 2 * in(x, y - 1) + in(x + 1, y - 1) - in(x - 1, y + 1) -
                          2 * in(x, y + 1) - in(x + 1, y + 1);
            const int h = in(x - 1, y - 1) + 2 * in(x - 1, y) + in(x - 1, y + 1) - in(x + 1, y - 1) -
                          2 * in(x + 1, y) - in(x + 1, y + 1);
            horizontalEdges_->setPixel(x - 1, y - 1, limit < static_cast<float>(v * v) ? 1 : 0);
            verticalEdges_->setPixel(x - 1, y - 1, limit < static_cast<float>(h * h) ? 1 : 0);
        }
    return true;
}
