#pragma once

#include "tools/kvscan/KvFrameScanner.h"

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
