/*
 * Renders the localizer's per-cell data as ARGB pictures, one output pixel per cell, and stretches
 * such pictures over a frame. Two templates hold the pixel loops, one for hues and one for grays,
 * and take a callable that supplies the hue or the gray value. Each call allocates its result, so
 * the inputs stay unchanged.
 */
#include "localization/BcLocalizationDebugImages.h"

#include "base/KbColorRGBA.h"
#include "base/KbConvertImage.h"
#include "base/KbSubImage.h"
#include "imaging/KbResizeImage.h"
#include "imaging/KbRoundHalfAway.h"
#include "localization/BcHogProbabilityImages.h"

namespace {

std::shared_ptr<KbImageRGB8U> argbImage(int width, int height) {
    return std::make_shared<KbImageRGB8U>(width, height, KbImageType::ARGB8U);
}

// Each value as an opaque, fully saturated hue of the given degrees.
template <typename HueOf>
std::shared_ptr<KbImageRGB8U> hueImage(const KbIImage& image, HueOf hueOf) {
    std::shared_ptr<KbImageRGB8U> output = argbImage(image.width(), image.height());
    KbColorRGBA colour;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            colour.setFromHsv(hueOf(image.getPixel(x, y)), 100, 100);
            output->setRGB(x, y, colour.red(), colour.green(), colour.blue(), 255);
        }
    return output;
}

// Each value as a transparent gray.
template <typename ValueAt>
std::shared_ptr<KbImageRGB8U> grayImage(int width, int height, ValueAt valueAt) {
    std::shared_ptr<KbImageRGB8U> output = argbImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = valueAt(x, y);
            output->setRGB(x, y, v, v, v, 0);
        }
    return output;
}

}  // namespace

std::shared_ptr<KbImageRGB8U> grayDebugImage(const KbIImage& image) {
    return grayImage(image.width(), image.height(), [&image](int x, int y) { return image.getPixel(x, y); });
}

std::shared_ptr<KbImageRGB8U> orientationDebugImage(const KbIImage& image, int bins) {
    return hueImage(image, [bins](int bin) {
        // The division is done in float, since an integer one would give 0 for every bin below
        // bins: bin 3 of 12 becomes hue 90.
        return kbRoundHalfAway(static_cast<float>(bin) / static_cast<float>(bins) * 360.0f);
    });
}

std::shared_ptr<KbImageRGB8U> convertDebugImage(const KbIImage& image) {
    std::shared_ptr<KbImageRGB8U> output = argbImage(image.width(), image.height());
    KbConvertImage(&image, output.get()).run();
    return output;
}

std::shared_ptr<KbImageRGB8U> matrixDebugImage(const BcStrengthMatrix& matrix) {
    const int rows = matrix.rowStride;
    // Cells are stored column after column, so the stride is the picture's height: 12 values with
    // stride 3 make 4 columns. An empty matrix has stride 0 and must not reach the division.
    const int columns = rows == 0 ? 0 : static_cast<int>(matrix.values.size()) / rows;
    return grayImage(columns, rows, [&matrix](int x, int y) { return matrix.at(x, y); });
}

std::shared_ptr<KbImageRGB8U> colorizeClaimImage(const KbIImage& claims, int levels) {
    return hueImage(claims, [levels](int level) {
        // Scaling to 255 instead of 360 keeps the top level from wrapping round to the red of
        // value 0: of 4 levels, level 1 gets hue 64 and level 4 gets 255.
        return kbRoundHalfAway(static_cast<float>(level) / static_cast<float>(levels) * 255.0f);
    });
}

std::shared_ptr<KbImageRGB8U> placeDebugImage(const KbIImage& image, const KbRectangle<int>& searchArea,
                                              KbVector2<int> frameSize) {
    std::shared_ptr<KbImageRGB8U> frame = argbImage(frameSize.x, frameSize.y);
    // The resize into a partial search area leaves the rest of the frame unwritten, so it is
    // blanked first.
    frame->clear();
    const bool whole =
        searchArea.x == 0 && searchArea.y == 0 && searchArea.width == frameSize.x && searchArea.height == frameSize.y;
    if (whole) {
        KbResizeImage(&image, frame.get(), KbResizeImage::NearestFloored).run();
        return frame;
    }
    // The view writes through to the frame, which is why the frame is returned. Nearest sampling
    // keeps cell colours unmixed.
    KbSubImage area(frame, searchArea);
    KbResizeImage(&image, &area, KbResizeImage::NearestFloored).run();
    return frame;
}
