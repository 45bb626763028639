#include "bench/peers/PeerFrames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

struct CodeCase {
    const char* name;
    const char* zintType; // zint's -b
    const char* data;
    const char* mark;
};

// One code of each symbology that the kit, zxing-cpp and ZBar all read.
constexpr std::array<CodeCase, 11> codeCases{{
    {"ean13", "13", "590123412345", "5901234123457"},
    {"ean8", "13", "9638507", "96385074"},
    {"upca", "34", "03600029145", "36000291452"},
    {"upce", "37", "0123456", "123456"},
    {"code128", "20", "Korvane128", "Korvane128"},
    {"code39", "8", "KV-39", "KV-39"},
    {"code93", "25", "KV93", "KV93"},
    {"itf", "3", "00123456789012", "00123456789012"},
    {"codabar", "18", "A123456B", "123456"},
    {"databar", "29", "0950110153001", "950110153001"},
    {"qr", "58", "https://example.org/bench", "https://example.org/bench"},
}};

// zint's module dump: one line per row, hexadecimal digits most significant bit first
// (spaces between bytes), dark modules 1. A row's last digit may be padded with light modules.
using Modules = std::vector<std::vector<bool>>;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Modules drawnByZint(const CodeCase& code) {
    const std::string command = std::string("zint -b ") + code.zintType + " --dump -d '" + code.data + "' 2>/dev/null";
    Modules rows;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return rows;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::vector<bool> row;
        for (const char* c = line; *c != '\0'; ++c) {
            const int nibble = hexDigit(*c);
            if (nibble < 0)
                continue;
            for (int bit = 3; bit >= 0; --bit)
                row.push_back(((nibble >> bit) & 1) != 0);
        }
        if (!row.empty())
            rows.push_back(row);
    }
    pclose(pipe);
    return rows;
}

PeerFrame blank(const std::string& name, int width, int height, uint8_t gray) {
    return {name, width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, gray), {}};
}

// Smooth waves and some grain, the kind of surface codes are printed on.
PeerFrame textured(const std::string& name, int width, int height) {
    PeerFrame frame = blank(name, width, height, 0);
    std::mt19937 random(7);
    std::normal_distribution<double> grain(0.0, 6.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double wave = 40.0 * std::sin(x * 0.021) * std::cos(y * 0.017) + 25.0 * std::sin((x + y) * 0.005);
            frame.pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(std::clamp(150.0 + wave + grain(random), 0.0, 255.0));
        }
    return frame;
}

// Pastes the code centred at (cx, cy), on white with a quiet zone of ten modules: a
// linear code (one row) with bars 40 modules high, a matrix code with square modules.
void paste(PeerFrame& frame, const Modules& modules, int moduleSize, int cx, int cy) {
    constexpr int quiet = 10;
    const bool linear = modules.size() == 1;
    const int columns = static_cast<int>(modules[0].size());
    const int rows = linear ? 40 : static_cast<int>(modules.size());
    const int width = (columns + 2 * quiet) * moduleSize;
    const int height = (rows + 2 * quiet) * moduleSize;
    const int left = cx - width / 2;
    const int top = cy - height / 2;
    for (int y = std::max(0, top); y < std::min(frame.height, top + height); ++y)
        for (int x = std::max(0, left); x < std::min(frame.width, left + width); ++x) {
            const int column = (x - left) / moduleSize - quiet;
            const int row = (y - top) / moduleSize - quiet;
            const bool inside = column >= 0 && column < columns && row >= 0 && row < rows;
            const bool dark = inside && modules[linear ? 0 : static_cast<size_t>(row)][static_cast<size_t>(column)];
            frame.pixels[static_cast<size_t>(y) * frame.width + x] = dark ? 20 : 235;
        }
}

} // namespace

std::vector<PeerFrame> peerFrames() {
    std::vector<PeerFrame> frames;
    std::vector<Modules> drawn;
    for (const CodeCase& code : codeCases) {
        drawn.push_back(drawnByZint(code));
        if (drawn.back().empty())
            return {};
        PeerFrame frame = blank("code/" + std::string(code.name), 1280, 720, 170);
        paste(frame, drawn.back(), drawn.back().size() == 1 ? 3 : 6, 640, 360);
        frame.expected = {code.mark};
        frames.push_back(std::move(frame));
    }
    frames.push_back(blank("empty", 1280, 720, 128));
    PeerFrame noise = blank("noise", 1280, 720, 0);
    std::mt19937 random(11);
    for (uint8_t& pixel : noise.pixels)
        pixel = static_cast<uint8_t>(random() & 0xFF);
    frames.push_back(std::move(noise));
    frames.push_back(textured("textured", 1280, 720));

    // Frame sizes: an EAN-13 left of the centre and a QR code right of it, on texture.
    const Modules& ean13 = drawn[0];
    const Modules& qr = drawn.back();
    for (const auto& [width, height] : std::array<std::pair<int, int>, 4>{{{640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}}}) {
        PeerFrame frame = textured("size/" + std::to_string(width) + "x" + std::to_string(height), width, height);
        const int moduleSize = width >= 1920 ? 4 : 2;
        paste(frame, ean13, moduleSize, width * 3 / 10, height / 2);
        paste(frame, qr, moduleSize * 2, width * 3 / 4, height / 2);
        frame.expected = {codeCases[0].mark, codeCases.back().mark};
        frames.push_back(std::move(frame));
    }
    return frames;
}
