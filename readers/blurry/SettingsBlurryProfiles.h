#pragma once

#include "base/KbDeviceProperties.h"
#include "engine/BcIBlurry1dReader.h"
#include "readers/blurry/SettingsBlurryGeneral.h"

#include <initializer_list>
#include <memory>

// The blur profiles of the device cameras: each is its list of kernels, level 0 first.
class SettingsBlurryProfile : public SettingsBlurryGeneral {
protected:
    explicit SettingsBlurryProfile(std::initializer_list<std::string_view> kernelNames);
};

class SettingsBlurryAndroidGeneric : public SettingsBlurryProfile { public: SettingsBlurryAndroidGeneric(); };
class SettingsBlurryAndroidLowEnd : public SettingsBlurryProfile { public: SettingsBlurryAndroidLowEnd(); };
class SettingsBlurryiPad3 : public SettingsBlurryProfile { public: SettingsBlurryiPad3(); };
class SettingsBlurryiPhone4 : public SettingsBlurryProfile { public: SettingsBlurryiPhone4(); };
class SettingsBlurryiPhone4S : public SettingsBlurryProfile { public: SettingsBlurryiPhone4S(); };
class SettingsBlurryiPhone5 : public SettingsBlurryProfile { public: SettingsBlurryiPhone5(); };
class SettingsBlurryiPodTouch4 : public SettingsBlurryProfile { public: SettingsBlurryiPodTouch4(); };
class BcSettingsBlurrySamsungA5 : public SettingsBlurryProfile { public: BcSettingsBlurrySamsungA5(); };
class BcSettingsBlurrySamsungS4Back : public SettingsBlurryProfile { public: BcSettingsBlurrySamsungS4Back(); };
class BcSettingsBlurrySamsungS4Front : public SettingsBlurryProfile { public: BcSettingsBlurrySamsungS4Front(); };
class BcSettingsBlurrySamsungS5Back : public SettingsBlurryProfile { public: BcSettingsBlurrySamsungS5Back(); };
class BcSettingsBlurrySamsungS6Back : public SettingsBlurryProfile { public: BcSettingsBlurrySamsungS6Back(); };
class BcSettingsBlurryiPadAir2Front : public SettingsBlurryProfile { public: BcSettingsBlurryiPadAir2Front(); };

// A new profile for the device's camera model and the camera in use, never null. Models
// with a profile per camera return the front profile for the front camera only and link the
// other one; a model outside the known ones gets the iPhone 5 profile.
std::shared_ptr<SettingsBlurryGeneral> makeBlurrySettings(BcIBlurry1dReader::CameraModel model,
                                                          KbDeviceProperties::Camera camera);
