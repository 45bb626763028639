#pragma once

#include "BarcodeScanner/KBSGeometry.h"
#include "platform/PlatformError.h"

#include <json/value.h>

#include <string>

// Typed readers of one dictionary entry. Each returns true on success or when an
// optional entry is absent (the value is left as the caller's default), and false after
// storing a "KBSErrorDomain" code 1 error through the error pointer (when given). The
// value is never touched on failure.

void KVSetInvalidArgError(korvane::platform::PlatformError* error, const std::string& message);

bool KVGetFloat(const Json::Value& dictionary, const std::string& key, float* value, bool required,
                korvane::platform::PlatformError* error);
bool KVGetBool(const Json::Value& dictionary, const std::string& key, bool* value, bool required,
               korvane::platform::PlatformError* error);
bool KVGetString(const Json::Value& dictionary, const std::string& key, std::string* value, bool required,
                 korvane::platform::PlatformError* error);
// An object {"x", "y"} or an array of two numbers; values pass through single precision.
bool KVGetPoint(const Json::Value& dictionary, const std::string& key, KBSPoint* value, bool required,
                korvane::platform::PlatformError* error);
// An object {"x", "y", "width", "height"} or an array of four numbers.
bool KVGetRect(const Json::Value& dictionary, const std::string& key, KBSRect* value, bool required,
               korvane::platform::PlatformError* error);
