#pragma once

#include "readers/twod/BitMatrix.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Module matrices drawn by zint, the independent encoder the 2D tests check against.
namespace twodtest {

inline bool zintAvailable() {
    return std::system("zint --version > /dev/null 2>&1") == 0;
}

// The rows of `zint <arguments> --dump`, each a string of hex groups, most
// significant bit first.
inline std::vector<std::string> zintDumpRows(const std::string& arguments) {
    const std::string command = "zint " + arguments + " --dump 2>/dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> rows;
    if (!pipe)
        return rows;
    std::string line;
    for (int c; (c = std::fgetc(pipe.get())) != EOF;) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        if (!line.empty())
            rows.push_back(line);
        line.clear();
    }
    return rows;
}

// The dump as a bit matrix; width 0 takes the symbol as square.
inline zxing::Ref<zxing::BitMatrix> zintMatrix(const std::string& arguments, int width = 0) {
    const std::vector<std::string> rows = zintDumpRows(arguments);
    const int height = int(rows.size());
    if (width == 0)
        width = height;
    zxing::Ref<zxing::BitMatrix> matrix(new zxing::BitMatrix(width, height));
    for (int y = 0; y < height; ++y) {
        std::istringstream bytes(rows[size_t(y)]);
        int x = 0;
        for (std::string hex; bytes >> hex && x < width;) {
            // Each hex digit holds four modules; a row's last group may be a single digit.
            const int value = std::stoi(hex, nullptr, 16);
            for (int bit = 4 * int(hex.size()) - 1; bit >= 0 && x < width; --bit, ++x)
                if ((value >> bit) & 1)
                    matrix->set(x, y);
        }
    }
    return matrix;
}

} // namespace twodtest
