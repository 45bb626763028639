// Settings application of the pipeline manager: the one road by which scanner settings
// reach the engine.
#include "engine/BcRecognitionPipelineManager.h"

#include "base/KbDeviceProperties.h"
#include "base/KbLog.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcEngineProperties.h"
#include "engine/BcIBarcodeLocalization.h"
#include "engine/BcISharp1dReader.h"
#include "engine/BcISharp2dReader.h"
#include "engine/BcScanArea.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The setting distinguishes more focus modes than the pipeline does: fixed maps to this value, and
// each other mode, unknown included, maps to the constant below.
constexpr int32_t kFixedFocusMode = 1;
constexpr int32_t kOtherFocusMode = 4;

// In order of precedence; the index + 1 is the resolution mode.
constexpr std::array<std::string_view, 5> kResolutionProperties = {
    "localization_fullhd", "localization_fullhd_fast", "localization_2k", "localization_4k", "localization_4k_fast",
};

// Turns 1 into 1, 2 into 0 and every other value into 2, so the property default 0 and the
// admitted values 3 to 10 all end as 2.
int32_t dataMatrixMode(int32_t value) { return value == 1 ? 1 : value == 2 ? 0 : 2; }

// Passes 0 and 2 through and turns the rest into 1, for example -1, 1 and 7.
int32_t dataMatrixLocalizationMode(int32_t value) { return value == 0 || value == 2 ? value : 1; }

// Keeps 1 to 3; the values 4 to 10, which the property range still admits, fall back to 0.
int32_t directPartMarkingMode(int32_t value) { return value >= 1 && value <= 3 ? value : 0; }

// Users may ask for more codes than a signed count holds; that means no limit.
int32_t codesPerFrame(uint32_t requested) {
    // The minimum is taken while both numbers are unsigned, so 3000000000 becomes 2147483647;
    // casting first would make it negative.
    return static_cast<int32_t>(std::min<uint32_t>(requested, std::numeric_limits<int32_t>::max()));
}

// Code 39, ITF and MSI Plessey verify one checksum at most: the smallest selected one.
bool takesOneChecksum(BcSymbology symbology) {
    return symbology == BcSymbology::code39 || symbology == BcSymbology::itf || symbology == BcSymbology::msiPlessey;
}

// Each level aggregates whole cells of the one before, so every cell size must be a
// multiple of the previous one; a smaller one would make a factor of 0.
bool areLocalizationLevels(const std::vector<uint16_t>& levels) {
    // Starts at the second level, so an empty or one-level list passes. 2, 4, 12 passes because 4
    // % 2 and 12 % 4 are 0; 4, 2 fails because 2 % 4 is 2. No level may be 0, as each one but the
    // last is a divisor here.
    for (size_t i = 1; i < levels.size(); ++i)
        if (levels[i] % levels[i - 1] != 0)
            return false;
    return true;
}

}  // namespace

// Switches notifications off for the whole update, copies the settings into the manager and its
// readers, then switches them on and notifies once, so that listeners are told about the finished
// state and not about each symbology changed on the way.
void BcRecognitionPipelineManager::applySettings(const BcBarcodeScannerSettings& settings) {
    symbologyManager_.setNotificationsEnabled(false);
    dirty_ = true;
    readEngineProperties(settings);

    maxCodesPerFrame_ = codesPerFrame(settings.maxNumberOfCodesPerFrame());
    // The JSON rectangle parser checks no ranges, so the areas are brought into the unit square
    // here: x 0.75 with width 0.5 is kept as x 0.75 with width 0.25.
    searchArea_ = clampArea(settings.searchArea());
    codeLocation1dArea_ = clampArea(settings.codeLocationArea1d());
    codeLocation1dConstraint_ = static_cast<int32_t>(settings.codeLocationConstraint1d());
    codeLocation2dArea_ = clampArea(settings.codeLocationArea2d());
    codeLocation2dConstraint_ = static_cast<int32_t>(settings.codeLocationConstraint2d());
    codeDirectionHint_ = static_cast<int32_t>(settings.codeDirectionHint());
    setFocusMode(settings.focusMode() == BcFocusMode::fixed ? kFixedFocusMode : kOtherFocusMode);

    mergeSymbologySettings(settings, readBoolProperty(settings.properties(), "use_pre4.6_defaults", false));
    symbologyManager_.setNotificationsEnabled(true);
    symbologyManager_.notifyListeners();
}

// Reads each property with a default, so one that is missing from the new settings goes back to
// that default and does not keep the value of an earlier call. The localization levels are the
// exception: without a usable list the localizer keeps the ones it has.
void BcRecognitionPipelineManager::readEngineProperties(const BcBarcodeScannerSettings& settings) {
    const BcBarcodeScannerSettings::Properties& properties = settings.properties();
    const auto readBool = [&](std::string_view name, bool defaultValue) {
        return readBoolProperty(properties, name, defaultValue);
    };
    const auto readInt = [&](std::string_view name, int32_t defaultValue, int32_t min, int32_t max) {
        return readIntProperty(properties, name, defaultValue, min, max);
    };

    // The blurry reader, the sharp 2D reader and the localizer are optional, so each is tested
    // before its properties are passed on.
    if (blurryReader_)
        blurryReader_->setEnabled(readBool("blurry_enabled", true));
    usesSharp1d_ = readBool("sharp_enabled", true);
    usesSharp2d_ = readBool("2d_enabled", true);
    force2dInjection_ = readBool("force_2d_recognition", false);
    forceScanAreaInjection_ = readBool("force_scan_area_injection", false);

    // The range 0 to 10 is wider than the modes the reader is given; the mapping functions above
    // reduce the number before it gets there.
    const int32_t dataMatrix = readInt("data_matrix_mode", 0, 0, 10);
    const int32_t dataMatrixLocalization = readInt("data_matrix_localization_mode", -1, 0, 10);
    const int32_t directPartMarking = readInt("direct_part_marking_mode", 0, 0, 10);
    if (sharp2dReader_) {
        sharp2dReader_->setDataMatrixMode(dataMatrixMode(dataMatrix));
        sharp2dReader_->setDataMatrixLocalizationMode(dataMatrixLocalizationMode(dataMatrixLocalization));
        sharp2dReader_->setDirectPartMarkingMode(directPartMarkingMode(directPartMarking));
    }

    setHighQualityGradients(readBool("high_quality_localization_gradients", false));
    setPreScalingMaxSize(readInt("cpu_localization_pre_image_scaling_max_size", 0, 0, 100000));
    setGpuLocalizationMode(readInt("gpu_localization_enabled", 2, 0, 2));
    setSvm2dBlockClassification(readInt("svm_2d_block_classification", 0, -1, 2));

    std::vector<uint16_t> levels;
    // The first level that is 0 ends the list, so a later one cannot stand without those before
    // it: levels 2, 0, 8 give just {2}. This also keeps zero divisors out of
    // areLocalizationLevels().
    for (const std::string_view name : {"localization_level_0", "localization_level_1", "localization_level_2"}) {
        const int32_t level = readInt(name, 0, 0, 100);
        if (level == 0)
            break;
        levels.push_back(static_cast<uint16_t>(level));
    }
    if (!areLocalizationLevels(levels)) {
        std::string list;
        for (const uint16_t level : levels)
            list += (list.empty() ? "" : ", ") + std::to_string(level);
        kbLogAt(__FILE__, __LINE__, KbLogLevel::Warn, true,
                "localization levels %s refused, each must be a multiple of the one before; they stay unchanged",
                list.c_str());
        // Emptying the list refuses it as a whole, because the condition below skips an empty one.
        levels.clear();
    }
    if (localizer_ && !levels.empty())
        localizer_->setLocalizationLevels(levels);

    setGlareCompensation(readBool("glare_compensation_enabled", true));
    setMultithreading(readBool("enable_multithreading", false));

    localizationResolutionMode_ = 0;
    for (size_t i = 0; i < kResolutionProperties.size(); ++i) {
        // The first enabled name wins: with localization_fullhd_fast and localization_4k both on,
        // the mode is 2. With none on it stays 0.
        if (readBool(kResolutionProperties[i], false)) {
            localizationResolutionMode_ = static_cast<int32_t>(i) + 1;
            break;
        }
    }
    convNetLocalization_ = readInt("conv_net_localization", 0, 0, 1) != 0;

    blurryOptions_.falsePositiveDetection = readBool("false_positive_detection_enabled", true);
    blurryOptions_.scanlineCount = readInt("blurry_scanline_count", 1, 1, 128);
    blurryOptions_.overlapCheck = readBool("blurry_overlap_check_enabled", true);
    blurryOptions_.blurAcceptanceThreshold = readInt("blur_acceptance_threshold", 100, 0, 100);
    blurryOptions_.syntheticScanlineCount = readInt("blurry_synthetic_scanline_count", 0, 0, 64);
    // The property is a percentage, so the default 60 becomes 0.6 and the range runs from 0.1 to
    // 1.0.
    blurryOptions_.locationScalingFactorY =
        static_cast<float>(readInt("blurry_location_scaling_factor_y", 60, 10, 100)) / 100.0f;
    sharpSymbolCountCheck_ = readBool("sharp_symbol_count_check_enabled", true);
    sharpRefinedLocations_ = readBool("sharp_refined_barcode_locations", true);
    heightRefinement_ = readBool("height_refinement_enabled", true);
    blurryOptions_.forceStartEndFromLocation = readBool("force_blurry_start_end_from_location", false);
    wiggleLocations_ = readBool("wiggle_locations", false);
    wiggleId_ = readInt("wiggle_id", -1, 0, std::numeric_limits<int32_t>::max());
}

// Disables everything first, so a symbology that the settings do not contain ends up off. The
// values are then copied into the manager's own settings objects, and a symbology unknown to the
// manager is skipped.
void BcRecognitionPipelineManager::mergeSymbologySettings(const BcBarcodeScannerSettings& settings,
                                                          bool usePre46Defaults) {
    symbologyManager_.disableAllSymbologies();
    for (const auto& [bit, source] : settings.symbologySettings()) {
        BcBarcodeSymbologySettings* target = symbologyManager_.findSymbologySettings(source->symbology());
        if (!target)
            continue;
        target->enabled().set(source->enabled().value());
        target->colorInvertedEnabled().set(source->colorInvertedEnabled().value());

        const BcBarcodeSymbologySettings::SymbolCounts::Values& counts = source->activeSymbolCounts().values();
        // With the older defaults the blurry reader is not given the counts and keeps its own; the
        // symbology manager receives them either way.
        if (!usePre46Defaults && blurryReader_)
            blurryReader_->setSymbolCounts(source->symbology(), {counts.begin(), counts.end()});
        symbologyManager_.setActiveSymbolCounts(source->symbology(), {counts.begin(), counts.end()});

        target->extensions().assign(source->extensions().values());
        const BcBarcodeSymbologySettings::Checksums::Values& checksums = source->checksums().values();
        target->checksums().assign(checksums);
        // Replaces the full selection assigned just before: with 1 and 2 selected, only 1 stays.
        // An empty selection becomes the single value 0, since begin() of an empty set must not be
        // dereferenced.
        if (takesOneChecksum(source->symbology()))
            target->checksums().assign({checksums.empty() ? 0 : *checksums.begin()});
    }
}
