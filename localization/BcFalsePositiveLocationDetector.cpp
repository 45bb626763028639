#include "localization/BcFalsePositiveLocationDetector.h"

#include "engine/BcBarcodeLocation.h"
#include "imaging/KbDetectEdgesCanny.h"
#include "imaging/KbHoughTransform.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
// More lines than this at the bars' angle make a code.
constexpr uint64_t kMinLines = 6;

}  // namespace

bool BcFalsePositiveLocationDetector::run() {
    isCode_ = true;
    const float height = static_cast<float>(location_->getHeight());
    float normal = kPi - location_->getAngle().radians();
    while (normal < 0.0f)
        normal += kPi;
    while (normal > kPi)
        normal -= kPi;
    edgeImage_ = std::make_shared<KbImageGray8U>(image_->width(), image_->height());
    if (!KbDetectEdgesCanny(image_, edgeImage_.get()).run())
        return false;
    KbHoughTransform hough(edgeImage_.get());
    const float window = kPi / static_cast<float>(angleDivisor_);
    hough.angleBins = 5;
    hough.angleMin = normal - window / 2.0f;
    hough.angleMax = normal + window;
    hough.voteThreshold = static_cast<int32_t>(height * voteFraction_);
    // Asking for no more lines than the test needs to exceed would reject every code.
    hough.maxLines = kMinLines;
    if (!hough.run())
        return false;
    isCode_ = hough.lines().size() >= kMinLines;
    return true;
}
