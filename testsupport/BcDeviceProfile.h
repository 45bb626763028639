#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

// One camera of a recording device: the facing word it is listed under ("back",
// "front") and the kind of its focus ("auto" or "fixed").
struct BcDeviceCameraProfile {
    std::string facing;
    std::string focus;
};

// A device that recorded annotated images. Several model ids may share one model
// identity (the variants of one phone), which is what an image keeps.
struct BcDeviceProfile {
    using Cameras = std::map<std::string, BcDeviceCameraProfile, std::less<>>;

    std::string id;
    std::string name;
    std::string platform;  // "ios", "android" or "linux"
    std::string model;
    Cameras cameras;

    // Exact match of the facing word; null when the device has no such camera.
    const BcDeviceCameraProfile* camera(std::string_view facing) const;
};

// Model id to profile, ordered by the bytes of the id.
using BcDeviceProfileTable = std::map<std::string, BcDeviceProfile, std::less<>>;

// Exact, case-sensitive match of the whole id; null when the table has none.
const BcDeviceProfile* findDeviceProfile(const BcDeviceProfileTable& table, std::string_view id);

// The devices that recorded the annotated images; built on first use, read-only
// afterwards, so any number of threads may read it.
const BcDeviceProfileTable& deviceProfileTable();
