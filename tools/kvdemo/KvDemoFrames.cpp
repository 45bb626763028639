#include "tools/kvdemo/KvDemoFrames.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

std::optional<std::set<std::string>> kvExpectedTexts(const std::string& folder) {
    std::set<std::string> texts;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".png")
            continue;
        std::filesystem::path textFile = entry.path();
        textFile.replace_extension(".txt");
        std::ifstream file(textFile, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "kvdemo: %s: no text beside the picture\n", entry.path().c_str());
            return std::nullopt;
        }
        texts.insert(std::string(std::istreambuf_iterator<char>(file), {}));
    }
    if (error || texts.empty()) {
        std::fprintf(stderr, "kvdemo: %s: no pictures\n", folder.c_str());
        return std::nullopt;
    }
    return texts;
}

std::string kvPrintable(const std::string& text) {
    std::string line;
    for (const unsigned char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            line += escape;
        } else {
            line += static_cast<char>(c);
        }
    }
    return line;
}
