#include "localization/BcFalsePositiveLocationDetector.h"

#include "engine/BcBarcodeLocation.h"
#include "imaging/KbComputeGradients.h"
#include "imaging/KbHoughTransform.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
// More lines than this at the bars' angle make a code.
constexpr uint64_t kMinLines = 6;
// Forward differences above this are edge pixels.
constexpr uint8_t kEdgeStep = 40;

// Marks the pixels where the intensity steps by more than kEdgeStep to the next
// column or row.
bool detectEdges(const KbIImage& image, KbImageGray8U& edges) {
    KbImageGray8U vertical(image.width(), image.height());
    KbImageGray8U horizontal(image.width(), image.height());
    if (!KbComputeGradients(&image, &vertical, &horizontal).run())
        return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            edges.setPixel(x, y,
                           vertical.getPixel(x, y) > kEdgeStep || horizontal.getPixel(x, y) > kEdgeStep ? 255 : 0);
    return true;
}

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
    if (!detectEdges(*image_, *edgeImage_))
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
