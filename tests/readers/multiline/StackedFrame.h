#pragma once

// Symbols of several rows made by the zint encoder (`zint --dump`), drawn into
// camera-like gray frames at a chosen module size and turn.

#include "base/KbVector2.h"
#include "tests/readers/sharp1d/CodeFrame.h"
#include "tests/symbologies/ZintDump.h"

#include <cstdio>
#include <string>
#include <vector>

namespace stackedframe {

struct Symbol {
    std::vector<std::vector<bool>> rows;
    // Height of each row in modules.
    std::vector<int> heights;

    int width() const {
        std::size_t width = 0;
        for (const auto& row : rows)
            width = std::max(width, row.size());
        return static_cast<int>(width);
    }
    int height() const {
        int height = 0;
        for (const int h : heights)
            height += h;
        return height;
    }
};

inline bool zintInstalled() { return std::system("zint --version > /dev/null 2>&1") == 0; }

// The rows that `zint -b <type> --dump <arguments>` prints; `bottomHeights` gives the
// heights of the last rows, every row above them is 2 modules high (composite rows).
inline Symbol zintSymbol(int type, const std::string& arguments, const std::vector<int>& bottomHeights) {
    Symbol symbol;
    const std::string command = "zint -b " + std::to_string(type) + " --dump " + arguments + " 2>/dev/null";
    FILE* const encoder = popen(command.c_str(), "r");
    if (encoder == nullptr)
        return symbol;
    char line[2048];
    while (std::fgets(line, sizeof line, encoder) != nullptr) {
        std::string row(line);
        while (!row.empty() && (row.back() == '\n' || row.back() == '\r'))
            row.pop_back();
        if (!row.empty())
            symbol.rows.push_back(zintdump::modules(row));
    }
    pclose(encoder);
    const std::size_t above = symbol.rows.size() - std::min(symbol.rows.size(), bottomHeights.size());
    symbol.heights.assign(above, 2);
    symbol.heights.insert(symbol.heights.end(), bottomHeights.end() - static_cast<long>(symbol.rows.size() - above),
                          bottomHeights.end());
    return symbol;
}

// The symbol on a label of its own, `margin` modules of light all round, to be drawn on
// a darker ground.
inline Symbol onLabel(Symbol symbol, int margin) {
    const std::size_t width = static_cast<std::size_t>(symbol.width() + 2 * margin);
    for (std::vector<bool>& row : symbol.rows) {
        row.insert(row.begin(), static_cast<std::size_t>(margin), false);
        row.resize(width, false);
    }
    symbol.rows.insert(symbol.rows.begin(), std::vector<bool>(width, false));
    symbol.rows.push_back(std::vector<bool>(width, false));
    symbol.heights.insert(symbol.heights.begin(), margin);
    symbol.heights.push_back(margin);
    return symbol;
}

// Draws the symbol centred at (cx, cy), turned counter-clockwise by the angle, with 4 x 4
// samples per pixel. Below 1, `farSide` is the height of the symbol's right side against
// its left one's, as a symbol seen in perspective from its left: the rows fan out, and
// modules narrow towards the right.
inline void drawSymbol(codeframe::Gray& frame, const Symbol& symbol, float moduleSize, float angleDegrees, float cx,
                       float cy, float farSide = 1.0f) {
    const float length = static_cast<float>(symbol.width()) * moduleSize;
    const float height = static_cast<float>(symbol.height()) * moduleSize;
    const float a = angleDegrees * std::numbers::pi_v<float> / 180.0f;
    const float ux = std::cos(a);
    const float uy = -std::sin(a);
    std::vector<int> rowOfModule;
    for (std::size_t r = 0; r < symbol.rows.size(); ++r)
        rowOfModule.insert(rowOfModule.end(), static_cast<std::size_t>(symbol.heights[r]), static_cast<int>(r));
    const float reach = std::hypot(length, height) / 2.0f + 2.0f;
    const int x0 = std::max(0, static_cast<int>(cx - reach));
    const int x1 = std::min(frame.width - 1, static_cast<int>(cx + reach));
    const int y0 = std::max(0, static_cast<int>(cy - reach));
    const int y1 = std::min(frame.height - 1, static_cast<int>(cy + reach));
    constexpr int kSamples = 4;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int bars = 0;
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float dx = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples - cx;
                    const float dy = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples - cy;
                    float u = dx * ux + dy * uy + length / 2.0f;
                    float v = -dx * uy + dy * ux + height / 2.0f;
                    if (farSide < 1.0f) {
                        // The projective map of the symbol's unit square onto the trapezoid
                        // with its right side `farSide` high about the middle, inverted.
                        const float g = 1.0f / farSide - 1.0f;
                        const float x = u / length;
                        const float y = v / height;
                        const float along = x / (1.0f + g - g * x);
                        u = along * length;
                        v = (y * (g * along + 1.0f) - (1.0f - farSide) / 2.0f * (1.0f + g) * along) * height;
                    }
                    if (u < 0.0f || u >= length || v < 0.0f || v >= height)
                        continue;
                    ++inside;
                    const auto& row = symbol.rows[static_cast<std::size_t>(rowOfModule[static_cast<std::size_t>(v / moduleSize)])];
                    const auto column = static_cast<std::size_t>(u / moduleSize);
                    bars += column < row.size() && row[column] ? 1 : 0;
                }
            }
            if (inside == 0)
                continue;
            unsigned char& pixel = frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                                                static_cast<std::size_t>(x)];
            const int outside = kSamples * kSamples - inside;
            pixel = static_cast<unsigned char>(
                (bars * codeframe::kDark + (inside - bars) * codeframe::kLight + outside * pixel) / (kSamples * kSamples));
        }
    }
}

// The corners of the symbol drawn by drawSymbol, `margin` modules further out on every
// side, going round from the start of the top side as a code location does.
inline std::vector<KbVector2<int>> cornersOf(const Symbol& symbol, float moduleSize, float angleDegrees, float cx,
                                             float cy, float margin) {
    const float halfLength = (static_cast<float>(symbol.width()) / 2.0f + margin) * moduleSize;
    const float halfHeight = (static_cast<float>(symbol.height()) / 2.0f + margin) * moduleSize;
    const float a = angleDegrees * std::numbers::pi_v<float> / 180.0f;
    const float ux = std::cos(a);
    const float uy = -std::sin(a);
    const float su[4] = {-halfLength, halfLength, halfLength, -halfLength};
    const float sv[4] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
    std::vector<KbVector2<int>> corners;
    for (int i = 0; i < 4; ++i)
        corners.push_back({static_cast<int>(std::lround(cx + su[i] * ux - sv[i] * uy)),
                           static_cast<int>(std::lround(cy + su[i] * uy + sv[i] * ux))});
    return corners;
}

} // namespace stackedframe
