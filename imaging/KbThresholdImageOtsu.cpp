/*
 * Picks a global threshold from the gray histogram and writes a black and white image with it.
 * computeThreshold() turns the histogram into running class weights and means and scores every
 * split from them; run() validates both images first, then compares each intensity with that one
 * threshold.
 */
#include "imaging/KbThresholdImageOtsu.h"

#include "imaging/KbGrayHistogram.h"
#include "base/KbGrayPixels.h"

#include <array>
#include <cstdint>

float KbThresholdImageOtsu::computeThreshold(const KbIImage& image) {
    const std::array<int64_t, 256> counts = kbGrayHistogram(image);
    // Widened before multiplying, so that large dimensions do not overflow int.
    const float total = static_cast<float>(int64_t{image.width()} * image.height());
    if (total == 0)
        return 0.0f;
    std::array<float, 256> omega{};
    std::array<float, 256> mu{};
    float omegaSum = 0.0f;
    float muSum = 0.0f;
    for (size_t k = 0; k < 256; ++k) {
        const float p = static_cast<float>(counts[k]) / total;
        omegaSum += p;
        muSum += static_cast<float>(k) * p;
        omega[k] = omegaSum;
        mu[k] = muSum;
    }
    const float muTotal = mu[255];
    int threshold = 0;
    float best = 0.0f;
    for (size_t k = 0; k < 256; ++k) {
        // With one class empty the divisor below would be zero.
        if (!(omega[k] > 0.0f && omega[k] < 1.0f))
            continue;
        const double between = omega[k] * muTotal - mu[k];
        const auto sigma = static_cast<float>(between * between / ((1.0 - omega[k]) * omega[k]));
        // Strict, so the first of equal maxima stays: with half the pixels at 10 and half at 20,
        // splits 10 to 19 all score 2.5 * 2.5 / 0.25 = 25 and 10 is kept, which turns the 20s
        // white.
        if (sigma > best) {
            best = sigma;
            threshold = static_cast<int>(k);
        }
    }
    return static_cast<float>(threshold);
}

bool KbThresholdImageOtsu::hasValidInput() const {
    return source_ != nullptr && destination_ != nullptr && source_->width() == destination_->width() &&
           source_->height() == destination_->height() && source_->bytesPerChannel() == 1 &&
           kbIsPlainGray(*destination_);
}

bool KbThresholdImageOtsu::run() {
    if (!hasValidInput())
        return false;
    const int threshold = static_cast<int>(computeThreshold(*source_));
    const KbGrayPixels in(*source_);
    for (int y = 0; y < source_->height(); ++y) {
        unsigned char* out = kbGrayRow(*destination_, y);
        for (int x = 0; x < source_->width(); ++x)
            out[x] = in(x, y) > threshold ? 255 : 0;
    }
    return true;
}
