/*
 * Keeps the known recording devices as constant rows and turns them into a map of profiles when
 * the table is first asked for. A caller finds a profile by model id and then one of its cameras
 * by facing word. Both lookups give pointers into the maps they search, so a result lasts as long
 * as its table or profile does and must not be deleted.
 */
#include "testsupport/BcDeviceProfile.h"

#include <array>

namespace {

// Plain pointers to literals let the whole table be a compile-time constant; profileOf copies them
// into strings.
struct DeviceRow {
    const char* id;
    const char* name;
    const char* platform;
    const char* model;
    // Null when the device has no camera of that facing.
    const char* backFocus;
    const char* frontFocus;
};

// The count has to match the rows: a larger one would leave rows of null pointers, from which no
// string can be made. Ids keep the case in which recordings give them, so "iphone5S" and
// "iPhone6,2" are separate rows that share the model "iphone5".
constexpr std::array<DeviceRow, 30> kDevices = {{
    {"iphone5", "iPhone 5", "ios", "iphone5", "auto", "fixed"},
    {"iphone5C", "iPhone 5C", "ios", "iphone5", "auto", "fixed"},
    {"iphone5S", "iPhone 5S", "ios", "iphone5", "auto", "fixed"},
    {"iPhone6,2", "iPhone 5S", "ios", "iphone5", "auto", "fixed"},
    {"iphone4S", "iPhone 4S", "ios", "iphone4S", "auto", "fixed"},
    {"iphone4", "iPhone 4", "ios", "iphone4", "auto", "fixed"},
    {"iPhone7,2", "iPhone 6", "ios", "iphone5", "auto", "fixed"},
    {"ipad2", "iPad 2", "ios", "ipad3", "fixed", "fixed"},
    {"ipad3", "iPad 3", "ios", "ipad3", "auto", "fixed"},
    {"iPad5,3", "iPad Air 2 (Wi-Fi Only)", "ios", "iPad5,3", "auto", "fixed"},
    {"ipod4", "iPod 4", "ios", "ipod4", "fixed", nullptr},
    {"ipod5", "iPod 5", "ios", "ipod5", "auto", nullptr},
    {"gt-i9505", "Samsung Galaxy S4", "android", "gt-i9505", "auto", "fixed"},
    {"glass1", "Google Glass", "android", "glass1", "fixed", nullptr},
    {"lt22i", "Sony Xperia P", "android", "android_highend", "auto", "fixed"},
    {"gt-s5360", "Samsung Galaxy Y", "android", "android_lowend", "fixed", nullptr},
    {"htconemini2", "HTC One Mini 2", "android", "android_highend", "auto", "fixed"},
    {"htcdesire626", "HTC Desire 626", "android", "android_highend", "auto", "fixed"},
    {"lg-p350", "LG P350 Optimus Me", "android", "android_lowend", "fixed", nullptr},
    {"nexus4", "Google Nexus 4", "android", "android_highend", "auto", nullptr},
    {"m100", "Vuzix M100", "android", "android_highend", "auto", nullptr},
    {"sm-g920f", "Samsung Galaxy S6", "android", "sm-g920f", "auto", "fixed"},
    {"sm-g900f", "Samsung Galaxy S6", "android", "sm-g900f", "auto", "fixed"},
    {"sm-t320", "Samsung Galaxy Tab Pro", "android", "sm-t320", "auto", "fixed"},
    {"xt1032", "Motorola Moto G", "android", "android_highend", "auto", "fixed"},
    {"xt1021", "Motorola Moto E", "android", "android_highend", "auto", nullptr},
    {"gt-s5830i", "Samsung Galaxy Ace", "android", "android_lowend", "fixed", nullptr},
    {"raspberrypi_b", "Raspberry Pi B", "linux", "android_lowend", "fixed", nullptr},
    {"linux4k", "Linux 4K Device", "linux", "linux4k", "fixed", "fixed"},
    {"linux4kfast", "Linux 4K Device", "linux", "linux4kfast", "fixed", "fixed"},
}};

// Lists a camera only when the row has a focus for it, so "ipod4" gets "back" alone and asking it
// for "front" gives null.
BcDeviceProfile profileOf(const DeviceRow& row) {
    BcDeviceProfile profile{row.id, row.name, row.platform, row.model, {}};
    for (const auto& [facing, focus] : {std::pair{"back", row.backFocus}, std::pair{"front", row.frontFocus}})
        if (focus)
            profile.cameras.emplace(facing, BcDeviceCameraProfile{facing, focus});
    return profile;
}

// Ids should be unique, as emplace keeps the first of two rows with the same id and drops the
// later one.
BcDeviceProfileTable buildTable() {
    BcDeviceProfileTable table;
    for (const DeviceRow& row : kDevices)
        table.emplace(row.id, profileOf(row));
    return table;
}

}  // namespace

const BcDeviceCameraProfile* BcDeviceProfile::camera(std::string_view facing) const {
    // The map's transparent comparison searches with the view itself, without building a string.
    const auto found = cameras.find(facing);
    return found == cameras.end() ? nullptr : &found->second;
}

const BcDeviceProfile* findDeviceProfile(const BcDeviceProfileTable& table, std::string_view id) {
    const auto found = table.find(id);
    return found == table.end() ? nullptr : &found->second;
}

const BcDeviceProfileTable& deviceProfileTable() {
    // Initialising a local static runs once even when threads arrive together. The map is never
    // deleted, so references to it hold until the process ends, even in destructors of other
    // static objects.
    static const BcDeviceProfileTable& table = *new BcDeviceProfileTable(buildTable());
    return table;
}
