/*
 * Builds scan area values from fixed defaults or a JSON dictionary and writes them into the
 * engine's scanner settings. Reading goes entry by entry and stops at the first wrong one, so a
 * caller gets either a complete value or nothing plus the error. Words are matched through small
 * tables in which 0 stands for no match, which works because the enums start at 1.
 */
#include "BarcodeScanner/KBSScanAreaSettings.h"

#include "BarcodeScanner/KVDictionaryReaders.h"
#include "BarcodeScanner/KVEngineInterface.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace {

using korvane::platform::PlatformError;

constexpr std::array<std::pair<std::string_view, int>, 3> kConstraintWords{{
    {"hint", KBSCodeLocationConstraintHint},
    {"restrict", KBSCodeLocationConstraintRestrict},
    {"ignore", KBSCodeLocationConstraintIgnore},
}};

constexpr std::array<std::pair<std::string_view, int>, 2> kDirectionWords{{
    {"horizontal", KBSPrimaryCodeDirectionHorizontal},
    {"vertical", KBSPrimaryCodeDirectionVertical},
}};

std::string lowerCase(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for most negative
    // values, which plain char can give for bytes above 127.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Lowers only the text, so the table words must be lower case themselves: "Restrict" becomes
// "restrict" and gives 1, while "none" gives 0.
template <size_t N>
int lookUp(const std::array<std::pair<std::string_view, int>, N>& words, const std::string& text) {
    const std::string lower = lowerCase(text);
    for (const auto& [word, value] : words)
        if (word == lower)
            return value;
    return 0;
}

// A rectangle entry: an absent or empty one leaves the area as it is.
bool readArea(const Json::Value& dictionary, const std::string& key, KBSRect* area, PlatformError* error) {
    // Reading goes into a local that starts as null, so a failed read never leaves a half-filled
    // area in the caller's settings.
    KBSRect read = KBSRect::null();
    if (!KVGetRect(dictionary, key, &read, false, error))
        return false;
    if (!read.isEmpty())
        *area = read;
    return true;
}

bool readConstraint(const Json::Value& dictionary, const std::string& key, int* constraint, PlatformError* error) {
    // The word starts as "hint" and is looked up like any other, so an entry that leaves it
    // untouched gives 2. The constraint ends as 0 only after an error has been reported.
    std::string word = "hint";
    if (!KVGetString(dictionary, key, &word, false, error))
        return false;
    *constraint = KBSScanAreaSettings::constraintFromString(word, error);
    return *constraint != 0;
}

} // namespace

KBSScanAreaSettings KBSScanAreaSettings::defaultPortraitSettings() {
    KBSScanAreaSettings settings;
    // A centred band: 0.4 + 0.2 / 2 = 0.5, so it covers the middle fifth of the height over the
    // full width.
    settings.wideCodesLocationArea = {0, 0.4f, 1.0, 0.2f};
    return settings;
}

KBSScanAreaSettings KBSScanAreaSettings::defaultLandscapeSettings() {
    KBSScanAreaSettings settings;
    // Also centred, 0.375 + 0.25 / 2 = 0.5, but a quarter of the height.
    settings.wideCodesLocationArea = {0, 0.375, 1.0, 0.25};
    return settings;
}

// The wide settings go to the engine's 1d calls and the square ones to its 2d calls; a swap would
// still compile, as the types are the same.
void KBSScanAreaSettings::applyToSettings(KvOpaqueBarcodeScannerSettings* settings) const {
    KVEngineInterface& engine = kvEngine();
    engine.barcode_scanner_settings_set_code_location_constraint_1d(settings, wideCodesLocationConstraint);
    engine.barcode_scanner_settings_set_code_location_constraint_2d(settings, squareCodesLocationConstraint);
    engine.barcode_scanner_settings_set_search_area(settings, KBSRectToKvRect(searchArea));
    engine.barcode_scanner_settings_set_code_location_area_1d(settings, KBSRectToKvRect(wideCodesLocationArea));
    engine.barcode_scanner_settings_set_code_location_area_2d(settings, KBSRectToKvRect(squareCodesLocationArea));
}

std::optional<KBSScanAreaSettings> KBSScanAreaSettings::settingsWithDictionary(const Json::Value& dictionary,
                                                                               PlatformError* error) {
    KBSScanAreaSettings settings;
    if (!readArea(dictionary, "wideCodesLocationArea", &settings.wideCodesLocationArea, error) ||
        !readConstraint(dictionary, "wideCodesLocationConstraint", &settings.wideCodesLocationConstraint, error) ||
        !readArea(dictionary, "squareCodesLocationArea", &settings.squareCodesLocationArea, error) ||
        !readConstraint(dictionary, "squareCodesLocationConstraint", &settings.squareCodesLocationConstraint, error))
        return std::nullopt;
    std::string direction = "horizontal";
    if (!KVGetString(dictionary, "primaryDirection", &direction, false, error))
        return std::nullopt;
    settings.primaryDirection = directionFromString(direction, error);
    if (settings.primaryDirection == 0)
        return std::nullopt;
    return settings;
}

int KBSScanAreaSettings::constraintFromString(const std::string& text, PlatformError* error) {
    const int constraint = lookUp(kConstraintWords, text);
    if (constraint == 0)
        KVSetInvalidArgError(error, "invalid constraint '" + text + "', Must be hint or restrict");
    return constraint;
}

int KBSScanAreaSettings::directionFromString(const std::string& text, PlatformError* error) {
    const int direction = lookUp(kDirectionWords, text);
    if (direction == 0)
        KVSetInvalidArgError(error, "invalid direction '" + text + "', Must be vertical or horizontal");
    return direction;
}
