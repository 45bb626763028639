// Regenerates the front end's resource bundle: the torch and camera-switch icons, the
// laser-line images and the two beeps, drawn and synthesized here so that the kit ships
// resources of its own. Usage: kvbundleresources <bundle folder>
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/Path.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace korvane::platform;

constexpr uint32_t kIconSide = 40;
const Color kIconColor = Color::white();
const Color kPressedColor{0.6, 0.6, 0.6, 1};

Path polygon(std::initializer_list<Point> points) {
    Path path;
    bool first = true;
    for (const Point p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    path.close();
    return path;
}

// A flashlight pointing up: the shape that switches the torch on is an outline, the one
// that switches it off is filled and sends out rays.
std::shared_ptr<Image> flashlight(bool lit, const Color& color) {
    auto image = Image::create(kIconSide, kIconSide);
    auto canvas = Canvas::create(image);
    const Path head = polygon({{12, 12}, {28, 12}, {24, 20}, {16, 20}});
    const Path body = Path::rect(makeRect(16, 20, 8, 15));
    canvas->setStrokeColor(color);
    canvas->setFillColor(color);
    canvas->setLineWidth(2);
    if (lit) {
        canvas->fillPath(head);
        canvas->fillPath(body);
        for (const auto& [from, to] : {std::pair<Point, Point>{{20, 8}, {20, 3}}, {{13, 9}, {10, 5}}, {{27, 9}, {30, 5}}}) {
            Path ray;
            ray.moveTo(from);
            ray.lineTo(to);
            canvas->strokePath(ray);
        }
    } else {
        canvas->strokePath(head);
        canvas->strokePath(body);
    }
    return image;
}

// A camera body with two turning arrows round its lens.
std::shared_ptr<Image> cameraSwap(const Color& color) {
    auto image = Image::create(kIconSide, kIconSide);
    auto canvas = Canvas::create(image);
    canvas->setStrokeColor(color);
    canvas->setFillColor(color);
    canvas->setLineWidth(2);
    canvas->strokePath(Path::roundedRect(makeRect(5, 12, 30, 21), 4));
    canvas->fillPath(Path::rect(makeRect(15, 8, 10, 4)));
    const Point centre{20, 22.5};
    const double radius = 6;
    for (const double start : {0.2, std::numbers::pi + 0.2}) {
        Path arc;
        arc.addArc(centre, radius, start, start + 2.4, true);
        canvas->strokePath(arc);
        const double end = start + 2.4;
        const Point tip{centre.x + radius * std::cos(end), centre.y + radius * std::sin(end)};
        const Point along{-std::sin(end), std::cos(end)};
        const Point out{std::cos(end), std::sin(end)};
        canvas->fillPath(polygon({{tip.x + along.x * 3, tip.y + along.y * 3},
                                  {tip.x + out.x * 3, tip.y + out.y * 3},
                                  {tip.x - out.x * 3, tip.y - out.y * 3}}));
    }
    return image;
}

// A bright core between two rows of darker halo that fade out. The halo's shading is
// what tinting colours, while the core stays bright.
std::shared_ptr<Image> scanLine(const Color& core, const Color& halo) {
    constexpr uint32_t width = 240;
    const Color rows[] = {halo.withAlpha(0.4), halo.withAlpha(0.8), core, core, halo.withAlpha(0.8),
                          halo.withAlpha(0.4)};
    auto image = Image::create(width, std::size(rows));
    for (uint32_t y = 0; y < std::size(rows); ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* pixel = image->pixel(x, y);
            pixel[0] = colorByte(rows[y].red), pixel[1] = colorByte(rows[y].green);
            pixel[2] = colorByte(rows[y].blue), pixel[3] = colorByte(rows[y].alpha);
        }
    return image;
}

void put16(std::ofstream& out, uint16_t value) {
    out.put(char(value & 0xFF)).put(char(value >> 8));
}

void put32(std::ofstream& out, uint32_t value) {
    put16(out, uint16_t(value & 0xFFFF));
    put16(out, uint16_t(value >> 16));
}

// A sine tone as 8-bit mono PCM at 8 kHz, with short ramps so that it does not click.
bool writeTone(const std::filesystem::path& file, double hertz, double seconds) {
    constexpr uint32_t rate = 8000;
    const auto count = static_cast<uint32_t>(seconds * rate);
    const uint32_t ramp = rate / 200;
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + count);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, rate);
    put32(out, rate);
    put16(out, 1);
    put16(out, 8);
    out.write("data", 4);
    put32(out, count);
    for (uint32_t i = 0; i < count; ++i) {
        const double envelope = std::min({1.0, double(i) / ramp, double(count - i) / ramp});
        const double sample = 0.6 * envelope * std::sin(2 * std::numbers::pi * hertz * i / rate);
        out.put(char(static_cast<uint8_t>(std::lround(128 + 127 * sample))));
    }
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <bundle folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::vector<std::pair<std::string, std::shared_ptr<Image>>> images{
        {"flashlight-turn-on-icon", flashlight(false, kIconColor)},
        {"flashlight-turn-on-icon-pressed", flashlight(false, kPressedColor)},
        {"flashlight-turn-off-icon", flashlight(true, kIconColor)},
        {"flashlight-turn-off-icon-pressed", flashlight(true, kPressedColor)},
        {"camera-swap-icon", cameraSwap(kIconColor)},
        {"camera-swap-icon-pressed", cameraSwap(kPressedColor)},
        {"scan-line-blue", scanLine({0.6, 0.8, 1.0, 1}, {0.1, 0.35, 0.9, 1})},
        {"scan-line-white", scanLine(Color::white(), {0.55, 0.55, 0.55, 1})},
    };
    bool ok = true;
    for (const auto& [name, image] : images)
        ok = writePngImage(*image, (folder / (name + ".png")).string()) && ok;
    ok = writeTone(folder / "beep.wav", 2000, 0.12) && ok;
    ok = writeTone(folder / "tracking_beep.wav", 1400, 0.06) && ok;
    if (!ok)
        std::fprintf(stderr, "could not write every resource into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
