#pragma once

#include "BarcodeScanner/KBSGeometry.h"

#include <optional>
#include <string>

class KBSTrackedCode;

// A tracked code's values at one moment. The tracker changes its codes on the recognition
// queue while the tracking view draws on the main queue, so the view gets copies.
struct KVTrackedCodeSnapshot {
    long identifier = 0;
    std::optional<std::string> data;
    KBSQuadrilateral trackedLocation;
    KBSQuadrilateral predictedLocation;
    double deltaTimeForPrediction = 0;
    bool shouldAnimateFromPreviousToNextState = true;

    static KVTrackedCodeSnapshot of(const KBSTrackedCode& code);
    // Data that is neither missing nor empty.
    bool isRecognized() const { return data && !data->empty(); }
};
