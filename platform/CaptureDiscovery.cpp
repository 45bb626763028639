/*
 * Keeps one shared record of the cameras and of the camera permission, which the static methods
 * read and change under a single mutex. The cameras are made on the first request unless a test
 * has put its own list in place. Lookups work on a copy of the list, so the mutex is not held
 * while a device is queried. Permission answers travel over a serial queue, outside the lock.
 */
#include "platform/CaptureDiscovery.h"

#include <mutex>

namespace korvane::platform {

namespace {

struct Discovery {
    // Guards the fields below; what callers get is copied out under it.
    std::mutex mutex;
    std::vector<std::shared_ptr<CaptureDevice>> devices;
    CaptureDiscovery::Authorization status = CaptureDiscovery::Authorization::notDetermined;
    bool userGrants = true;
    std::shared_ptr<DispatchQueue> answers = DispatchQueue::createSerial("platform.authorization");
    // Tells a list that was never made from one a test left empty, so an empty list set by
    // setDevicesForTests stays empty.
    bool initialized = false;
};

Discovery& discovery() {
    // Never deleted, so the record stays usable while other static objects are destroyed at exit.
    static Discovery& instance = *new Discovery;
    return instance;
}

std::vector<std::shared_ptr<CaptureDevice>> phoneCameras() {
    return {CaptureDevice::create(backCameraTraits()), CaptureDevice::create(frontCameraTraits())};
}

// Under the discovery's mutex.
std::vector<std::shared_ptr<CaptureDevice>>& devicesLocked(Discovery& d) {
    if (!d.initialized) {
        d.devices = phoneCameras();
        d.initialized = true;
    }
    return d.devices;
}

} // namespace

std::vector<std::shared_ptr<CaptureDevice>> CaptureDiscovery::videoDevices() {
    Discovery& d = discovery();
    std::lock_guard lock(d.mutex);
    return devicesLocked(d);
}

std::shared_ptr<CaptureDevice> CaptureDiscovery::defaultVideoDevice() {
    const auto devices = videoDevices();
    if (const auto back = videoDevice(DevicePosition::back))
        return back;
    return devices.empty() ? nullptr : devices.front();
}

std::shared_ptr<CaptureDevice> CaptureDiscovery::videoDevice(DevicePosition position) {
    for (const auto& device : videoDevices())
        if (device->position() == position)
            return device;
    return nullptr;
}

CaptureDiscovery::Authorization CaptureDiscovery::authorizationStatus() {
    Discovery& d = discovery();
    std::lock_guard lock(d.mutex);
    return d.status;
}

void CaptureDiscovery::requestAccess(std::function<void(bool granted)> completion) {
    Discovery& d = discovery();
    bool granted;
    std::shared_ptr<DispatchQueue> answers;
    {
        std::lock_guard lock(d.mutex);
        // Only an undecided status changes; a restricted or denied one stays and is answered with
        // false.
        if (d.status == Authorization::notDetermined)
            d.status = d.userGrants ? Authorization::authorized : Authorization::denied;
        granted = d.status == Authorization::authorized;
        // Copied under the lock because resetForTests swaps the queue.
        answers = d.answers;
    }
    if (completion)
        answers->async([completion = std::move(completion), granted] { completion(granted); });
}

void CaptureDiscovery::setDevicesForTests(std::vector<std::shared_ptr<CaptureDevice>> devices) {
    Discovery& d = discovery();
    std::lock_guard lock(d.mutex);
    d.devices = std::move(devices);
    d.initialized = true;
}

void CaptureDiscovery::setAuthorizationForTests(Authorization status, bool userGrants) {
    Discovery& d = discovery();
    std::lock_guard lock(d.mutex);
    d.status = status;
    d.userGrants = userGrants;
}

void CaptureDiscovery::resetForTests() {
    Discovery& d = discovery();
    std::shared_ptr<DispatchQueue> oldAnswers;
    {
        std::lock_guard lock(d.mutex);
        d.devices = phoneCameras();
        d.initialized = true;
        d.status = Authorization::notDetermined;
        d.userGrants = true;
        // Shut down only after the lock is released: a queued completion may call back into this
        // class, which would wait for the same mutex.
        oldAnswers = d.answers;
        d.answers = DispatchQueue::createSerial("platform.authorization");
    }
    // Answers still queued reach their callers before the test that asked ends.
    oldAnswers->shutdown();
}

} // namespace korvane::platform
