/*
 * Checks the table of known devices: which name, platform, model and camera focus an id leads to,
 * and that ids and camera names must match exactly. A list of expected rows drives one loop, and a
 * helper compares each camera, including those a device lacks.
 */
#include "testsupport/BcDeviceProfile.h"

#include <gtest/gtest.h>

namespace {

// A null focus means that asking the profile for that camera must give null.
struct ProfileCase {
    const char* id;
    const char* name;
    const char* platform;
    const char* model;
    const char* backFocus;  // null: no such camera
    const char* frontFocus;
};

void expectCamera(const BcDeviceProfile& profile, const char* facing, const char* focus) {
    const BcDeviceCameraProfile* camera = profile.camera(facing);
    if (!focus) {
        EXPECT_EQ(camera, nullptr) << profile.id << " " << facing;
        return;
    }
    // The assertion leaves only this helper, before the pointer is used; the caller still checks
    // the other camera.
    ASSERT_NE(camera, nullptr) << profile.id << " " << facing;
    EXPECT_EQ(camera->facing, facing);
    EXPECT_EQ(camera->focus, focus) << profile.id << " " << facing;
}

}  // namespace

TEST(DeviceProfileTable, RowsThatShareModelsOrLackCameras) {
    // Neither model nor name identifies a row: three ids here share the model "iphone5", and two
    // ids each share "Samsung Galaxy S6" and "Linux 4K Device". The model may also differ from the
    // id, as "ipad2" leads to "ipad3".
    const ProfileCase cases[] = {
        {"iphone5S", "iPhone 5S", "ios", "iphone5", "auto", "fixed"},
        {"iPhone6,2", "iPhone 5S", "ios", "iphone5", "auto", "fixed"},
        {"iPhone7,2", "iPhone 6", "ios", "iphone5", "auto", "fixed"},
        {"ipad2", "iPad 2", "ios", "ipad3", "fixed", "fixed"},
        {"iPad5,3", "iPad Air 2 (Wi-Fi Only)", "ios", "iPad5,3", "auto", "fixed"},
        {"ipod4", "iPod 4", "ios", "ipod4", "fixed", nullptr},
        {"ipod5", "iPod 5", "ios", "ipod5", "auto", nullptr},
        {"lt22i", "Sony Xperia P", "android", "android_highend", "auto", "fixed"},
        {"nexus4", "Google Nexus 4", "android", "android_highend", "auto", nullptr},
        {"sm-g920f", "Samsung Galaxy S6", "android", "sm-g920f", "auto", "fixed"},
        {"sm-g900f", "Samsung Galaxy S6", "android", "sm-g900f", "auto", "fixed"},
        {"raspberrypi_b", "Raspberry Pi B", "linux", "android_lowend", "fixed", nullptr},
        {"linux4k", "Linux 4K Device", "linux", "linux4k", "fixed", "fixed"},
        {"linux4kfast", "Linux 4K Device", "linux", "linux4kfast", "fixed", "fixed"},
    };
    for (const ProfileCase& expected : cases) {
        const BcDeviceProfile* profile = findDeviceProfile(deviceProfileTable(), expected.id);
        // Fatal because the lines below use the pointer, so the loop ends at the first id that is
        // not found.
        ASSERT_NE(profile, nullptr) << expected.id;
        EXPECT_EQ(profile->id, expected.id);
        EXPECT_EQ(profile->name, expected.name);
        EXPECT_EQ(profile->platform, expected.platform);
        EXPECT_EQ(profile->model, expected.model);
        expectCamera(*profile, "back", expected.backFocus);
        expectCamera(*profile, "front", expected.frontFocus);
    }
}

TEST(DeviceProfileTable, HoldsThirtyDevicesFoundByExactId) {
    // Adding or removing a device means changing this count too.
    EXPECT_EQ(deviceProfileTable().size(), 30u);
    // Different case, a trailing space, a suffix and the empty string all miss: lookup neither
    // trims nor folds nor matches prefixes.
    for (const char* unknown : {"Iphone5", "iphone5 ", "iphone5_f", "", "IPHONE5S"})
        EXPECT_EQ(findDeviceProfile(deviceProfileTable(), unknown), nullptr) << unknown;
    const BcDeviceProfile* profile = findDeviceProfile(deviceProfileTable(), "iphone5");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->camera("Back"), nullptr);
    EXPECT_EQ(profile->camera(""), nullptr);
}
