#pragma once

#include <optional>
#include <set>
#include <string>

// The texts the kit must deliver for a folder of frames: the content of name.txt
// beside each name.png. Nothing, after a message, when a picture has no text.
std::optional<std::set<std::string>> kvExpectedTexts(const std::string& folder);

// The text on one line: line feeds, tabs and other control bytes as escapes.
std::string kvPrintable(const std::string& text);
