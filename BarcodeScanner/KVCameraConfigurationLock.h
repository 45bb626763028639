#pragma once

#include "platform/CaptureDevice.h"

// Holds a camera's configuration lock for a scope, or nothing when it was refused;
// every camera change is made inside one and skipped when it holds nothing.
using KVCameraConfigurationLock = korvane::platform::CaptureConfigurationLock;
