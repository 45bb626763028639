#pragma once

#include "platform/FrameSource.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A picture of the demo's folder, as camera frames, and the text the kit must deliver
// for it.
struct KvDemoPicture {
    std::string text;
    std::shared_ptr<korvane::platform::FrameSource> frames;
};

// The folder's pictures (name.png, with its text in name.txt beside it) in name order.
// Nothing, after a message, for a folder without pictures, a picture that cannot be
// read or one without its text.
std::optional<std::vector<KvDemoPicture>> kvDemoPictures(const std::string& folder);

// The text on one line: line feeds, tabs and other control bytes as escapes.
std::string kvPrintable(const std::string& text);
