/*
 * Copies a tracked code's values into a snapshot; the initializers must follow the order of the
 * struct's fields.
 */
#include "BarcodeScanner/KVTrackedCodeSnapshot.h"

#include "BarcodeScanner/KBSTrackedCode.h"

KVTrackedCodeSnapshot KVTrackedCodeSnapshot::of(const KBSTrackedCode& code) {
    return {code.identifier(),          code.data(),
            code.trackedLocation,       code.predictedLocation,
            code.deltaTimeForPrediction, code.shouldAnimateFromPreviousToNextState};
}
