#pragma once

#include "BarcodeScanner/KBSCode.h"

// A code the multi-code tracker follows from frame to frame; the tracker sets its
// locations as the code moves.
class KBSTrackedCode : public KBSCode {
public:
    KBSTrackedCode(KvOpaqueBarcode* barcode, long identifier);

    long identifier() const { return identifier_; }
    // The last tracked location.
    KBSQuadrilateral location() const override { return trackedLocation; }

    KBSQuadrilateral trackedLocation;
    KBSQuadrilateral predictedLocation;
    double deltaTimeForPrediction = 0;
    bool shouldAnimateFromPreviousToNextState = true;

private:
    const long identifier_;
};
