#pragma once

#include <cstdint>
#include <string>

// How a scanner uses a code location area.
enum class BcCodeLocationConstraint : int32_t {
    restrict = 0,  // codes are searched only inside the area
    hint = 1,      // codes are expected there first
    ignore = 2,    // the area plays no part
};

// The reading direction in which codes are expected.
enum class BcCodeDirection : int32_t {
    none = 0,
    leftToRight = 1,
    rightToLeft = 2,
    topToBottom = 3,
    bottomToTop = 4,
    vertical = 5,
    horizontal = 6,
};

// Focus mode of the camera that takes the frames.
enum class BcFocusMode : int32_t {
    unknown = 0,
    fixed = 1,
    autoFocus = 2,
};

// Bits of BcBarcodeScannerSettings::createWithPreset; 0 is the plain default.
namespace BcScannerSettingsPreset {
inline constexpr uint32_t EnableEanUpc = 0x01;
inline constexpr uint32_t EnableCode39 = 0x02;
inline constexpr uint32_t EnableCode128 = 0x04;
// The configuration of earlier releases: nine symbologies and older symbol counts.
inline constexpr uint32_t Pre46Defaults = 0x08;
inline constexpr uint32_t HighQualityLocalization = 0x10;
} // namespace BcScannerSettingsPreset

// The names used in the JSON settings; "unknown" for values outside the enumerations.
std::string codeLocationConstraintToString(BcCodeLocationConstraint constraint);
std::string focusModeToString(BcFocusMode mode);
std::string codeDirectionToString(BcCodeDirection direction);
