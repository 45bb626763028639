#pragma once

#include "base/KbRectangle.h"
#include "engine/BcChecksumType.h"
#include "engine/BcParseResult.h"
#include "engine/BcScannerSettingsTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Json {
class Value;
}

// Readers of single members of the JSON scanner settings (BcBarcodeScannerSettings::fromJson
// reads whole documents). path is the key path that error texts name, such as
// "codeLocation1d.area". Names are compared without regard to ASCII case.

// An object with the numbers "x", "y", "width" and "height", as read (not clipped).
BcParseResult<KbRectangle<float>> parseRectangle(const std::string& path, const Json::Value& value);
// "restrict", "hint" or "ignore".
BcParseResult<BcCodeLocationConstraint> parseCodeLocationConstraint(const std::string& path,
                                                                    const Json::Value& value);
// A direction name or one of its aliases ("ltr", "left_to_right", ...).
BcParseResult<BcCodeDirection> parseCodeDirection(const std::string& path, const Json::Value& value);
// "fixed"/"fixedfocus" or "auto"/"autofocus"; any other text is the unknown mode.
BcParseResult<BcFocusMode> parseFocusMode(const std::string& path, const Json::Value& value);
// "mod10", "mod-10" or "mod_10", and so on for the other checksum kinds.
BcParseResult<BcChecksumType> parseChecksum(std::string_view name);
// "mod10" and so on; "none" for 0 and "unknown" outside the kinds.
std::string checksumToString(int32_t identifier);
