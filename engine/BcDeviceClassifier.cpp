/*
 * Classifies a device in two stages: the processor gives a first verdict on whether it is low end,
 * then the platform decides how the model name refines it. Android and iOS look the model up in
 * ordered tables, while desktop platforms derive the camera model from the processor verdict
 * alone. The results stay in the object's fields, so they are meaningful only after the run.
 */
#include "engine/BcDeviceClassifier.h"

#include "base/KbCpu.h"
#include "base/KbString.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

namespace {

using Names = std::initializer_list<std::string_view>;

bool startsWithAny(std::string_view model, Names prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [model](std::string_view prefix) { return kbStartsWith(model, prefix); });
}

bool equalsAny(std::string_view model, Names names) {
    return std::find(names.begin(), names.end(), model) != names.end();
}

// One row of a model table; an empty optional keeps the value decided before.
struct ModelClass {
    // The Android caller falls back field by field, but the iOS caller dereferences this and the
    // camera model, so each iOS row must fill both.
    std::optional<bool> lowEnd;
    std::optional<int32_t> cameraModel;
    std::optional<bool> gpuLocalizationSupported;
};

// Android models are compared lower-cased; the first matching row wins. nullopt when
// no row matches.
std::optional<ModelClass> androidClass(std::string_view model) {
    if (kbStartsWith(model, "glass"))
        return ModelClass{true, 3, {}};
    if (equalsAny(model, {"gt-i9500", "gt-i9502", "gt-i9505", "sc-04e", "sch-i545", "sch-i959", "sch-r970",
                          "sgh-i337", "sgh-m919", "shv-e300k", "shv-e300s", "sph-l720"}))
        return ModelClass{false, 11, false};
    if (model == "nt32_arale")
        return ModelClass{true, {}, false};
    if (startsWithAny(model, {"sm-g900", "gt-i9600"}))
        return ModelClass{false, 12, {}};
    if (startsWithAny(model, {"sm-g920", "sm-g925"}) ||
        equalsAny(model, {"scv31", "samsung-sm-g925a", "404sc", "samsung-sm-g920az", "samsung-sm-g920a",
                          "samsung-sm-g890a"}))
        return ModelClass{false, 13, {}};
    // "nexus 5" is compared whole, so "nexus 5x" does not match here and ends up with no row.
    if (startsWithAny(model, {"sm-g930", "sm-g935"}) || equalsAny(model, {"nexus 5", "sm-t320"}))
        return ModelClass{false, 1, {}};
    if (kbStartsWith(model, "sm-a510"))
        return ModelClass{false, 10, {}};
    return std::nullopt;
}

// iOS models are compared as given.
ModelClass iosClass(std::string_view model) {
    // The comma ends the major number: "iPhone3,1" matches, "iPhone31,1" does not.
    if (kbStartsWith(model, "iPhone3,") || equalsAny(model, {"iphone4G", "iphone4"}))
        return {true, 5, {}};
    if (kbStartsWith(model, "iPhone4,") || model == "iphone4S")
        return {false, 6, {}};
    if (startsWithAny(model, {"iPad1,", "iPad2,"}) || equalsAny(model, {"ipad2", "ipad2_f"}))
        return {true, 5, {}};
    // Full names are needed because iPad3,1 to iPad3,3 and iPad3,4 to iPad3,6 get different camera
    // models.
    if (equalsAny(model, {"iPad3,1", "iPad3,2", "iPad3,3", "ipad3", "ipad3_f"}))
        return {false, 4, {}};
    if (equalsAny(model, {"iPad3,4", "iPad3,5", "iPad3,6", "ipad4"}))
        return {false, 5, {}};
    if (equalsAny(model, {"iPad5,3", "iPad5,4"}))
        return {false, 9, {}};
    if (kbStartsWith(model, "iPod4,") || model == "ipod4")
        return {false, 8, {}};
    if (kbStartsWith(model, "iPod5,") || model == "ipod5")
        return {false, 5, {}};
    // Any other model lands here, so a lookup always yields a complete class.
    return {false, 7, {}};
}

}  // namespace

BcDeviceClassifier::BcDeviceClassifier(std::string platform, std::string deviceModel, int32_t camera)
    : deviceModel_(std::move(deviceModel)), platform_(std::move(platform)), camera_(camera) {}

bool BcDeviceClassifier::run() {
    // Must come first: the platform steps read this verdict and may keep or override it.
    classifyProcessor();
    if (platform_ == "android") {
        classifyAndroid();
        return true;
    }
    if (platform_ == "ios" || platform_ == "iphone") {
        classifyIos();
        return true;
    }
    if (platform_ == "linux" || platform_ == "osx" || platform_ == "windows") {
        cameraModel_ = 1 + (lowEnd_ ? 1 : 0);
        return true;
    }
    // The camera model is still 0 here, so hasValidParameters() stays false, while the processor
    // verdict is kept.
    return false;
}

void BcDeviceClassifier::classifyProcessor() {
    switch (kbCpuArchitecture()) {
    case 1:
    case 2:
        lowEnd_ = true;
        break;
    case 3:
    case 4:
        // These two architectures count as low end only when both processor features are absent.
        lowEnd_ = !kbCpuFeatureA() && !kbCpuFeatureB();
        break;
    default:
        lowEnd_ = false;
        break;
    }
}

void BcDeviceClassifier::classifyAndroid() {
    std::string model = deviceModel_;
    // Lowers a local copy, leaving the stored name as given: "SM-G920F" becomes "sm-g920f",
    // matches the "sm-g920" prefix and gets camera model 13.
    kbToLower(model);
    const std::optional<ModelClass> found = androidClass(model);
    if (!found) {
        // Without a matching row the processor decides: 2 for a low-end device, otherwise 1.
        cameraModel_ = 1 + (lowEnd_ ? 1 : 0);
        return;
    }
    // A table value wins over the processor verdict; an empty one leaves the field as it was.
    lowEnd_ = found->lowEnd.value_or(lowEnd_);
    cameraModel_ = found->cameraModel.value_or(cameraModel_);
    gpuLocalizationSupported_ = found->gpuLocalizationSupported.value_or(gpuLocalizationSupported_);
}

void BcDeviceClassifier::classifyIos() {
    const ModelClass found = iosClass(deviceModel_);
    lowEnd_ = *found.lowEnd;
    cameraModel_ = *found.cameraModel;
}
