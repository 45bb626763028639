#pragma once

#include "BarcodeScanner/KBSScanSettings.h"
#include "BarcodeScanner/KVSessionObjectTracker.h"

#include <memory>

// What the process-wide recognition context is built from, once.
struct KVEngineSetupParams {
    std::shared_ptr<KBSScanSettings> scanSettings;
    // Makes the multi-code tracker when settings switch tracking on; the kit's own
    // (KBSObjectTracker) when none is given.
    KVSessionObjectTrackerFactory objectTrackerFactory;
};
