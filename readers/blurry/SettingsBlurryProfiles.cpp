/*
 * Defines each camera profile as an ordered list of kernel names and chooses the profile for a
 * device. The constructors hand their lists to SettingsBlurryProfile, which turns each name into
 * one blur level through addLevel. makeBlurrySettings maps the camera model to a profile type; for
 * models with two profiled cameras it also uses the camera in use to decide which profile is
 * returned and which is linked to it.
 */
#include "readers/blurry/SettingsBlurryProfiles.h"

// The position in the list becomes the level number, which also keys the table digests, so
// reordering names renumbers levels. In the list {"B15", "B12"}, "B15" is level 0 and "B12" level
// 1.
SettingsBlurryProfile::SettingsBlurryProfile(std::initializer_list<std::string_view> kernelNames) {
    for (const auto name : kernelNames)
        addLevel(name);
}

SettingsBlurryAndroidGeneric::SettingsBlurryAndroidGeneric()
    : SettingsBlurryProfile({"G14", "G22", "G30", "G36", "G40", "G44"}) {}
SettingsBlurryAndroidLowEnd::SettingsBlurryAndroidLowEnd() : SettingsBlurryProfile({"L16", "L26", "L34"}) {}
SettingsBlurryiPad3::SettingsBlurryiPad3() : SettingsBlurryProfile({"B12", "B15", "B23", "B28", "B9"}) {}
SettingsBlurryiPhone4::SettingsBlurryiPhone4() : SettingsBlurryProfile({"B15", "B23", "B28"}) {}
SettingsBlurryiPhone4S::SettingsBlurryiPhone4S() : SettingsBlurryProfile({"B15", "F22", "F42", "F50"}) {}
SettingsBlurryiPhone5::SettingsBlurryiPhone5()
    : SettingsBlurryProfile({"F14", "F22", "F30", "F33", "F36", "F42", "F50"}) {}
SettingsBlurryiPodTouch4::SettingsBlurryiPodTouch4() : SettingsBlurryProfile({"B15", "B12"}) {}
BcSettingsBlurrySamsungA5::BcSettingsBlurrySamsungA5()
    : SettingsBlurryProfile({"G14", "G22", "G30", "G36", "G40", "G44", "M66to28"}) {}
BcSettingsBlurrySamsungS4Back::BcSettingsBlurrySamsungS4Back()
    : SettingsBlurryProfile({"G14", "G22", "G30", "M70to36", "M75to33", "G44"}) {}
BcSettingsBlurrySamsungS4Front::BcSettingsBlurrySamsungS4Front()
    : SettingsBlurryProfile({"M50to20", "M43to15", "M40to10", "M41to9", "M34to8", "M31to9", "M29to7"}) {}
BcSettingsBlurrySamsungS5Back::BcSettingsBlurrySamsungS5Back()
    : SettingsBlurryProfile({"G14", "G22", "G30", "G36", "M55to33", "G44"}) {}
BcSettingsBlurrySamsungS6Back::BcSettingsBlurrySamsungS6Back()
    : SettingsBlurryProfile({"G14", "G22", "G30", "G36", "G40", "M47to29"}) {}
BcSettingsBlurryiPadAir2Front::BcSettingsBlurryiPadAir2Front()
    : SettingsBlurryProfile({"M45to33", "M29to21", "M22to14", "M54to34", "M35to23", "M27to13", "M23to13", "M38to18"}) {}

namespace {

// For models whose cameras share one profile: no other camera is linked, so hasTableDigest
// searches this profile alone.
template <typename Profile>
std::shared_ptr<SettingsBlurryGeneral> single() {
    return std::make_shared<Profile>();
}

// The returned profile is built first, then the other camera's, which only it holds.
template <typename Front, typename Back>
std::shared_ptr<SettingsBlurryGeneral> paired(KbDeviceProperties::Camera camera) {
    // Only FrontFacing selects the front profile; any other camera value falls through to the back
    // one.
    if (camera == KbDeviceProperties::FrontFacing) {
        auto front = std::make_shared<Front>();
        // The link runs one way. A link back as well would make two shared_ptr owners hold each
        // other, and neither profile would ever be freed.
        front->setOtherCamera(std::make_shared<Back>());
        return front;
    }
    auto back = std::make_shared<Back>();
    back->setOtherCamera(std::make_shared<Front>());
    return back;
}

}  // namespace

std::shared_ptr<SettingsBlurryGeneral> makeBlurrySettings(BcIBlurry1dReader::CameraModel model,
                                                          KbDeviceProperties::Camera camera) {
    // Switching on the number rather than the enumeration lets a value without a case, such as 7,
    // reach the default.
    switch (static_cast<uint32_t>(model)) {
    case 0:
    case 1:
    case 3: return single<SettingsBlurryAndroidGeneric>();
    case 2: return single<SettingsBlurryAndroidLowEnd>();
    case 4: return single<SettingsBlurryiPad3>();
    case 5: return single<SettingsBlurryiPhone4>();
    case 6: return single<SettingsBlurryiPhone4S>();
    case 8: return single<SettingsBlurryiPodTouch4>();
    // The back camera of this model uses the iPhone 5 profile, which is also the default below, so
    // changing that list affects both.
    case 9: return paired<BcSettingsBlurryiPadAir2Front, SettingsBlurryiPhone5>(camera);
    case 10: return single<BcSettingsBlurrySamsungA5>();
    // Models 11 to 13 share the front profile and differ only in the back one.
    case 11: return paired<BcSettingsBlurrySamsungS4Front, BcSettingsBlurrySamsungS4Back>(camera);
    case 12: return paired<BcSettingsBlurrySamsungS4Front, BcSettingsBlurrySamsungS5Back>(camera);
    case 13: return paired<BcSettingsBlurrySamsungS4Front, BcSettingsBlurrySamsungS6Back>(camera);
    default: return single<SettingsBlurryiPhone5>();
    }
}
