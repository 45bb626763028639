/*
 * Loads the demo's pictures with their expected texts, and makes texts printable on one line.
 * Loading is all or nothing: the first picture that fails ends it.
 */
#include "tools/kvdemo/KvDemoFrames.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

std::optional<std::vector<KvDemoPicture>> kvDemoPictures(const std::string& folder) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    // Passing error makes a folder that cannot be opened an empty range instead of an exception,
    // so it ends in the message below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".png")
            paths.push_back(entry.path());
    if (error || paths.empty()) {
        std::fprintf(stderr, "kvdemo: %s: no pictures\n", folder.c_str());
        return std::nullopt;
    }
    // Directory iteration has no set order; sorting makes the order of showing repeatable.
    std::sort(paths.begin(), paths.end());
    std::vector<KvDemoPicture> pictures;
    for (const std::filesystem::path& path : paths) {
        std::filesystem::path textFile = path;
        textFile.replace_extension(".txt");
        // Binary mode keeps the bytes as they are, so a line feed at the end of the file becomes
        // part of the expected text.
        std::ifstream file(textFile, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "kvdemo: %s: no text beside the picture\n", path.c_str());
            return std::nullopt;
        }
        korvane::platform::PlatformError unreadable;
        auto frames = korvane::platform::FrameSource::fromPicture(path.string(), &unreadable);
        if (!frames) {
            std::fprintf(stderr, "kvdemo: %s: %s\n", folder.c_str(), unreadable.message.c_str());
            return std::nullopt;
        }
        pictures.push_back({std::string(std::istreambuf_iterator<char>(file), {}), std::move(frames)});
    }
    return pictures;
}

std::string kvPrintable(const std::string& text) {
    std::string line;
    // Unsigned, so that bytes from 0x80 up, as in UTF-8, do not turn negative and get escaped as
    // control bytes.
    for (const unsigned char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            // Room for the backslash, the x, two hex digits and the terminating null: byte 9
            // becomes \x09.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            line += escape;
        } else {
            line += static_cast<char>(c);
        }
    }
    return line;
}
