#pragma once

#include "platform/CaptureDevice.h"

#include <functional>
#include <memory>
#include <vector>

namespace korvane::platform {

// The cameras of the process and the user's answer about camera use. Process-wide,
// with resets that give each test the phone's two cameras and an undecided user.
class CaptureDiscovery {
public:
    enum class Authorization { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

    static std::vector<std::shared_ptr<CaptureDevice>> videoDevices();
    // The first back camera, else the first camera; null without cameras.
    static std::shared_ptr<CaptureDevice> defaultVideoDevice();
    // The first camera at the position; null when there is none.
    static std::shared_ptr<CaptureDevice> videoDevice(DevicePosition position);

    static Authorization authorizationStatus();
    // Asks the user once: while undecided the status becomes the answer given to
    // setUserAnswerForTests (authorized or denied). The completion hears whether
    // access is granted, on a platform queue.
    static void requestAccess(std::function<void(bool granted)> completion);

    static void setDevicesForTests(std::vector<std::shared_ptr<CaptureDevice>> devices);
    static void setAuthorizationForTests(Authorization status, bool userGrants = true);
    // A back and a front camera on the steady clock, and an undecided user who grants.
    static void resetForTests();
};

} // namespace korvane::platform
