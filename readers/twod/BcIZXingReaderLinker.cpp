/*
 * Runs one symbology's reader on a binarized matrix and carries its points back to the image.
 * decode reduces a disabled symbology, an absent reader, an exception and an empty result to the
 * same false. Both location methods end in locationFromCorners, which shifts region coordinates by
 * the origin and copies the two responses from the location that was read.
 */
#include "readers/twod/BcIZXingReaderLinker.h"

#include "base/KbPixelMath.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"

#include <vector>

bool BcIZXingReaderLinker::decode(const zxing::BitMatrix& image, zxing::Ref<zxing::Result>& out) {
    if (!symbologyManager_.isSymbologyEnabled(symbology_))
        return false;
    try {
        // Fetched inside the try, so an exception thrown while getting the reader also ends in
        // false.
        const zxing::Ref<zxing::Reader> reader = getReader();
        if (reader.empty())
            return false;
        out = reader->decode(image);
    } catch (...) {
        // Every failure of a reader means no code here; the next linker gets its turn.
        return false;
    }
    return !out.empty();
}

std::shared_ptr<BcBarcodeLocation> BcIZXingReaderLinker::locationFromResultPoints(const Points& points,
                                                                                   KbVector2<int> origin,
                                                                                   const BcBarcodeLocation& location) {
    // Keeps the first point and walks the others backwards, which reverses the direction around
    // the symbol.
    static constexpr int order[4] = {0, 3, 2, 1};
    return locationFromCorners(points, order, origin, location);
}

std::shared_ptr<BcBarcodeLocation> BcIZXingReaderLinker::locationFromCorners(const Points& points,
                                                                              const int (&order)[4],
                                                                              KbVector2<int> origin,
                                                                              const BcBarcodeLocation& location) {
    if (points.size() < 4)
        return std::make_shared<BcBarcodeLocation>();
    std::vector<KbVector2<int>> corners;
    for (const int index : order) {
        const zxing::Ref<zxing::ResultPoint>& point = points[index];
        // The origin is added before rounding: x 10.6 with origin 100 gives 110.6, so 111.
        corners.push_back({kbRoundToInt(point->getX() + float(origin.x)), kbRoundToInt(point->getY() + float(origin.y))});
    }
    auto refined = std::make_shared<BcBarcodeLocation>(corners);
    refined->setMeanResponse(location.meanResponse());
    refined->setMaxResponse(location.maxResponse());
    return refined;
}

std::vector<int32_t> BcIZXingReaderLinker::rawByteValues(const zxing::ArrayRef<char>& rawBytes) {
    std::vector<int32_t> values;
    values.reserve(size_t(rawBytes.size()));
    // Where char is signed, byte 0xE9 would widen to -23; the cast makes it 233.
    for (int i = 0; i < rawBytes.size(); ++i)
        values.push_back(static_cast<unsigned char>(rawBytes[i]));
    return values;
}
