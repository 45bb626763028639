#include "engine/BcCodesReadTwice.h"

#include "engine/BcBarcodeLocation.h"

#include <utility>

namespace {

bool readInScanArea(const BcRecognitionResult& result) {
    return !result.hasLocation() || result.location()->score() <= 0.0f;
}

// Whether the later reading of a code tells its place better than the earlier: it has an
// outline of its own where the earlier has none (a better status), or, alike in that, it was
// read at a located region where the earlier was read by a scan area's sweep.
bool placesBetter(const BcRecognitionResult& later, const BcRecognitionResult& earlier) {
    if (later.status() != earlier.status())
        return later.status() < earlier.status();
    return readInScanArea(earlier) && !readInScanArea(later);
}

bool readTwice(const KbCountedRef<BcRecognitionResult>& earlier, const KbCountedRef<BcRecognitionResult>& later) {
    if (!earlier || !later)
        return false;
    const BcRecognitionResult& a = *earlier;
    const BcRecognitionResult& b = *later;
    if (!a.isRecognized() || !b.isRecognized() || !a.isSameCode(b) || !a.getLocation() || !b.getLocation())
        return false;
    const BcBarcodeLocation& first = *a.getLocation();
    const BcBarcodeLocation& second = *b.getLocation();
    return first.quadrilateral().containsConvex(second.getCenter()) ||
           second.quadrilateral().containsConvex(first.getCenter());
}

}  // namespace

void bcKeepOneReadingPerCode(BcResultList& results) {
    BcResultList kept;
    for (const KbCountedRef<BcRecognitionResult>& result : results) {
        KbCountedRef<BcRecognitionResult>* twin = nullptr;
        for (KbCountedRef<BcRecognitionResult>& earlier : kept)
            if (readTwice(earlier, result)) {
                twin = &earlier;
                break;
            }
        if (!twin)
            kept.push_back(result);
        else if (placesBetter(*result, **twin))
            *twin = result;
    }
    results = std::move(kept);
}
