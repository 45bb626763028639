#pragma once

#include "engine/BcResultList.h"

// The results and stage times of one frame. Times are seconds; -1 for a stage that
// did not run.
struct BcFrameRecord {
    BcResultList results;
    float localizationTime = -1.0f;
    float sharp1dTime = -1.0f;
    float blurryTime = -1.0f;
    float sharp2dTime = -1.0f;
    float totalTime = -1.0f;
};
