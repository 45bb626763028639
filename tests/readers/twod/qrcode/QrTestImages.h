#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// QR and Micro QR symbols drawn by zint and pasted into binarized frames.
namespace qrtest {

inline bool zintAvailable() { return std::system("zint --version > /dev/null 2>&1") == 0; }

// The module matrix of `zint <arguments> --dump`: one line per row, hex
// digits of four modules each, most significant first.
inline zxing::Ref<zxing::BitMatrix> zintModules(const std::string& arguments) {
    const std::string command = "zint " + arguments + " --dump 2>/dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::vector<bool>> rows(1);
    for (int c; pipe && (c = std::fgetc(pipe.get())) != EOF;) {
        if (c == '\n') {
            if (!rows.back().empty())
                rows.emplace_back();
            continue;
        }
        const char hex[] = {char(c), 0};
        if (c == ' ' || !std::isxdigit(c))
            continue;
        const int value = int(std::strtol(hex, nullptr, 16));
        for (int bit = 3; bit >= 0; --bit)
            rows.back().push_back((value >> bit) & 1);
    }
    if (rows.back().empty())
        rows.pop_back();
    const int size = int(rows.size());
    zxing::Ref<zxing::BitMatrix> modules(new zxing::BitMatrix(size, size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size && x < int(rows[size_t(y)].size()); ++x)
            if (rows[size_t(y)][size_t(x)])
                modules->set(x, y);
    return modules;
}

// The module matrix of `qrencode -t ASCII -m 0 <arguments>`: "##" a dark
// module, two blanks a light one.
inline zxing::Ref<zxing::BitMatrix> qrencodeModules(const std::string& arguments) {
    const std::string command = "qrencode -t ASCII -m 0 " + arguments + " 2>/dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> rows(1);
    for (int c; pipe && (c = std::fgetc(pipe.get())) != EOF;) {
        if (c == '\n')
            rows.emplace_back();
        else
            rows.back() += char(c);
    }
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    const int size = int(rows.size());
    zxing::Ref<zxing::BitMatrix> modules(new zxing::BitMatrix(size, size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size && size_t(2 * x) < rows[size_t(y)].size(); ++x)
            if (rows[size_t(y)][size_t(2 * x)] == '#')
                modules->set(x, y);
    return modules;
}

// Clears the n x n modules from (x, y): paints over part of a finder.
inline void paintWhite(zxing::BitMatrix& modules, int x, int y, int n) {
    for (int row = y; row < y + n; ++row)
        for (int column = x; column < x + n; ++column)
            if (modules.get(column, row))
                modules.flip(column, row);
}

// Where a symbol lies in a frame: its centre, module size in pixels, turn
// in degrees (clockwise on screen) and a perspective tilt (0 for none) that
// shrinks the symbol's far side.
struct Placement {
    float centreX = 0;
    float centreY = 0;
    float moduleSize = 4;
    float angle = 0;
    float tilt = 0;
};

// The symbol in a white width x height frame; every pixel takes the module
// under its centre.
inline zxing::Ref<zxing::BitMatrix> renderSymbol(const zxing::BitMatrix& modules, int width, int height,
                                                 const Placement& at) {
    zxing::Ref<zxing::BitMatrix> frame(new zxing::BitMatrix(width, height));
    const float radians = at.angle * 3.14159265f / 180;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float half = float(modules.getWidth()) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = float(x) + 0.5f - at.centreX;
            const float dy = float(y) + 0.5f - at.centreY;
            float u = (c * dx + s * dy) / at.moduleSize;
            float v = (-s * dx + c * dy) / at.moduleSize;
            // A projective tilt about the symbol's centre: rows further down
            // appear smaller.
            const float w = 1 - at.tilt * v / half;
            u /= w;
            v /= w;
            const int mx = int(std::floor(u + half));
            const int my = int(std::floor(v + half));
            if (mx >= 0 && my >= 0 && mx < modules.getWidth() && my < modules.getHeight() && modules.get(mx, my))
                frame->set(x, y);
        }
    }
    return frame;
}

// Where the renderer puts the symbol point (u, v), in modules from the
// symbol's outer top-left corner.
inline KbVector2<float> imagePoint(const zxing::BitMatrix& modules, const Placement& at, float u, float v) {
    const float half = float(modules.getWidth()) / 2;
    u -= half;
    v -= half;
    // Inverse of the tilt: w = 1 - tilt v' / half with v = v' / w.
    const float w = 1 / (1 + at.tilt * v / half);
    u *= w;
    v *= w;
    const float radians = at.angle * 3.14159265f / 180;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {at.centreX + at.moduleSize * (c * u - s * v), at.centreY + at.moduleSize * (s * u + c * v)};
}

}  // namespace qrtest
