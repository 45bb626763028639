/*
 * Draws the viewfinder's line from one of two images, picked by whether the view is active. Each
 * state keeps a plain image and a tinted one: the resets load the plain pair, the colour setters
 * derive the tinted pair from it, and drawing reads the tinted pair alone. A change to a plain
 * image therefore shows only after its tinted partner is set again.
 */
#include "BarcodeScanner/KVLaserLine.h"

#include "BarcodeScanner/KVImageUtils.h"
#include "BarcodeScanner/KVViewUtils.h"
#include "platform/Canvas.h"

using korvane::platform::Color;
using korvane::platform::Image;
using korvane::platform::Rect;

namespace {

// Without a colour the image stays as it is.
std::shared_ptr<Image> tintedOrPlain(const std::shared_ptr<Image>& image, const std::optional<Color>& color) {
    // A null image comes back as null, which the drawing code takes as nothing to draw.
    if (!image || !color)
        return image;
    return KVImageUtils::tintedImage(*image, *color);
}

} // namespace

// The base resets first, so the tinted images end up as the plain resource images whatever the
// base did to them.
void KVLaserLine::restoreDefaults() {
    KVViewFinderBase::restoreDefaults();
    restoreLaserDefaults();
}

void KVLaserLine::restoreLaserDefaults() {
    baseImage_ = KVImageUtils::imageFromResource("scan-line-blue", "png");
    activeImage_ = KVImageUtils::imageFromResource("scan-line-white", "png");
    tintedBaseImage_ = baseImage_;
    tintedActiveImage_ = activeImage_;
    setNeedsDisplay();
}

void KVLaserLine::setPropertiesFromViewFinder(const KVViewFinderBase& other) {
    KVViewFinderBase::setPropertiesFromViewFinder(other);
    if (const auto* laser = dynamic_cast<const KVLaserLine*>(&other)) {
        baseImage_ = laser->baseImage_;
        activeImage_ = laser->activeImage_;
    }
}

void KVLaserLine::setDefaultColor(std::optional<Color> color) {
    KVViewFinderBase::setDefaultColor(color);
    // Tinting starts from the plain image, not the last tinted one, so successive colours don't
    // mix and an empty colour brings the plain image back.
    tintedBaseImage_ = tintedOrPlain(baseImage_, color);
}

void KVLaserLine::setRecognizedColor(std::optional<Color> color) {
    KVViewFinderBase::setRecognizedColor(color);
    tintedActiveImage_ = tintedOrPlain(activeImage_, color);
}

Rect KVLaserLine::viewFinderRect() {
    const Rect rect = KVViewFinderBase::viewFinderRect();
    return KVViewUtils::rectWithSameCenter(rect, rect.size.width, kLineHeight);
}

void KVLaserLine::drawIndicatorInRect(korvane::platform::Canvas& canvas, const Rect& rect) {
    const std::shared_ptr<Image>& image = isActive() ? tintedActiveImage_ : tintedBaseImage_;
    if (!image)
        return;
    // The image keeps its own height and is stretched only in width. With a rect at y 185 of
    // height 30 the middle is 200, so an image 10 high is drawn from 195 to 205.
    const double height = image->height();
    canvas.drawImage(*image, korvane::platform::makeRect(rect.origin.x, rect.midY() - height / 2, rect.size.width,
                                                         height));
}
