#pragma once

#include "tools/kvscan/KvFrameScanner.h"

#include <json/value.h>

#include <string>
#include <string_view>

// The lines the scanning tool prints, fields separated by tabs.

// Printable ASCII as it is, the backslash doubled, every other byte as \xNN.
std::string kvEscapedData(std::string_view data);

// "file<TAB>symbology<TAB>data<TAB>x,y x,y x,y x,y" with the corners top left, top
// right, bottom right, bottom left.
std::string kvCodeLine(const std::string& file, const KvScannedCode& code);

// "file<TAB>no code found"
std::string kvNoCodeLine(const std::string& file);

// One line of JSON: {"file", "symbology", "text" (only when the data is valid UTF-8),
// "bytes" (hex), "corners" ([[x, y] x4], as in the line), "gs1", "composite" (the flag
// names)}, and "parsed" when `parsed` is not null.
std::string kvCodeJson(const std::string& file, const KvScannedCode& code, const Json::Value* parsed);

// The JSON value on one line.
std::string kvCompactJson(const Json::Value& value);
