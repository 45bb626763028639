#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "engine/BcRecognitionResult.h"

#include <vector>

// The codes of a frame, in the order the pipeline reports them; each entry holds a
// reference of its own.
using BcResultList = std::vector<KbCountedRef<BcRecognitionResult>>;
