/*
 * Draws synthetic photos of packaging with barcodes and records beside each photo which codes it
 * contains. A float grayscale canvas gets a background, then labels whose modules come from
 * running the zint command and reading back its PNG; after that it is blurred, lit, grained and
 * written as a JPEG. One random generator is passed by reference through these steps, so the
 * number and order of draws decide the pictures, and a draw added or moved changes what follows.
 * The reading function at the end parses the text file written while drawing, so both must keep
 * the same tab-separated format.
 */
#include "tools/kvphotos/KvPhotoMaker.h"

#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"

#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace {

using Random = std::mt19937;
using Modules = std::vector<std::vector<bool>>;

// Shades are stored row by row, width * height of them, on a 0 to 255 scale but unrounded; they
// are clamped to bytes only in exposed().
struct Picture {
    int width;
    int height;
    std::vector<float> gray;

    // No bounds check: callers clip their loops or choose ranges that stay inside. The cast comes
    // first so that the product is computed in size_t.
    float& at(int x, int y) { return gray[static_cast<size_t>(y) * width + x]; }
};

// Both ends can be drawn, unlike uniform() below, which leaves out the upper one. low must not
// exceed high.
int uniformInt(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
double uniform(Random& random, double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }

// Takes one draw per character, so the length also decides how far the generator advances. The
// alphabet must not be empty, or the index range would run from 0 to -1.
std::string randomText(Random& random, const std::string& alphabet, int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
        text += alphabet[static_cast<size_t>(uniformInt(random, 0, static_cast<int>(alphabet.size()) - 1))];
    return text;
}

const std::string digits = "0123456789";
const std::string upperAlphanumeric = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The GS1 check digit of a string of digits.
char gs1CheckDigit(const std::string& data) {
    int sum = 0;
    // Weights 3 and 1 alternate from the rightmost digit, so the same loop serves the 7, 11 and 12
    // digit inputs although their lengths differ in parity.
    for (size_t i = 0; i < data.size(); ++i)
        sum += (data[data.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    // For 1234567 the sum is 21+6+15+4+9+2+3 = 60, so the digit is 0; without the outer % 10 it
    // would come out as 10, which is no digit.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A symbology drawn into the photos: zint's type, a data generator and the mark of that data.
struct CodeKind {
    const char* identifier;
    const char* zintType;
    // Decides how many rows are read from zint's image, and the label's height, quiet zone and
    // range of module sizes.
    bool twoD;
    int weight; // how often it appears; retail codes most
    // The text handed to zint. It ends up between single quotes in a shell command, so a generator
    // must not produce a single quote.
    std::function<std::string(Random&)> data;
    // Turns that text into what the photo's text file lists, the part a reader's report is
    // searched for.
    std::function<std::string(const std::string&)> mark;
};

std::string same(const std::string& data) { return data; }
// The generators leave the check digit out of the data given to zint, while the mark includes it:
// 1234567 becomes 12345670.
std::string withCheckDigit(const std::string& data) { return data + gs1CheckDigit(data); }

const std::vector<CodeKind>& codeKinds() {
    // The order of entries matters as well as the weights, since chooseKind() walks them in turn.
    // ean13 and ean8 share a zint type and differ only in the number of digits, 12 or 7. itf gets
    // an even count, 10, 12 or 14, because that symbology encodes digits in pairs.
    static const std::vector<CodeKind> kinds{
        {"ean13", "13", false, 6, [](Random& r) { return randomText(r, digits, 12); }, withCheckDigit},
        {"upca", "34", false, 2, [](Random& r) { return randomText(r, digits, 11); }, withCheckDigit},
        {"ean8", "13", false, 2, [](Random& r) { return randomText(r, digits, 7); }, withCheckDigit},
        // zint takes the UPC-E number system 0 and six digits; every reader reports those six.
        {"upce", "37", false, 1, [](Random& r) { return randomText(r, digits, 6).insert(0, 1, '0'); },
         [](const std::string& data) { return data.substr(1); }},
        {"code128", "20", false, 3,
         [](Random& r) { return randomText(r, upperAlphanumeric + "abcdefghijklmnopqrstuvwxyz-", uniformInt(r, 6, 12)); },
         same},
        {"code39", "8", false, 2, [](Random& r) { return randomText(r, upperAlphanumeric + "-", uniformInt(r, 5, 9)); },
         same},
        {"code93", "25", false, 1, [](Random& r) { return randomText(r, upperAlphanumeric, uniformInt(r, 5, 8)); }, same},
        {"itf", "3", false, 2, [](Random& r) { return randomText(r, digits, 2 * uniformInt(r, 5, 7)); }, same},
        // The 13 digits given; readers report them inside the GTIN-14 after "01".
        {"databar", "29", false, 1, [](Random& r) { return randomText(r, digits, 13); }, same},
        {"qr", "58", true, 3, [](Random& r) { return "https://shop.example/p/" + randomText(r, upperAlphanumeric, 8); },
         same},
        {"data-matrix", "71", true, 2, [](Random& r) { return "LOT" + randomText(r, upperAlphanumeric, 10); }, same},
        {"pdf417", "55", true, 1, [](Random& r) { return "Korvane " + randomText(r, upperAlphanumeric, 12); }, same},
        {"aztec", "92", true, 1, [](Random& r) { return "TICKET-" + randomText(r, upperAlphanumeric, 10); }, same},
    };
    return kinds;
}

const CodeKind& chooseKind(Random& random) {
    int total = 0;
    for (const CodeKind& kind : codeKinds())
        total += kind.weight;
    // The weights add up to 27, so pick is 0 to 26. A pick of 9 passes ean13 (9-6=3) and upca
    // (3-2=1) and stops at ean8, as 1 is below its weight of 2.
    int pick = uniformInt(random, 0, total - 1);
    for (const CodeKind& kind : codeKinds()) {
        if (pick < kind.weight)
            return kind;
        pick -= kind.weight;
    }
    // Not reached while pick is below the total; it gives the function a return value on every
    // path.
    return codeKinds().front();
}

// The code as zint draws it at one pixel per module, dark modules true: every row of a matrix
// code, the first row of a linear one.
Modules drawnByZint(const CodeKind& kind, const std::string& data, const std::string& scratch) {
    const std::string command = std::string("zint -b ") + kind.zintType + " --notext --scale=0.5 -o '" + scratch +
                                "' -d '" + data + "' > /dev/null 2>&1";
    Modules rows;
    // An empty result is the failure signal that makePhoto() checks for. The shell also returns a
    // nonzero status when zint is not installed.
    if (std::system(command.c_str()) != 0)
        return rows;
    const std::unique_ptr<KbImageGray8U> image = kbReadGrayPng(scratch);
    // Removed before the null check, so the scratch image goes away even when it could not be
    // decoded.
    std::remove(scratch.c_str());
    if (!image)
        return rows;
    // The bars of a linear code are the same all the way down, so one row is enough; Label::at()
    // repeats it over the label's height.
    const int height = kind.twoD ? image->height() : 1;
    for (int y = 0; y < height; ++y) {
        rows.emplace_back();
        for (int x = 0; x < image->width(); ++x)
            rows.back().push_back(image->getPixel(x, y) < 128);
    }
    return rows;
}

// Packaging: smooth waves, panels of other shades, blocks of small print and striped areas
// whose lines look like bars.
void drawBackground(Picture& picture, Random& random) {
    const double fx = uniform(random, 0.004, 0.02), fy = uniform(random, 0.004, 0.02);
    // The two waves add at most 35 + 20 either way, so the shade stays between 55 and 245.
    const double base = uniform(random, 110, 190);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.at(x, y) =
                static_cast<float>(base + 35.0 * std::sin(x * fx) * std::cos(y * fy) + 20.0 * std::sin((x - y) * 0.003));
    for (int panel = uniformInt(random, 3, 8); panel > 0; --panel) {
        const int w = uniformInt(random, picture.width / 8, picture.width / 2);
        const int h = uniformInt(random, picture.height / 8, picture.height / 2);
        // The ranges keep a panel's middle about inside the picture while up to half of it may
        // hang over an edge, which is why the fill loops clip. Later panels cover earlier ones.
        const int left = uniformInt(random, -w / 2, picture.width - w / 2);
        const int top = uniformInt(random, -h / 2, picture.height - h / 2);
        const auto shade = static_cast<float>(uniform(random, 40, 230));
        for (int y = std::max(0, top); y < std::min(picture.height, top + h); ++y)
            for (int x = std::max(0, left); x < std::min(picture.width, left + w); ++x)
                picture.at(x, y) = shade;
    }
    for (int block = uniformInt(random, 4, 10); block > 0; --block) {
        // These margins replace clipping: a word starts before left + 440 and is at most 9 wide,
        // and the last line ends by top + 7 * 22 + 13 = top + 167. The picture must therefore be
        // at least 460 by 200.
        const int left = uniformInt(random, 0, picture.width - 460);
        const int top = uniformInt(random, 0, picture.height - 200);
        const auto ink = static_cast<float>(uniform(random, 10, 80));
        for (int line = 0; line < 8; ++line)
            for (int x = left; x < left + 440;) {
                const int w = uniformInt(random, 3, 9), h = uniformInt(random, 7, 13);
                for (int y = top + line * 22; y < top + line * 22 + h; ++y)
                    for (int dx = 0; dx < w; ++dx)
                        picture.at(x + dx, y) = ink;
                x += w + uniformInt(random, 2, 7);
            }
    }
    for (int area = uniformInt(random, 1, 2); area > 0; --area) {
        const int cx = uniformInt(random, 0, picture.width - 1), cy = uniformInt(random, 0, picture.height - 1);
        const int radius = uniformInt(random, 60, 200);
        const double angle = uniform(random, 0, M_PI);
        const double period = uniform(random, 5, 14);
        const auto ink = static_cast<float>(uniform(random, 20, 90));
        for (int y = std::max(0, cy - radius); y < std::min(picture.height, cy + radius); ++y)
            for (int x = std::max(0, cx - radius); x < std::min(picture.width, cx + radius); ++x) {
                // Distance from the centre along the direction `angle`; points with the same value
                // form a line across it, which makes the stripes.
                const double along = (x - cx) * std::cos(angle) + (y - cy) * std::sin(angle);
                // fmod keeps the sign of its argument, so 1000 periods are added to make it
                // positive; `along` reaches at most about 283 either way. With period 10, -8 gives
                // 2 and is inked, while -3 gives 7 and is left alone.
                if (std::fmod(along + 1000 * period, period) < period * 0.45)
                    picture.at(x, y) = ink;
            }
    }
}

// A code's label: the modules with their quiet zone on light paper, module size in pixels.
struct Label {
    // Not owned: the modules must outlive the label.
    const Modules* modules;
    bool linear;
    // Width of the empty margin on each side, counted in modules.
    int quiet;
    // Height in modules. For a linear code this is the chosen bar height, not the number of rows
    // in `modules`, which is one.
    int rows;
    int columns;
    double module;
    float paper;

    // Size in pixels with both margins: 100 columns, quiet 10 and module 3 give 360.
    double width() const { return (columns + 2 * quiet) * module; }
    double height() const { return (rows + 2 * quiet) * module; }
    // The shade at a point of the label, measured from its top left corner.
    float at(double u, double v) const {
        // Columns in the left margin come out negative. With module 3 and quiet 10, u = 29 gives
        // -1, which is paper, and u = 31 gives 0, the first column.
        const int column = static_cast<int>(std::floor(u / module)) - quiet;
        const int row = static_cast<int>(std::floor(v / module)) - quiet;
        if (column < 0 || column >= columns || row < 0 || row >= rows)
            return paper;
        const bool dark = (*modules)[linear ? 0 : static_cast<size_t>(row)][static_cast<size_t>(column)];
        return dark ? 28.0f : paper;
    }
};

// Draws the label turned by `angle` about its centre (cx, cy), 3x3 samples per pixel.
void drawLabel(Picture& picture, const Label& label, double cx, double cy, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double halfW = label.width() / 2, halfH = label.height() / 2;
    // Half the diagonal covers the label at any angle; the 2 extra pixels make up for truncating
    // the loop bounds to int.
    const double reach = std::hypot(halfW, halfH) + 2;
    for (int y = std::max(0, static_cast<int>(cy - reach)); y < std::min(picture.height, static_cast<int>(cy + reach)); ++y)
        for (int x = std::max(0, static_cast<int>(cx - reach)); x < std::min(picture.width, static_cast<int>(cx + reach));
             ++x) {
            float sum = 0;
            int inside = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    const double dx = x + (sx + 0.5) / 3 - cx, dy = y + (sy + 0.5) / 3 - cy;
                    // Turns the sample's offset back by `angle` into the label's own axes, then
                    // moves the origin from the centre to the top left corner. Going from picture
                    // to label leaves no holes between pixels.
                    const double u = c * dx + s * dy + halfW, v = -s * dx + c * dy + halfH;
                    if (u < 0 || v < 0 || u >= label.width() || v >= label.height())
                        continue;
                    sum += label.at(u, v);
                    ++inside;
                }
            // Samples outside the label keep the old shade, which smooths the edge: 6 samples of
            // 230 over a background of 100 give (1380 + 300) / 9, about 187.
            if (inside > 0)
                picture.at(x, y) = (sum + picture.at(x, y) * static_cast<float>(9 - inside)) / 9.0f;
        }
}

// Blurs rows and then columns with a one-dimensional kernel, which gives the same result as a
// square kernel for far less work. sigma must be above 0, as the weights divide by it.
void gaussianBlur(Picture& picture, double sigma) {
    // Beyond three sigmas the weights are negligible. A sigma of 0.5 gives radius 2 and 5 weights,
    // 3.2 gives radius 10 and 21 weights.
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    float total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[static_cast<size_t>(i + radius)] = static_cast<float>(std::exp(-i * i / (2 * sigma * sigma)));
    // The weights must sum to 1, or the blur would brighten or darken the whole picture.
    for (float& k : kernel)
        k /= total;
    const auto pass = [&](bool horizontal) {
        // A separate buffer is needed because later pixels still read the unblurred neighbours.
        std::vector<float> out(picture.gray.size());
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                float sum = 0;
                for (int i = -radius; i <= radius; ++i) {
                    // Beyond the border the edge pixel is repeated, so the edges do not darken.
                    const int sx = horizontal ? std::clamp(x + i, 0, picture.width - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + i, 0, picture.height - 1);
                    sum += kernel[static_cast<size_t>(i + radius)] * picture.at(sx, sy);
                }
                out[static_cast<size_t>(y) * picture.width + x] = sum;
            }
        picture.gray = std::move(out);
    };
    pass(true);
    pass(false);
}

// Uneven light, sensor grain, a warm tint; RGB bytes.
std::vector<unsigned char> exposed(const Picture& picture, Random& random, double grain) {
    const double lx = uniform(random, -0.3, 0.3), ly = uniform(random, -0.3, 0.3);
    std::normal_distribution<double> noise(0.0, grain);
    std::vector<unsigned char> rgb(picture.gray.size() * 3);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const double nx = static_cast<double>(x) / picture.width - 0.5, ny = static_cast<double>(y) / picture.height - 0.5;
            // Light is 0.85 in the middle, tilts with lx and ly and falls off towards the corners.
            // It stays between about 0.38 and 0.98, so it never brightens a shade.
            const double light = 0.85 + lx * nx + ly * ny - 0.35 * (nx * nx + ny * ny);
            // One noise value serves all three channels, so the grain varies in brightness, not in
            // colour.
            const double g = picture.gray[static_cast<size_t>(y) * picture.width + x] * light + noise(random);
            const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
            // Clamping has to come before the cast, since converting an out-of-range double to a
            // byte is undefined. A g of 245 would give 259.7 here.
            rgb[i] = static_cast<unsigned char>(std::clamp(g * 1.06, 0.0, 255.0));
            rgb[i + 1] = static_cast<unsigned char>(std::clamp(g, 0.0, 255.0));
            rgb[i + 2] = static_cast<unsigned char>(std::clamp(g * 0.9, 0.0, 255.0));
        }
    return rgb;
}

// rgb must hold width * height * 3 bytes, rows from the top without padding.
bool writeJpeg(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    // The error manager must be in place before jpeg_create_compress(), which may already report
    // through it.
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, file);
    compressor.image_width = static_cast<JDIMENSION>(width);
    compressor.image_height = static_cast<JDIMENSION>(height);
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    // Chooses its defaults from in_color_space, so that must be set first; the quality comes
    // after, or the defaults would overwrite it.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 88, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    while (compressor.next_scanline < compressor.image_height) {
        // The library's row type is not const, but compression only reads the row. next_scanline
        // is advanced by jpeg_write_scanlines(), which is what ends the loop.
        JSAMPROW row = const_cast<unsigned char*>(rgb.data()) + static_cast<size_t>(compressor.next_scanline) * width * 3;
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    // Closing flushes the last buffered bytes, so a full disk may show up only here.
    return std::fclose(file) == 0;
}

struct Box {
    double left, top, right, bottom;
    // The comparisons are strict, so boxes that only touch do not overlap.
    bool overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// Draws one photo; false when zint fails.
bool makePhoto(const std::string& base, int width, int height, Random& random) {
    Picture picture{width, height, std::vector<float>(static_cast<size_t>(width) * height)};
    drawBackground(picture, random);
    std::ofstream codes(base + ".txt");
    std::vector<Box> placed;
    // Seven photos in ten aim for one code, the others for two; a code that finds no room is left
    // out.
    const int codeCount = uniformInt(random, 1, 10) <= 7 ? 1 : 2;
    for (int k = 0; k < codeCount; ++k) {
        const CodeKind& kind = chooseKind(random);
        const std::string data = kind.data(random);
        const Modules modules = drawnByZint(kind, data, base + ".zint.png");
        if (modules.empty() || modules[0].empty()) {
            std::fprintf(stderr, "kvphotos: zint could not draw %s '%s'\n", kind.identifier, data.c_str());
            return false;
        }
        const bool linear = !kind.twoD;
        const int columns = static_cast<int>(modules[0].size());
        // Bars as high as half the code is long, as on packaging.
        const int rows = linear ? std::max(30, columns / 2) : static_cast<int>(modules.size());
        const double module = linear ? uniform(random, 2.0, 4.5) : uniform(random, 3.0, 7.0);
        const Label label{&modules, linear, linear ? 10 : 4, rows, columns, module,
                          static_cast<float>(uniform(random, 215, 245))};
        // Up to 10 degrees either way, and one label in four also gets a quarter turn, so 4
        // degrees may become 94.
        const double angle = uniform(random, -10, 10) * M_PI / 180 + (uniformInt(random, 0, 3) == 0 ? M_PI / 2 : 0);
        // Radius of the circle around the label, which holds it at any angle; placement and
        // overlap tests can then ignore the rotation.
        const double reach = std::hypot(label.width(), label.height()) / 2;
        // Leaves out a code too big for the picture and keeps the ranges for cx and cy below from
        // being empty. A label of 1080 by 580 has a diagonal of about 1226, so it is skipped at
        // 1600x1200 but fits 2048x1536.
        if (2 * reach + 20 > std::min(width, height))
            continue;
        // If all 100 positions collide with an earlier label, the code is neither drawn nor
        // listed.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const double cx = uniform(random, reach + 10, width - reach - 10);
            const double cy = uniform(random, reach + 10, height - reach - 10);
            const Box box{cx - reach, cy - reach, cx + reach, cy + reach};
            if (std::any_of(placed.begin(), placed.end(), [&](const Box& other) { return box.overlaps(other); }))
                continue;
            placed.push_back(box);
            drawLabel(picture, label, cx, cy, angle);
            // Written only once the label is drawn, so the text file never names a code that was
            // skipped.
            codes << kind.identifier << '\t' << kind.mark(data) << '\n';
            break;
        }
    }
    // Mostly sharp enough to read bars, one picture in four out of focus by about a module.
    const bool outOfFocus = uniformInt(random, 0, 3) == 0;
    // The blur comes after all labels so that print and codes soften alike, and before exposed()
    // so that the grain stays sharp.
    gaussianBlur(picture, outOfFocus ? uniform(random, 1.8, 3.2) : uniform(random, 0.5, 1.3));
    const std::vector<unsigned char> rgb = exposed(picture, random, uniform(random, 2.5, 5.0));
    if (!writeJpeg(base + ".jpg", width, height, rgb)) {
        std::fprintf(stderr, "kvphotos: cannot write %s.jpg\n", base.c_str());
        return false;
    }
    return true;
}

} // namespace

// All photos share one generator, so each depends on those before it, and a larger count with the
// same seed begins with the same pictures. The first failure stops the run and leaves the earlier
// photos in place; a count of 0 or less draws nothing and returns true.
bool kvMakePhotos(const std::string& folder, int count, unsigned seed) {
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        const bool large = i % 2 == 1;
        char name[32];
        // Two digits are a minimum: the hundredth photo becomes photo-100, which still fits the
        // buffer.
        std::snprintf(name, sizeof name, "/photo-%02d", i + 1);
        if (!makePhoto(folder + name, large ? 2048 : 1600, large ? 1536 : 1200, random))
            return false;
    }
    return true;
}

// Replaces everything from the last dot with .txt, so a/photo-01.jpg reads a/photo-01.txt. If that
// file cannot be opened, the result is empty, the same as for a photo without codes.
std::vector<KvPhotoCode> kvPhotoCodes(const std::string& picture) {
    std::vector<KvPhotoCode> codes;
    std::ifstream file(picture.substr(0, picture.rfind('.')) + ".txt");
    for (std::string line; std::getline(file, line);) {
        // Splits at the first tab and skips lines without one.
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            codes.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return codes;
}
