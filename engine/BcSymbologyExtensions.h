/*
 * Shared constants fix the spelling of each extension name, so the traits table that lists them
 * per symbology refers to one definition.
 */
#pragma once

#include <string_view>

// Names of the optional behaviours that symbology settings can switch on.
inline constexpr std::string_view kExtensionRelaxedSharpQuietZoneCheck = "relaxed_sharp_quiet_zone_check";
inline constexpr std::string_view kExtensionStripLeadingFnc1 = "strip_leading_fnc1";
inline constexpr std::string_view kExtensionNoBlurryDecoding = "no_blurry_decoding";
inline constexpr std::string_view kExtensionDebugControlCharacters = "debug_control_characters";
inline constexpr std::string_view kExtensionFullAscii = "full_ascii";
inline constexpr std::string_view kExtensionMirrored = "mirrored";
inline constexpr std::string_view kExtensionDirectPartMarkingMode = "direct_part_marking_mode";
// The traits table lists this for UPC-A, but the similar remove_leading_upca_zero for UPC-E, so
// the two are not interchangeable.
inline constexpr std::string_view kExtensionRemoveLeadingZero = "remove_leading_zero";
// Listed in the traits table for UPC-E alone.
inline constexpr std::string_view kExtensionReturnAsUpca = "return_as_upca";
inline constexpr std::string_view kExtensionRemoveLeadingUpcaZero = "remove_leading_upca_zero";
