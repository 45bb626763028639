/*
 * Three lookups turn settings enumerations into their JSON names, each using the enumerator's
 * number as an index into its own table.
 */
#include "engine/BcScannerSettingsTypes.h"

#include <array>

namespace {

// Entries stand in the order of the enumerators' values; reordering either side would return a
// wrong name without any error.
constexpr std::array<const char*, 3> kConstraintNames = {"restrict", "hint", "ignore"};
constexpr std::array<const char*, 3> kFocusModeNames = {"unknown", "fixed", "auto"};
constexpr std::array<const char*, 7> kDirectionNames = {
    "none", "left-to-right", "right-to-left", "top-to-bottom", "bottom-to-top", "vertical", "horizontal",
};

template <size_t N, typename Enum>
std::string nameOf(const std::array<const char*, N>& names, Enum value) {
    const auto index = static_cast<int32_t>(value);
    // The range check precedes the array access, so a direction cast from 7 gives "unknown", while
    // 6 gives "horizontal".
    if (index < 0 || static_cast<size_t>(index) >= N)
        return "unknown";
    return names[static_cast<size_t>(index)];
}

} // namespace

std::string codeLocationConstraintToString(BcCodeLocationConstraint constraint) {
    return nameOf(kConstraintNames, constraint);
}

std::string focusModeToString(BcFocusMode mode) { return nameOf(kFocusModeNames, mode); }

std::string codeDirectionToString(BcCodeDirection direction) { return nameOf(kDirectionNames, direction); }
