// kvreadrate: measures how often codes are read the way users meet them. Codes drawn
// by zint are pasted into 1280x720 gray frames at many angles and module sizes, over
// plain, textured and noisy backgrounds, optionally blurred, and read through the kv_
// interface; with --peers the same frames are also given to zbarimg and ZXingReader.
// Prints one line per symbology and angle and one per module size: frames, share read, wrong
// reads, how many of the kit's reads lay elsewhere than the code (the ends of the reported
// location more than three modules off the code's ends, or its centre off the code), and the
// share of frames where the kit found the code at all (a read or only located code over it).
//
//   kvreadrate [--peers] [--only NAME] [--angles 0,45,90] [--modules 2,3] [--pitches 2,3]
//              [--backgrounds 0,1,2] [--blur S | --blur-modules S] [--noise SD] [--reversed]
//              [--repeat N] [--direction HINT] [--kit-encoder] [--empty] [--seed N] [--keep FOLDER]
//              [--property NAME=INT ...] [--postal-locations] [--keystone] [--edge] [--crop MODULES]
//              [--all-enabled]
// --modules gives pixels per module (for MaxiCode, per hexagon's pitch); below 2 the code is an
// area average of a large print. --keystone draws the code seen obliquely from its left: its
// right edge 70 % of the left edge's height and the code 90 % as wide (the reported location is
// then taken back through the keystone before it is compared with the code). --edge moves the
// code back along its reading direction until its first dark module meets the frame's border.
// --crop makes each picture only the symbol and a margin of so many modules around its dark
// modules (0: the bars touch the picture's edges). --reversed draws codes light on dark and
// turns the kit's colour-inverted reading on.
// A 4-state postal code's module is half its bar pitch (a bar and a space); --pitches gives
// the bar pitches in pixels that its codes are drawn at instead of the module sizes.
// --kit-encoder draws the 1D codes the kit's own encoder draws (kv_barcode_encoder) with it
// instead of zint: its wide elements are those the blurry reader's pattern tables assume.
// --empty leaves the code out of the frames: every text read is a wrong one.
// HINT is the code direction hint of the kv_ interface (0 none, 1 left to right, the default).
// --repeat draws N frames for each angle, module size and background, each at its own place.
// FOLDER receives every frame as PNG, named "_missed" where the kit did not read it (with
// --postal-locations, only those the finder missed); each
// property is an engine property of the scanner settings.
// --all-enabled turns every symbology on beside the one drawn (each with its default symbol
// counts), as a scanner set up for everything is; a text of another symbology counts as wrong.
// --postal-locations reads nothing: it runs the 4-state code finder on each frame of the postal
// codes and counts as located the frames where one of its locations reads along the code within
// two degrees, has its centre line within a bar pitch of the tracker band's and its ends over
// the code's ends; "misplaced" then counts the locations elsewhere.
//
// A development tool: it needs zint on the PATH (and the peers for --peers).
#include "korvane/kv_interface.h"

#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "engine/BcBarcodeLocation.h"
#include "localization/BcFourStateCodeFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Case {
    const char* name;
    KvSymbology symbology;
    const char* zintArguments; // symbology and options, without data
    const char* data;
    const char* text; // what a reader must report
    bool twoD;
    const char* kitData = nullptr; // the data for the kit's encoder, where it has one
    int kitOption = 0;
};

// Texts as the kit reports them; leading zeros of UPC are compared loosely below.
constexpr Case kCases[] = {
    {"ean13", KV_SYMBOLOGY_EAN13, "-b 13", "5901234123457", "5901234123457", false, "5901234123457", 0},
    {"upca", KV_SYMBOLOGY_UPCA, "-b 34", "03600029145", "036000291452", false, "0036000291452", 0},
    {"upce", KV_SYMBOLOGY_UPCE, "-b 37", "0123456", "01234565", false, "01234565", 0},
    {"ean8", KV_SYMBOLOGY_EAN8, "-b 13", "9638507", "96385074", false, "96385074", 0},
    {"code128", KV_SYMBOLOGY_CODE128, "-b 20", "Korvane-128", "Korvane-128", false, "Korvane-128", 1},
    {"code39", KV_SYMBOLOGY_CODE39, "-b 8", "KORVANE39", "KORVANE39", false, "KORVANE39", 0},
    {"itf", KV_SYMBOLOGY_INTERLEAVED_2_OF_5, "-b 3", "12345678", "12345678", false, "12345678", 0},
    {"codabar", KV_SYMBOLOGY_CODABAR, "-b 18", "A123456B", "A123456B", false},
    {"code93", KV_SYMBOLOGY_CODE93, "-b 25", "KORVANE93", "KORVANE93", false, "KORVANE93", 0},
    {"msi", KV_SYMBOLOGY_MSI_PLESSEY, "-b 47 --vers=1", "1234567", "12345674", false},
    {"databar", KV_SYMBOLOGY_GS1_DATABAR, "-b 29", "0950110153001", "0109501101530010", false},
    {"databar-limited", KV_SYMBOLOGY_GS1_DATABAR_LIMITED, "-b 30", "1501234567890", "0115012345678907", false},
    {"code11", KV_SYMBOLOGY_CODE11, "-b 1", "0123452", "012345280", false}, // with both check digits
    {"code25", KV_SYMBOLOGY_CODE25, "-b 7", "12345678", "12345678", false},
    {"databar-expanded", KV_SYMBOLOGY_GS1_DATABAR_EXPANDED, "-b 31", "[01]09501101530010[10]ABC123",
     "010950110153001010ABC123", false},
    {"qr", KV_SYMBOLOGY_QR, "-b 58", "https://korvane.example/qr?id=12345", "https://korvane.example/qr?id=12345",
     true},
    {"qr-v10", KV_SYMBOLOGY_QR, "-b 58 --vers=10", "Version ten text 0123456789", "Version ten text 0123456789",
     true},
    {"microqr", KV_SYMBOLOGY_MICRO_QR, "-b 97", "12345", "12345", true},
    {"data-matrix", KV_SYMBOLOGY_DATA_MATRIX, "-b 71", "Korvane Data Matrix", "Korvane Data Matrix", true},
    {"data-matrix-sq", KV_SYMBOLOGY_DATA_MATRIX, "-b 71 --square", "Korvane Data Matrix", "Korvane Data Matrix", true},
    {"data-matrix-32", KV_SYMBOLOGY_DATA_MATRIX, "-b 71 --vers=10", "Four data regions: 32 x 32",
     "Four data regions: 32 x 32", true},
    {"aztec", KV_SYMBOLOGY_AZTEC, "-b 92", "Korvane Aztec", "Korvane Aztec", true},
    {"aztec-c4", KV_SYMBOLOGY_AZTEC, "-b 92 --vers=4", "Compact four layers", "Compact four layers", true},
    {"aztec-f2", KV_SYMBOLOGY_AZTEC, "-b 92 --vers=6", "Full range two", "Full range two", true},
    {"aztec-f8", KV_SYMBOLOGY_AZTEC, "-b 92 --vers=12", "Full range eight layers", "Full range eight layers", true},
    {"aztec-f16", KV_SYMBOLOGY_AZTEC, "-b 92 --vers=20", "Full range sixteen layers", "Full range sixteen layers",
     true},
    {"maxicode", KV_SYMBOLOGY_MAXICODE, "-b 57 --mode=4", "KORVANE MAXICODE 42", "KORVANE MAXICODE 42", true},
    {"dotcode", KV_SYMBOLOGY_DOTCODE, "-b 115", "Korvane DotCode 42", "Korvane DotCode 42", true},
    {"pdf417", KV_SYMBOLOGY_PDF417, "-b 55", "Korvane PDF417", "Korvane PDF417", true},
    {"micropdf417", KV_SYMBOLOGY_MICRO_PDF417, "-b 84", "Korvane Micro", "Korvane Micro", true},
    // zint draws postal codes one pixel per module: a bar and a space per two.
    {"rm4scc", KV_SYMBOLOGY_RM4SCC, "-b 70", "SN34RD1A", "SN34RD1AK", false},
    {"kix", KV_SYMBOLOGY_KIX, "-b 90", "2500GG30250", "2500GG30250", false},
};

// A gray picture, rows without padding: a camera frame, or a crop of one.
struct Gray {
    int width = 1280;
    int height = 720;
    std::vector<uint8_t> pixels;
    uint8_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    KbImageGray8U image() const { return {const_cast<uint8_t*>(pixels.data()), width, height, false}; }
};

std::string run(const std::string& command) {
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr)
        output += buffer.data();
    return output;
}

// The code at one pixel per module, white where zint draws no bar, without quiet zone.
// Dot codes print each dark module as a round dot smaller than the module. MaxiCode's
// hexagons come as zint draws them, pixelsPerModule pixels per hexagon.
struct Modules {
    int width = 0;
    int height = 0;
    std::vector<bool> dark;
    bool dots = false;
    double pixelsPerModule = 1; // columns of `dark` per module
};

// zint's drawing of DotCode as SVG: a circle per dot, two units per module.
Modules drawDotsWithZint(const Case& c, const std::string& folder) {
    const std::string svg = folder + "/modules.svg";
    Modules modules;
    modules.dots = true;
    const std::string command =
        std::string("zint ") + c.zintArguments + " -o '" + svg + "' -d '" + c.data + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return modules;
    std::istringstream lines(run("cat '" + svg + "'"));
    std::vector<std::pair<int, int>> centres;
    for (std::string line; std::getline(lines, line);) {
        double x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(line.c_str(), "<svg width=\"%lf\" height=\"%lf\"", &w, &h) == 2) {
            modules.width = int(w / 2);
            modules.height = int(h / 2);
        }
        const size_t circle = line.find("<circle");
        if (circle != std::string::npos &&
            std::sscanf(line.c_str() + circle, "<circle cx=\"%lf\" cy=\"%lf\"", &x, &y) == 2)
            centres.emplace_back(int(x / 2), int(y / 2));
    }
    modules.dark.assign(size_t(modules.width) * modules.height, false);
    for (const auto& [x, y] : centres)
        if (x < modules.width && y < modules.height)
            modules.dark[size_t(y) * modules.width + x] = true;
    return modules;
}

Modules drawWithZint(const Case& c, const std::string& folder) {
    if (c.symbology == KV_SYMBOLOGY_DOTCODE)
        return drawDotsWithZint(c, folder);
    const std::string png = folder + "/modules.png";
    // zint draws MaxiCode at a fixed size per scale; drawn large, its hexagons are shrunk
    // to the module size like any module.
    const bool hexagons = c.symbology == KV_SYMBOLOGY_MAXICODE;
    const std::string command = std::string("zint ") + c.zintArguments + " --notext --scale=" +
                                (hexagons ? "2" : "0.5") + " -o '" + png + "' -d '" + c.data + "' > /dev/null 2>&1";
    Modules modules;
    if (std::system(command.c_str()) != 0)
        return modules;
    const auto image = kbReadGrayPng(png);
    if (!image)
        return modules;
    modules.width = image->width();
    modules.height = image->height();
    // A hexagon's pitch is a thirtieth of the symbol's width.
    if (hexagons)
        modules.pixelsPerModule = modules.width / 30.0;
    modules.dark.resize(size_t(modules.width) * modules.height);
    for (int y = 0; y < modules.height; ++y)
        for (int x = 0; x < modules.width; ++x)
            modules.dark[size_t(y) * modules.width + x] = image->getPixel(x, y) < 128;
    return modules;
}

// The kit's drawing at two pixels per module, so that wide elements of 2.5 modules stay whole;
// one row, without quiet zones.
Modules drawWithKit(const Case& c) {
    Modules modules;
    KvOpaqueBarcodeEncoder* encoder = kv_barcode_encoder_new_with_symbology(c.symbology, c.kitOption);
    if (encoder == nullptr)
        return modules;
    kv_barcode_encoder_set_margin(encoder, 0, 0, 0, 0);
    kv_barcode_encoder_set_height(encoder, 1);
    kv_barcode_encoder_set_unit_size(encoder, 2);
    const KvEncodedImage image = kv_barcode_encoder_create_image(encoder, c.kitData);
    kv_barcode_encoder_release(encoder);
    if (image.data == nullptr)
        return modules;
    modules.width = int(kv_image_description_get_width(image.description));
    modules.height = 1;
    modules.pixelsPerModule = 2;
    for (int x = 0; x < modules.width; ++x)
        modules.dark.push_back(image.data[x] < 128);
    kv_free(image.data);
    kv_image_description_release(image.description);
    return modules;
}

enum class Background { plain, textured, noisy };

Gray background(Background kind, std::mt19937& random) {
    Gray frame;
    frame.pixels.assign(size_t(frame.width) * frame.height, 170);
    if (kind == Background::textured) {
        std::uniform_real_distribution<double> frequency(0.01, 0.12), phase(0, 6.3);
        const double fx = frequency(random), fy = frequency(random), p = phase(random);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                frame.at(x, y) = uint8_t(150 + 50 * std::sin(fx * x + p) * std::cos(fy * y));
        // Dark blobs and text-like strokes.
        std::uniform_int_distribution<int> px(0, frame.width - 1), py(0, frame.height - 1), size(4, 60);
        for (int i = 0; i < 40; ++i) {
            const int x0 = px(random), y0 = py(random), w = size(random), h = size(random) / 4 + 2;
            for (int y = y0; y < std::min(frame.height, y0 + h); ++y)
                for (int x = x0; x < std::min(frame.width, x0 + w); ++x)
                    frame.at(x, y) = 60;
        }
    }
    return frame;
}

struct Placement {
    double modulePixels;
    double angleDegrees;
    Background backgroundKind;
    double blurSigma;
    double noise;
    bool reversed;
    bool keystone; // seen from the left: the right edge 70 % of the left one's height, 90 % as wide
    bool atEdge;   // moved back along the code until its first dark module meets the frame's border
};

// A plane projective map, as a row-major 3x3 matrix.
using Projective = std::array<double, 9>;

constexpr Projective identity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// Where a code was pasted: its centre and its axes, one module long each, as it would lie
// without keystone; `unskew` takes a point of the frame there.
struct Pasted {
    double centreX = 0, centreY = 0;
    double alongX = 0, alongY = 0;   // reading direction
    double acrossX = 0, acrossY = 0; // downwards across the bars
    double first = 0, last = 0;      // the first and last dark module along, from the centre
    double height = 0;               // in modules, without quiet zone
    Projective unskew = identity;
};

// The map of the unit square onto the quadrilateral (0,0), (1,0) to (1 - squeeze, inset),
// (1 - squeeze, 1 - inset), (0,1): a rectangle seen obliquely from its left.
Projective keystoneOfUnitSquare(double squeeze, double inset) {
    const double x1 = 1 - squeeze, y1 = inset, x2 = 1 - squeeze, y2 = 1 - inset, x3 = 0, y3 = 1;
    const double dx1 = x1 - x2, dx2 = x3 - x2, dx3 = -x1 + x2 - x3, dy1 = y1 - y2, dy2 = y3 - y2, dy3 = -y1 + y2 - y3;
    const double det = dx1 * dy2 - dx2 * dy1;
    const double g = (dx3 * dy2 - dx2 * dy3) / det, h = (dx1 * dy3 - dx3 * dy1) / det;
    return {x1 + g * x1, x3 + h * x3, 0, y1 + g * y1, y3 + h * y3, 0, g, h, 1};
}

Projective inverse(const Projective& m) {
    const Projective adjugate{m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                              m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                              m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
    return adjugate; // a projective map is defined up to scale
}

Projective multiply(const Projective& a, const Projective& b) {
    Projective product{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int k = 0; k < 3; ++k)
                product[3 * row + column] += a[3 * row + k] * b[3 * k + column];
    return product;
}

std::pair<double, double> apply(const Projective& m, double x, double y) {
    const double w = m[6] * x + m[7] * y + m[8];
    return {(m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w};
}

// Pastes the code, with its quiet zone, turned about its centre at a random place where it
// fits; false when it does not fit the frame at all. Below 2 pixels per module the drawing
// is sampled finer, as an area average of a large print.
bool paste(Gray& frame, const Modules& modules, bool twoD, const Placement& p, std::mt19937& random, Pasted& pasted) {
    // In the drawing's pixels.
    const double quiet = (twoD ? 4 : 10) * modules.pixelsPerModule;
    const double scale = p.modulePixels / modules.pixelsPerModule;
    // Linear codes come one module tall from zint, and from the kit: draw them about half as
    // tall as wide.
    const double tallness = modules.pixelsPerModule > 1 ? 0.5 : 0.35;
    const double codeHeight =
        modules.height > 1 ? modules.height : std::max(20.0 * modules.pixelsPerModule, modules.width * tallness);
    const double w = (modules.width + 2 * quiet) * scale, h = (codeHeight + 2 * quiet) * scale;
    const double a = p.angleDegrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double halfW = (std::abs(w * c) + std::abs(h * s)) / 2, halfH = (std::abs(w * s) + std::abs(h * c)) / 2;
    if (2 * halfW > frame.width - 4 || 2 * halfH > frame.height - 4)
        return false;
    std::uniform_real_distribution<double> cx(halfW + 2, frame.width - halfW - 2),
        cy(halfH + 2, frame.height - halfH - 2);
    double centreX = cx(random), centreY = cy(random);
    // zint draws the quiet zones of EAN/UPC as light modules: the code lies between its dark ones.
    int firstDark = modules.width, lastDark = -1;
    for (size_t i = 0; i < modules.dark.size(); ++i)
        if (modules.dark[i]) {
            firstDark = std::min(firstDark, int(i % modules.width));
            lastDark = std::max(lastDark, int(i % modules.width));
        }
    // The pasted rectangle's own pixels (quiet zone included) to the drawing's, through the
    // keystone where there is one.
    const Projective toDrawing = inverse(keystoneOfUnitSquare(p.keystone ? 0.1 : 0, p.keystone ? 0.15 : 0));
    const auto drawingPoint = [&](double localX, double localY) {
        const auto [unitX, unitY] = apply(toDrawing, localX / w, localY / h);
        return std::pair{unitX * w / scale - quiet, unitY * h / scale - quiet};
    };
    if (p.atEdge) {
        // Back along the code until a corner of its first dark module's side meets the border.
        double back = std::numeric_limits<double>::max();
        for (const double v : {0.0, codeHeight}) {
            const double localX = (firstDark + quiet) * scale - w / 2, localY = (v + quiet) * scale - h / 2;
            const double x = centreX + localX * c - localY * s, y = centreY + localX * s + localY * c;
            if (c > 1e-9)
                back = std::min(back, x / c);
            if (c < -1e-9)
                back = std::min(back, (x - frame.width) / c);
            if (s > 1e-9)
                back = std::min(back, y / s);
            if (s < -1e-9)
                back = std::min(back, (y - frame.height) / s);
        }
        centreX -= back * c;
        centreY -= back * s;
    }
    const double units = modules.pixelsPerModule;
    pasted = {centreX,
              centreY,
              c * p.modulePixels,
              s * p.modulePixels,
              -s * p.modulePixels,
              c * p.modulePixels,
              (firstDark - modules.width / 2.0) / units,
              (lastDark + 1 - modules.width / 2.0) / units,
              codeHeight / units};
    // The frame into the pasted rectangle's unit square, quiet zone included; the keystone works there.
    const Projective toUnitSquare{c / w, s / w, 0.5 - (centreX * c + centreY * s) / w,
                                  -s / h, c / h, 0.5 + (centreX * s - centreY * c) / h,
                                  0, 0, 1};
    pasted.unskew = multiply(inverse(toUnitSquare), multiply(toDrawing, toUnitSquare));
    const double rowScale = modules.height > 1 ? 1.0 : codeHeight;
    const int samples = p.modulePixels < 2 ? int(std::ceil(10 / p.modulePixels)) : 3;
    for (int y = std::max(0, int(centreY - halfH)); y <= std::min(frame.height - 1, int(centreY + halfH)); ++y)
        for (int x = std::max(0, int(centreX - halfW)); x <= std::min(frame.width - 1, int(centreX + halfW)); ++x) {
            int inside = 0, dark = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double dx = x + (sx + 0.5) / samples - centreX, dy = y + (sy + 0.5) / samples - centreY;
                    // Into the drawing's pixels, from the code's top-left corner (quiet zone included).
                    const auto [u, v] = drawingPoint(dx * c + dy * s + w / 2, -dx * s + dy * c + h / 2);
                    if (u < -quiet || v < -quiet || u >= modules.width + quiet || v >= codeHeight + quiet)
                        continue;
                    ++inside;
                    if (u < 0 || v < 0 || u >= modules.width || v >= codeHeight)
                        continue;
                    const int row = modules.height > 1 ? int(v) : int(v / rowScale);
                    // Dots are 0.8 modules across.
                    if (modules.dots && std::hypot(u - std::floor(u) - 0.5, v - std::floor(v) - 0.5) > 0.4)
                        continue;
                    dark += modules.dark[size_t(row) * modules.width + int(u)];
                }
            if (inside == 0)
                continue;
            uint8_t& pixel = frame.at(x, y);
            const double light = p.reversed ? 35 : 225, ink = p.reversed ? 225 : 35, n = samples * samples;
            const double code = (light * (inside - dark) + ink * dark) / inside;
            pixel = uint8_t(std::lround((code * inside + pixel * (n - inside)) / n));
        }
    return true;
}

// Crops the frame to the code's dark modules and a margin of so many modules around them,
// as a picture that is only the symbol; the code's place follows the crop.
void cropToCode(Gray& frame, Pasted& code, double marginModules) {
    double left = frame.width, top = frame.height, right = 0, bottom = 0;
    const Projective skew = inverse(code.unskew);
    for (const double along : {code.first - marginModules, code.last + marginModules})
        for (const double across : {-code.height / 2 - marginModules, code.height / 2 + marginModules}) {
            const auto [x, y] = apply(skew, code.centreX + along * code.alongX + across * code.acrossX,
                                      code.centreY + along * code.alongY + across * code.acrossY);
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    const int x0 = std::clamp(int(std::floor(left)), 0, frame.width - 1);
    const int y0 = std::clamp(int(std::floor(top)), 0, frame.height - 1);
    const int x1 = std::clamp(int(std::ceil(right)), x0 + 1, frame.width);
    const int y1 = std::clamp(int(std::ceil(bottom)), y0 + 1, frame.height);
    Gray crop;
    crop.width = x1 - x0;
    crop.height = y1 - y0;
    for (int y = y0; y < y1; ++y)
        crop.pixels.insert(crop.pixels.end(), frame.pixels.begin() + ptrdiff_t(y) * frame.width + x0,
                           frame.pixels.begin() + ptrdiff_t(y) * frame.width + x1);
    frame = std::move(crop);
    code.centreX -= x0;
    code.centreY -= y0;
    const Projective shift{1, 0, double(x0), 0, 1, double(y0), 0, 0, 1};
    const Projective back{1, 0, -double(x0), 0, 1, -double(y0), 0, 0, 1};
    code.unskew = multiply(back, multiply(code.unskew, shift));
}

void blur(Gray& frame, double sigma) {
    if (sigma <= 0)
        return;
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[i + radius] = std::exp(-i * i / (2 * sigma * sigma));
    for (double& k : kernel)
        k /= sum;
    const int width = frame.width, height = frame.height;
    std::vector<double> tmp(frame.pixels.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double acc = 0;
            for (int i = -radius; i <= radius; ++i)
                acc += kernel[i + radius] * frame.at(std::clamp(x + i, 0, width - 1), y);
            tmp[size_t(y) * width + x] = acc;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double acc = 0;
            for (int i = -radius; i <= radius; ++i)
                acc += kernel[i + radius] * tmp[size_t(std::clamp(y + i, 0, height - 1)) * width + x];
            frame.at(x, y) = uint8_t(std::lround(acc));
        }
}

void addNoise(Gray& frame, double sd, std::mt19937& random) {
    if (sd <= 0)
        return;
    std::normal_distribution<double> noise(0, sd);
    for (uint8_t& pixel : frame.pixels)
        pixel = uint8_t(std::clamp(std::lround(pixel + noise(random)), 0L, 255L));
}

// UPC codes may come back with or without the leading zero of their EAN-13 form.
bool sameText(std::string a, std::string b) {
    if (a == b)
        return true;
    if (a.size() + 1 == b.size())
        std::swap(a, b);
    return a.size() == b.size() + 1 && a[0] == '0' && a.substr(1) == b;
}

struct Reading {
    bool right = false;
    bool wrong = false;
    bool misplaced = false; // a right text whose location lies elsewhere than the code
    bool located = false;   // some code the kit found, read or only located, lies over the code
    std::string wrongText;  // the kit's last wrong text, for the report
};

// A location's corners (top left, top right, bottom right, bottom left) where they would lie
// had the code been pasted without keystone.
std::array<std::pair<double, double>, 4> unskewedCorners(const KvQuadrilateral& q, const Pasted& code) {
    std::array<std::pair<double, double>, 4> corners;
    const KvPoint points[4] = {q.top_left, q.top_right, q.bottom_right, q.bottom_left};
    for (size_t i = 0; i < 4; ++i)
        corners[i] = apply(code.unskew, points[i].x, points[i].y);
    return corners;
}

// Whether a location covers the pasted code: the middles of its start and end sides within
// three modules of the code's ends along the code, and its centre within the code's height.
bool locatedOn(const KvQuadrilateral& location, const Pasted& code) {
    const double along = code.alongX * code.alongX + code.alongY * code.alongY;
    const auto project = [&](double x, double y, double axisX, double axisY) {
        return ((x - code.centreX) * axisX + (y - code.centreY) * axisY) / along;
    };
    const auto [topLeft, topRight, bottomRight, bottomLeft] = unskewedCorners(location, code);
    const double startX = (topLeft.first + bottomLeft.first) / 2, startY = (topLeft.second + bottomLeft.second) / 2;
    const double endX = (topRight.first + bottomRight.first) / 2, endY = (topRight.second + bottomRight.second) / 2;
    const double a = project(startX, startY, code.alongX, code.alongY);
    const double b = project(endX, endY, code.alongX, code.alongY);
    const double across = project((startX + endX) / 2, (startY + endY) / 2, code.acrossX, code.acrossY);
    constexpr double slack = 3;
    return std::abs(std::min(a, b) - code.first) <= slack && std::abs(std::max(a, b) - code.last) <= slack &&
           std::abs(across) <= code.height / 2;
}

// Whether the centre of a location lies on the code.
bool centredOn(const KvQuadrilateral& location, const Pasted& code) {
    const double along = code.alongX * code.alongX + code.alongY * code.alongY;
    double x = -code.centreX, y = -code.centreY;
    for (const auto& [cornerX, cornerY] : unskewedCorners(location, code))
        x += cornerX / 4, y += cornerY / 4;
    const double u = (x * code.alongX + y * code.alongY) / along, v = (x * code.acrossX + y * code.acrossY) / along;
    return u >= code.first && u <= code.last && std::abs(v) <= code.height / 2;
}

// Whether a location lies on a pasted 4-state code as the postal reader needs it: its reading
// direction within two degrees of the code's, its centre line within a bar pitch of the
// tracker band's, and its ends over the code's ends (within a bar pitch) and no more than
// a quarter of the code's length beyond them.
bool fitsPostalCode(const BcBarcodeLocation& location, const Pasted& code) {
    const double modulePixels = std::hypot(code.alongX, code.alongY);
    const double alongX = code.alongX / modulePixels, alongY = code.alongY / modulePixels;
    const KbVector2<float> direction = location.getDirection();
    if (std::abs(direction.x * alongX + direction.y * alongY) < std::cos(2.0 * M_PI / 180))
        return false;
    // In modules from the code's centre.
    const auto project = [&](KbVector2<int> p, double axisX, double axisY) {
        const auto [x, y] = apply(code.unskew, p.x, p.y);
        return ((x - code.centreX) * axisX + (y - code.centreY) * axisY) / modulePixels;
    };
    const KbVector2<int> start = location.getStartPoint(), end = location.getEndPoint();
    const double across = (project(start, -alongY, alongX) + project(end, -alongY, alongX)) / 2;
    const double a = project(start, alongX, alongY), b = project(end, alongX, alongY);
    constexpr double pitch = 2;
    const double beyond = (code.last - code.first) / 4;
    return std::abs(across) <= pitch && std::min(a, b) <= code.first + pitch && std::max(a, b) >= code.last - pitch &&
           std::min(a, b) >= code.first - beyond && std::max(a, b) <= code.last + beyond;
}

// The finder's locations on a frame: whether one fits the code, and how many lie elsewhere.
Reading locatePostalCode(const Gray& frame, const Pasted& code, int& elsewhere) {
    Reading reading;
    for (const auto& location : bcFindFourStateCodes(frame.image(), {0, 0, frame.width, frame.height})) {
        const bool fits = fitsPostalCode(*location, code);
        reading.located = reading.located || fits;
        elsewhere += fits ? 0 : 1;
    }
    return reading;
}

class KitReader {
public:
    KitReader(const Case& c, const std::string& cache, const std::vector<std::pair<std::string, int>>& properties,
              int direction, bool reversed, bool allEnabled) {
        context_ = kv_recognition_context_new_full(cache.c_str(), "linux", "6.1", "kvreadrate", "x86_64", nullptr);
        KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
        if (allEnabled)
            for (const Case& other : kCases)
                kv_barcode_scanner_settings_set_symbology_enabled(settings, other.symbology, 1);
        kv_barcode_scanner_settings_set_symbology_enabled(settings, c.symbology, 1);
        std::vector<uint16_t> counts;
        for (uint16_t n = 1; n <= 100; ++n)
            counts.push_back(n);
        KvOpaqueSymbologySettings* symbology = kv_barcode_scanner_settings_get_symbology_settings(settings, c.symbology);
        kv_symbology_settings_set_active_symbol_counts(symbology, counts.data(), uint16_t(counts.size()));
        kv_symbology_settings_set_color_inverted_enabled(symbology, reversed);
        const KvRectangleF whole{0, 0, 1, 1};
        kv_barcode_scanner_settings_set_search_area(settings, whole);
        kv_barcode_scanner_settings_set_code_location_area_1d(settings, whole);
        kv_barcode_scanner_settings_set_code_location_area_2d(settings, whole);
        kv_barcode_scanner_settings_set_max_number_of_codes_per_frame(settings, 4);
        kv_barcode_scanner_settings_set_code_direction_hint(settings, direction);
        for (const auto& [name, value] : properties)
            kv_barcode_scanner_settings_set_property(settings, name.c_str(), value);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings);
        kv_barcode_scanner_settings_release(settings);
        // Out-of-focus codes are read once the blurry reader's pattern tables are there.
        kv_barcode_scanner_wait_for_setup_completed(scanner_);
        description_ = kv_image_description_new();
        kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_GRAY_8U);
    }
    ~KitReader() {
        kv_image_description_release(description_);
        kv_barcode_scanner_release(scanner_);
        kv_recognition_context_release(context_);
    }

    // Shows the frame a few times, as a camera held still would.
    Reading read(const Gray& frame, const std::string& expected, const Pasted& code) {
        Reading reading;
        kv_image_description_set_width(description_, uint32_t(frame.width));
        kv_image_description_set_height(description_, uint32_t(frame.height));
        kv_image_description_set_first_plane_row_bytes(description_, uint32_t(frame.width));
        kv_image_description_set_memory_size(description_, uint32_t(frame.pixels.size()));
        kv_recognition_context_start_new_frame_sequence(context_);
        KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
        kv_barcode_scanner_session_clear(session);
        for (int i = 0; i < 4; ++i) {
            kv_recognition_context_process_frame(context_, description_, frame.pixels.data());
            KvOpaqueBarcodeArray* codes = kv_barcode_scanner_session_get_newly_recognized_codes(session);
            for (uint32_t k = 0; k < kv_barcode_array_get_size(codes); ++k) {
                const KvByteArray data = kv_barcode_get_data(kv_barcode_array_get_item_at(codes, k));
                const std::string text(reinterpret_cast<const char*>(kv_byte_array_get_data(data)),
                                       kv_byte_array_get_size(data));
                if (sameText(text, expected)) {
                    reading.right = true;
                    const KvQuadrilateral location = kv_barcode_get_location(kv_barcode_array_get_item_at(codes, k));
                    reading.misplaced = reading.misplaced || !locatedOn(location, code);
                } else
                    reading.wrong = true, reading.wrongText = text;
            }
            kv_barcode_array_release(codes);
            KvOpaqueBarcodeArray* found = kv_barcode_scanner_session_get_newly_localized_codes(session);
            for (uint32_t k = 0; k < kv_barcode_array_get_size(found); ++k)
                reading.located =
                    reading.located || centredOn(kv_barcode_get_location(kv_barcode_array_get_item_at(found, k)), code);
            kv_barcode_array_release(found);
        }
        reading.located = reading.located || reading.right;
        kv_recognition_context_end_frame_sequence(context_);
        return reading;
    }

private:
    KvOpaqueRecognitionContext* context_;
    KvOpaqueBarcodeScanner* scanner_;
    KvOpaqueImageDescription* description_;
};

// How the peers spell some codes' texts: the same code in another form (UPC-E expanded to its
// EAN-13 form, DataBar's application identifier left out or in parentheses).
const std::map<std::string, std::string> kPeerSpellings{
    {"upce", "0012345000065"},
    {"databar", "09501101530010"},
    {"databar-expanded", "(01)09501101530010(10)ABC123"},
};

Reading readLines(const std::string& output, const std::string& prefix, const std::string& expected,
                  const std::string& caseName) {
    const auto spelling = kPeerSpellings.find(caseName);
    Reading reading;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string text = line.substr(prefix.size());
        if (!prefix.empty() && text.size() >= 2 && text.front() == '"')
            text = text.substr(1, text.size() - 2);
        const bool right = sameText(text, expected) || (spelling != kPeerSpellings.end() && text == spelling->second);
        (right ? reading.right : reading.wrong) = true;
    }
    return reading;
}

struct Tally {
    int frames = 0;
    std::array<int, 3> read{};
    std::array<int, 3> wrong{};
    int misplaced = 0;
    int located = 0;
    void add(int reader, const Reading& r) {
        read[reader] += r.right;
        wrong[reader] += r.wrong && !r.right;
        misplaced += reader == 0 && r.misplaced;
        located += reader == 0 && r.located;
    }
    void add(const Tally& other) {
        frames += other.frames;
        misplaced += other.misplaced;
        located += other.located;
        for (int r = 0; r < 3; ++r) {
            read[r] += other.read[r];
            wrong[r] += other.wrong[r];
        }
    }
    void print(const char* name, const std::string& cell, bool peers) const {
        if (frames == 0)
            return;
        auto share = [&](int r) { return std::to_string(double(read[r]) / frames).substr(0, 4); };
        std::printf("%-17s %5s %6d %6s %6s %6s   wrong %d/%d/%d  misplaced %d  located %s\n", name, cell.c_str(),
                    frames, share(0).c_str(), peers ? share(1).c_str() : "-", peers ? share(2).c_str() : "-", wrong[0],
                    wrong[1], wrong[2], misplaced, std::to_string(double(located) / frames).substr(0, 4).c_str());
    }
};

bool fourState(const Case& c) { return c.symbology == KV_SYMBOLOGY_RM4SCC || c.symbology == KV_SYMBOLOGY_KIX; }

std::vector<double> numbers(const char* list) {
    std::vector<double> values;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        values.push_back(std::atof(item.c_str()));
    return values;
}

} // namespace

int main(int argc, char** argv) {
    bool peers = false;
    std::string only;
    std::vector<double> angles;
    for (int a = 0; a <= 180; a += 15)
        angles.push_back(a);
    std::vector<double> moduleSizes = {2, 3, 4};
    std::vector<double> pitches;
    std::vector<double> backgrounds = {0, 1, 2};
    double blurSigma = 0.6, noise = 4;
    bool reversed = false, keystone = false, atEdge = false;
    double crop = -1; // modules of margin around the code; below 0 no crop
    // A blur given in modules scales with each module size; it replaces --blur.
    double blurModules = 0;
    unsigned seed = 1;
    int repeat = 1;
    int direction = KV_CODE_DIRECTION_LEFT_TO_RIGHT;
    bool kitEncoder = false;
    bool empty = false;
    bool postalLocations = false;
    bool allEnabled = false;
    std::string keep;
    std::vector<std::pair<std::string, int>> properties;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--peers")
            peers = true;
        else if (arg == "--only" && hasValue)
            only = argv[++i];
        else if (arg == "--angles" && hasValue)
            angles = numbers(argv[++i]);
        else if (arg == "--backgrounds" && hasValue)
            backgrounds = numbers(argv[++i]);
        else if (arg == "--modules" && hasValue)
            moduleSizes = numbers(argv[++i]);
        else if (arg == "--pitches" && hasValue)
            pitches = numbers(argv[++i]);
        else if (arg == "--blur" && hasValue)
            blurSigma = std::atof(argv[++i]);
        else if (arg == "--blur-modules" && hasValue)
            blurModules = std::atof(argv[++i]);
        else if (arg == "--empty")
            empty = true;
        else if (arg == "--postal-locations")
            postalLocations = true;
        else if (arg == "--all-enabled")
            allEnabled = true;
        else if (arg == "--kit-encoder")
            kitEncoder = true;
        else if (arg == "--direction" && hasValue)
            direction = std::atoi(argv[++i]);
        else if (arg == "--repeat" && hasValue)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--noise" && hasValue)
            noise = std::atof(argv[++i]);
        else if (arg == "--reversed")
            reversed = true;
        else if (arg == "--keystone")
            keystone = true;
        else if (arg == "--edge")
            atEdge = true;
        else if (arg == "--crop" && hasValue)
            crop = std::max(0.0, std::atof(argv[++i]));
        else if (arg == "--property" && hasValue && std::strchr(argv[i + 1], '=') != nullptr) {
            const std::string setting = argv[++i];
            properties.emplace_back(setting.substr(0, setting.find('=')), std::atoi(setting.c_str() + setting.find('=') + 1));
        } else if (arg == "--keep" && hasValue)
            keep = argv[++i];
        else if (arg == "--seed" && hasValue)
            seed = unsigned(std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: kvreadrate [--peers] [--only NAME[,NAME]] [--angles LIST] [--modules LIST] "
                                 "[--pitches LIST] [--blur SIGMA | --blur-modules SIGMA] [--noise SD] [--reversed] "
                                 "[--keystone] [--edge] [--crop MODULES] "
                                 "[--repeat N] [--direction HINT] [--kit-encoder] [--empty] [--seed N] [--keep FOLDER] "
                                 "[--property NAME=INT ...] [--postal-locations] [--all-enabled]\n");
            return 2;
        }
    }
    char folderTemplate[] = "/tmp/kvreadrate.XXXXXX";
    const std::string folder = mkdtemp(folderTemplate);
    const std::string framePath = folder + "/frame.png";
    std::mt19937 random(seed);
    std::printf("%-17s %5s %6s %6s %6s %6s   (shares read; wrong = frames with only a wrong text)\n", "symbology",
                "angle", "frames", "kit", "zbar", "zxing");
    const std::string onlyList = "," + only + ",";
    for (const Case& c : kCases) {
        const std::string name = std::string(",") + c.name + ",";
        if (!only.empty() && onlyList.find(name) == std::string::npos)
            continue;
        const Modules modules = kitEncoder && c.kitData != nullptr ? drawWithKit(c) : drawWithZint(c, folder);
        if (modules.width == 0) {
            std::printf("%-17s zint could not draw it\n", c.name);
            continue;
        }
        KitReader kit(c, folder, properties, direction, reversed, allEnabled);
        std::vector<double> sizes = moduleSizes;
        if (fourState(c) && !pitches.empty()) {
            sizes.clear();
            for (const double pitch : pitches)
                sizes.push_back(pitch / 2);
        }
        // ZXingReader leaves out Codabar's start and stop characters.
        const std::string zxingText = c.symbology == KV_SYMBOLOGY_CODABAR
                                          ? std::string(c.text).substr(1, std::strlen(c.text) - 2)
                                          : std::string(c.text);
        // One frame: the kit's reading and, with --peers, the peers'; no frame where the code does not fit.
        const auto measure = [&](double angle, double m, int b, int r) {
            Tally one;
            const Placement p{m,        angle,    Background(b), blurModules > 0 ? blurModules * m : blurSigma,
                              noise,    reversed, keystone,      atEdge};
            Gray frame = background(p.backgroundKind, random);
            Pasted code;
            if (!paste(frame, modules, c.twoD, p, random, code))
                return one;
            if (empty)
                frame = background(p.backgroundKind, random);
            if (crop >= 0)
                cropToCode(frame, code, crop);
            blur(frame, p.blurSigma);
            addNoise(frame, p.backgroundKind == Background::noisy ? 14 : p.noise, random);
            one.frames = 1;
            if (postalLocations && fourState(c)) {
                int elsewhere = 0;
                const Reading located = locatePostalCode(frame, code, elsewhere);
                one.add(0, located);
                one.misplaced = elsewhere;
                // Only the frames the finder missed are of interest here.
                if (!keep.empty() && !located.located)
                    kbWriteGrayPng(frame.image(),
                                   keep + "/" + c.name + "_" + std::to_string(int(angle)) + "_" + std::to_string(m) +
                                       "_" + std::to_string(b) + "_" + std::to_string(r) + ".png");
                return one;
            }
            const Reading own = kit.read(frame, c.text, code);
            one.add(0, own);
            // A wrong text is worse than none: name the frame that gave it.
            if (own.wrong)
                std::fprintf(stderr, "wrong: %s at %.0f degrees, %.1f px, background %d: \"%s\"\n", c.name, angle, m, b,
                             own.wrongText.c_str());
            const KbImageGray8U image = frame.image();
            if (!keep.empty())
                kbWriteGrayPng(image, keep + "/" + c.name + "_" + std::to_string(int(angle)) + "_" + std::to_string(m) +
                                          "_" + std::to_string(b) + "_" + std::to_string(r) +
                                          (own.right ? "" : "_missed") + ".png");
            if (!peers)
                return one;
            kbWriteGrayPng(image, framePath);
            one.add(1, readLines(run("zbarimg --raw -q '" + framePath + "' 2>/dev/null"), "", c.text, c.name));
            // ZXingReader 1.4 can fail an assertion when it merges the results of its downscaled
            // passes; it then reads the frame again without them.
            one.add(2, readLines(run("ZXingReader '" + framePath + "' 2>/dev/null || ZXingReader -noscale '" +
                                     framePath + "' 2>/dev/null"),
                                 "Text:       ", zxingText, c.name));
            return one;
        };
        Tally total;
        std::vector<Tally> byModule(sizes.size());
        for (const double angle : angles) {
            Tally tally;
            for (size_t mi = 0; mi < sizes.size(); ++mi)
                for (const double backgroundIndex : backgrounds)
                    for (int r = 0; r < repeat; ++r) {
                        const Tally one = measure(angle, sizes[mi], std::clamp(int(backgroundIndex), 0, 2), r);
                        tally.add(one);
                        byModule[mi].add(one);
                    }
            tally.print(c.name, std::to_string(int(angle)), peers);
            total.add(tally);
        }
        for (size_t mi = 0; mi < sizes.size(); ++mi) {
            char cell[16];
            std::snprintf(cell, sizeof cell, "m%.1f", sizes[mi]);
            byModule[mi].print(c.name, cell, peers);
        }
        total.print(c.name, "all", peers);
        std::fflush(stdout);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    return 0;
}
