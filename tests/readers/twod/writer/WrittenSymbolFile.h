#pragma once

#include "base/KbBitMatrix.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

// Written symbols saved as images for independent readers, and those readers' output.
namespace writertest {

// A binary PGM of the symbol (set bit light) with a four-module quiet zone, scale pixels per module.
inline std::string savePgm(const KbBitMatrix& symbol, const std::string& name, int scale = 4) {
    const std::string path = "/tmp/kv_writer_" + std::to_string(getpid()) + "_" + name + ".pgm";
    const int quiet = 4;
    const int width = (symbol.width + 2 * quiet) * scale;
    const int height = (symbol.height + 2 * quiet) * scale;
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << width << ' ' << height << "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int mx = x / scale - quiet;
            const int my = y / scale - quiet;
            const bool inside = mx >= 0 && my >= 0 && mx < symbol.width && my < symbol.height;
            out.put(char(!inside || symbol.get(mx, my) ? 255 : 0));
        }
    return path;
}

inline bool toolAvailable(const std::string& tool) {
    return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

inline std::string commandOutput(const std::string& command) {
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    std::string output;
    if (!pipe)
        return output;
    for (int c; (c = std::fgetc(pipe.get())) != EOF;)
        output += char(c);
    return output;
}

} // namespace writertest
