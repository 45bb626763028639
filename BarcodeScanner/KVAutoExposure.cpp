/*
 * Computes the next ISO and exposure duration from the brightness of a camera frame. A frame's
 * luma plane is sampled on a coarse grid inside the metering area into a histogram, from which a
 * gain is derived and applied to the stored exposure. The new exposure is then split between ISO
 * and duration within the device's limits. The stored pair is the starting point for the next
 * frame, and one mutex guards it together with the settings and the cached grid.
 */
#include "BarcodeScanner/KVAutoExposure.h"

#include <algorithm>
#include <cmath>

using korvane::platform::Rect;

namespace {

constexpr float kPadISOCap = 300;
constexpr float kPhoneISOCap = 400;
constexpr float kLongestDuration = 0.06666667f;
// The duration kept while the ISO can still grow.
constexpr float kShortDuration = 0.0005f;
constexpr int kSampleStep = 3;

// Luma levels: too many samples above highlight darken the picture, too few bright ones near
// target brighten it.
struct Thresholds {
    int highlight;
    int target;
};
constexpr Thresholds kPrintThresholds{250, 235};
constexpr Thresholds kDisplayThresholds{176, 156};

// Clamps the edges and not the size, so x from -0.2 to 0.5 becomes 0 to 0.5. NaN is caught first
// because it would pass through the clamp and reach the conversion to pixel positions.
Rect clampedToUnitSquare(const Rect& area) {
    if (std::isnan(area.minX()) || std::isnan(area.minY()) || std::isnan(area.maxX()) || std::isnan(area.maxY()))
        return Rect{};
    const double x0 = std::clamp(area.minX(), 0.0, 1.0);
    const double y0 = std::clamp(area.minY(), 0.0, 1.0);
    const double x1 = std::clamp(area.maxX(), 0.0, 1.0);
    const double y1 = std::clamp(area.maxY(), 0.0, 1.0);
    return Rect{{x0, y0}, {x1 - x0, y1 - y0}};
}

} // namespace

KVAutoExposure::KVAutoExposure(const korvane::platform::CaptureDevice& device, bool pad) {
    const korvane::platform::CaptureFormat format = device.activeFormat();
    lowerISO_ = format.minISO;
    // The tighter of the device's limit and the cap wins: a phone format reaching ISO 1600 is held
    // at 400.
    upperISO_ = std::min(format.maxISO, pad ? kPadISOCap : kPhoneISOCap);
    lowerExposureDuration_ = static_cast<float>(format.minExposureDuration.seconds());
    upperExposureDuration_ = std::min(static_cast<float>(format.maxExposureDuration.seconds()), kLongestDuration);
    exposureDuration_ = static_cast<float>(device.exposureDuration().seconds());
    iso_ = device.iso();
    meteringArea_ = Rect{{0.35f, 0.2f}, {0.3f, 0.6f}};
}

float KVAutoExposure::ISO() const {
    std::lock_guard lock(mutex_);
    return iso_;
}

float KVAutoExposure::exposureDuration() const {
    std::lock_guard lock(mutex_);
    return exposureDuration_;
}

bool KVAutoExposure::optimizeForScanFromDisplay() const {
    std::lock_guard lock(mutex_);
    return optimizeForScanFromDisplay_;
}

void KVAutoExposure::setOptimizeForScanFromDisplay(bool optimize) {
    std::lock_guard lock(mutex_);
    optimizeForScanFromDisplay_ = optimize;
}

Rect KVAutoExposure::meteringArea() const {
    std::lock_guard lock(mutex_);
    return meteringArea_;
}

void KVAutoExposure::setMeteringArea(const Rect& area) {
    std::lock_guard lock(mutex_);
    meteringArea_ = clampedToUnitSquare(area);
    requiresIndicesUpdate_ = true;
}

bool KVAutoExposure::updateExposureAndISO(const korvane::platform::SampleBuffer& frame) {
    if (!frame.pixelBuffer)
        return false;
    korvane::platform::PixelBuffer& buffer = *frame.pixelBuffer;
    buffer.lockBaseAddress();
    const uint8_t* luma = buffer.planeAddress(0);
    if (!luma) {
        buffer.unlockBaseAddress();
        return false;
    }
    const uint32_t width = buffer.width();
    const uint32_t height = buffer.height();
    const size_t bytesPerRow = buffer.planeBytesPerRow(0);
    std::array<int32_t, 256> histogram{};
    {
        std::lock_guard lock(mutex_);
        // The grid is rebuilt only when the frame size or the metering area changes; other frames
        // reuse the offsets.
        if (width != lastImageWidth_ || height != lastImageHeight_ || requiresIndicesUpdate_) {
            requiresIndicesUpdate_ = false;
            lastImageWidth_ = width;
            lastImageHeight_ = height;
            indices_.clear();
            const auto x0 = static_cast<uint32_t>(meteringArea_.minX() * width);
            const auto x1 = static_cast<uint32_t>(meteringArea_.maxX() * width);
            const auto y0 = static_cast<uint32_t>(meteringArea_.minY() * height);
            const auto y1 = static_cast<uint32_t>(meteringArea_.maxY() * height);
            for (uint32_t y = y0; y < y1; y += kSampleStep)
                for (uint32_t x = x0; x < x1; x += kSampleStep)
                    indices_.push_back(static_cast<uint32_t>(x + y * bytesPerRow));
        }
        for (const uint32_t offset : indices_)
            ++histogram[luma[offset]];
    }
    // The plane is read only while the buffer is locked. The mutex has been released too, since
    // the calculation takes it again.
    buffer.unlockBaseAddress();
    return calculateExposureAndISOFromHistogram(histogram);
}

bool KVAutoExposure::calculateExposureAndISOFromHistogram(const std::array<int32_t, 256>& histogram) {
    std::lock_guard lock(mutex_);
    hist_ = histogram;
    std::array<int32_t, 256> cdf{};
    int32_t running = 0;
    for (size_t i = 0; i < cdf.size(); ++i)
        cdf[i] = running += hist_[i];
    const int32_t n = cdf[255];
    // No samples, for instance when the metering area was clamped to zero width: the ISO and
    // duration stay as they are.
    if (n == 0)
        return false;

    const Thresholds thresholds = optimizeForScanFromDisplay_ ? kDisplayThresholds : kPrintThresholds;
    const int32_t over = n - cdf[thresholds.highlight];
    // With 8000 samples, up to 10 may lie above the highlight level, and at least 160 should be
    // bright. If 810 lie above it, the gain is 1 - 800/8000 = 0.9.
    const int32_t a = n / 800;
    const int32_t b = n / 50;
    float gain = 1;
    if (over > a) {
        gain = 1 - static_cast<float>(over - a) / static_cast<float>(n);
    } else {
        int32_t bright = n - cdf[thresholds.target];
        int k = thresholds.target;
        if (bright < b) {
            // Raise the level below which all but 2 % of the samples lie to the target.
            while (bright < b && k > 1) {
                bright += hist_[k - 1];
                --k;
            }
            gain = static_cast<float>(thresholds.target) / static_cast<float>(k);
        }
    }
    // Limits one step to four times brighter or sixteen times darker.
    gain = std::max(std::min(gain, 4.0f), 0.0625f);

    // ISO times duration stands for the total exposure. At ISO 100, 0.01 s and gain 1 it is 1; the
    // short duration would need ISO 2000, so with a limit of 400 the result is ISO 400 and 0.0025
    // s.
    const float exposure = iso_ * exposureDuration_ * gain;
    float iso = lowerISO_;
    float duration = exposure / lowerISO_;
    if (exposure > kShortDuration * lowerISO_) {
        iso = exposure / kShortDuration;
        duration = kShortDuration;
    }
    if (upperISO_ < iso) {
        iso_ = upperISO_;
        exposureDuration_ = exposure / upperISO_;
    } else {
        iso_ = iso;
        exposureDuration_ = duration;
    }
    // Only the duration is clamped here and the ISO is not adjusted to make up for it, so at the
    // limits the picture can stay darker or brighter than wanted.
    if (exposureDuration_ > upperExposureDuration_)
        exposureDuration_ = upperExposureDuration_;
    else if (exposureDuration_ < lowerExposureDuration_)
        exposureDuration_ = lowerExposureDuration_;
    return true;
}
