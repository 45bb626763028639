// Measures which share of 1D codes turned by 0 to 180 degrees the scanning
// interface reads, beside zbarimg and ZXingReader on the same frames. Codes come
// from zint's module rows (`zint --dump`), drawn at random positions and module
// sizes into 1280 x 720 gray frames with plain, textured and noisy backgrounds;
// every frame is also written as PNG for the other two readers.
//
//   kvanglesweep [--per-cell N] [--frames N] [--min-module M] [--max-module M]
//                [--property name=value]... [--no-others]

#include "korvane/kv_interface.h"

#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Frames hold one byte per pixel in rows without padding: pixel (x, y) is at y * kWidth + x, and a
// frame takes 921600 bytes.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kPi = 3.1415927f;

// The type and data are put into a shell command, the data between single quotes, so it must not
// contain one itself.
struct Code {
    const char* name;
    const char* zintType;
    const char* data;
    // Text every reader's output must contain.
    const char* core;
    KvSymbology symbology;
};

// The core leaves out what readers may report differently: the check digit that zint adds to EAN
// and UPC codes, the leading 0 of UPC-A and UPC-E, and the A and B around the Codabar digits.
constexpr Code kCodes[] = {
    {"EAN-13", "13", "590123412345", "590123412345", KV_SYMBOLOGY_EAN13},
    {"UPC-A", "34", "01234567890", "1234567890", KV_SYMBOLOGY_UPCA},
    {"UPC-E", "37", "0123456", "123456", KV_SYMBOLOGY_UPCE},
    {"EAN-8", "10", "1234567", "1234567", KV_SYMBOLOGY_EAN8},
    {"Code 128", "20", "Korvane-570", "Korvane-570", KV_SYMBOLOGY_CODE128},
    {"Code 39", "8", "KV-570", "KV-570", KV_SYMBOLOGY_CODE39},
    {"ITF", "3", "12345678", "12345678", KV_SYMBOLOGY_INTERLEAVED_2_OF_5},
    {"Codabar", "18", "A123456B", "123456", KV_SYMBOLOGY_CODABAR},
};

// The values index kBackgroundNames and the tallies by background, and main casts sample % 3 to
// them, so the order and the count of three must agree in all these places.
enum Background { Plain, Textured, Noisy };
constexpr const char* kBackgroundNames[] = {"plain", "textured", "noisy"};

// Runs a shell command and gives its standard output. The exit status is not looked at: a command
// that fails without output gives an empty string, which callers count as a code not read. The
// pointer's deleter closes the pipe and waits for the command to end.
std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    if (!pipe)
        return output;
    std::array<char, 512> buffer{};
    // Longer lines arrive in pieces of at most 511 characters and are joined again here.
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr)
        output += buffer.data();
    return output;
}

// The first row of zint's dump as modules, true for a bar.
std::vector<bool> modulesOf(const Code& code) {
    const std::string dump = run(std::string("zint --dump -b ") + code.zintType + " -d '" + code.data + "'");
    std::vector<bool> modules;
    // Without a line break find gives npos, and substr then takes the whole dump.
    for (const char c : dump.substr(0, dump.find('\n'))) {
        if (c == ' ')
            continue;
        // Each character is a hexadecimal digit for four modules, highest bit first: 'A' is 1010,
        // so bar, space, bar, space.
        const int nibble = std::stoi(std::string(1, c), nullptr, 16);
        for (int bit = 3; bit >= 0; --bit)
            modules.push_back(((nibble >> bit) & 1) != 0);
    }
    // The last digit is filled up with zero bits. The 95 modules of EAN-13 need 24 digits, or 96
    // bits; as these codes end in a bar, dropping the trailing spaces restores the true width.
    while (!modules.empty() && !modules.back())
        modules.pop_back();
    return modules;
}

void fillBackground(std::vector<uint8_t>& frame, Background background, std::mt19937& random) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Plain and noisy frames both start as flat gray 205; the texture swings between 135
            // and 205.
            float value = 205.0f;
            if (background == Textured)
                value = 170.0f + 35.0f * std::sin(x / 23.0f + 1.7f * std::sin(y / 41.0f)) * std::cos(y / 17.0f);
            frame[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
        }
    if (background != Textured)
        return;
    // Strokes as print around a code would have them.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Sixty strokes of 10 to 70 pixels, two pixels wide, in a gray of 60 that comes close to the
    // bars' 35.
    for (int stroke = 0; stroke < 60; ++stroke) {
        const float x0 = unit(random) * kWidth;
        const float y0 = unit(random) * kHeight;
        const float angle = unit(random) * kPi;
        const float length = 10.0f + unit(random) * 60.0f;
        // Steps of half a pixel leave no gaps at any angle.
        for (float t = 0.0f; t < length; t += 0.5f)
            for (int w = 0; w < 2; ++w) {
                // The second pass, w = 1, is shifted by one pixel at right angles to the stroke.
                const int x = static_cast<int>(x0 + t * std::cos(angle) - w * std::sin(angle));
                const int y = static_cast<int>(y0 + t * std::sin(angle) + w * std::cos(angle));
                // Strokes start inside the frame but may run out of it; only the part inside is
                // drawn.
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
                    frame[static_cast<size_t>(y) * kWidth + x] = 60;
            }
    }
}

void addNoise(std::vector<uint8_t>& frame, std::mt19937& random) {
    std::normal_distribution<float> noise(0.0f, 12.0f);
    // Clamped before the conversion, since a float outside the range of a byte has no defined
    // result: 250 with noise of 9.6 becomes 260 and is stored as 255.
    for (uint8_t& pixel : frame)
        pixel = static_cast<uint8_t>(std::clamp(std::round(pixel + noise(random)), 0.0f, 255.0f));
}

// Draws the bars with 4 x 4 samples per pixel, centred at (cx, cy), reading along
// angle (counter-clockwise on screen), with a light quiet zone of 10 modules.
void drawCode(std::vector<uint8_t>& frame, const std::vector<bool>& modules, float module, float angle, float cx,
              float cy, float height) {
    const float length = static_cast<float>(modules.size()) * module;
    const float quiet = 10.0f * module;
    const float ux = std::cos(angle);
    // Negative because y grows downward in the frame: at 90 degrees the direction is (0, -1),
    // reading upward.
    const float uy = -std::sin(angle);
    // Half the diagonal of the code with its quiet zone, plus two pixels, so the square searched
    // below covers the code at every angle.
    const float reach = std::hypot(length / 2.0f + quiet, height / 2.0f + quiet) + 2.0f;
    for (int y = std::max(0, static_cast<int>(cy - reach)); y < std::min(kHeight, static_cast<int>(cy + reach)); ++y)
        for (int x = std::max(0, static_cast<int>(cx - reach)); x < std::min(kWidth, static_cast<int>(cx + reach)); ++x) {
            int inside = 0;
            int sum = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel in both
                    // directions.
                    const float dx = x + (sx + 0.5f) / 4.0f - cx;
                    const float dy = y + (sy + 0.5f) / 4.0f - cy;
                    // Turns the sample into the code's own coordinates: u runs along the reading
                    // direction from the start of the first bar, v is the distance from the centre
                    // line.
                    const float u = dx * ux + dy * uy + length / 2.0f;
                    const float v = -dx * uy + dy * ux;
                    // Samples outside the quiet zone add nothing, so the background shows through
                    // in their share.
                    if (u < -quiet || u >= length + quiet || std::abs(v) > height / 2.0f + quiet)
                        continue;
                    ++inside;
                    // The tests on u must come before the lookup, as u is negative or beyond the
                    // last module in the quiet zone.
                    const bool bar = u >= 0.0f && u < length && std::abs(v) <= height / 2.0f &&
                                     modules[static_cast<size_t>(u / module)];
                    sum += bar ? 35 : 215;
                }
            uint8_t& pixel = frame[static_cast<size_t>(y) * kWidth + x];
            // Mixes the code with the background by covered samples. With 8 of 16 inside, all on a
            // bar, over gray 205: (8 * 35 + 8 * 205) / 16 = 120.
            pixel = static_cast<uint8_t>((sum + (16 - inside) * pixel) / 16);
        }
}

// Holds one scanner with its context, settings and image description for the whole run. The
// constructor sets everything up once; read() then takes one frame at a time and gives the texts
// found in it.
class Scanner {
public:
    Scanner(const std::vector<std::pair<std::string, int>>& properties, int frames) : frames_(frames) {
        context_ = kv_recognition_context_new_with_framework("kvanglesweep", nullptr);
        settings_ = kv_barcode_scanner_settings_new();
        // Enables every symbology of the table, so a code is never read with the scanner told
        // which kind to expect.
        for (const Code& code : kCodes)
            kv_barcode_scanner_settings_set_symbology_enabled(settings_, code.symbology, 1);
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, 0);
        // Properties from the command line go in before the scanner is made from these settings.
        for (const auto& [name, value] : properties)
            kv_barcode_scanner_settings_set_property(settings_, name.c_str(), value);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
        description_ = kv_image_description_new();
        kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description_, kWidth);
        kv_image_description_set_height(description_, kHeight);
        // Width times height is the full size, as gray pixels take one byte each and rows have no
        // padding.
        kv_image_description_set_memory_size(description_, kWidth * kHeight);
    }
    ~Scanner() {
        kv_image_description_release(description_);
        // The scanner goes before the settings and the context it was made from.
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
        kv_recognition_context_release(context_);
    }
    std::string read(const std::vector<uint8_t>& frame) {
        KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
        // Clears out the codes of the previous frame, which would otherwise be counted for this
        // one.
        kv_barcode_scanner_session_clear(session);
        kv_recognition_context_start_new_frame_sequence(context_);
        // Passes the same pixels frames_ times within one sequence, so --frames gives the scanner
        // several attempts at an unchanged picture.
        for (int i = 0; i < frames_; ++i)
            kv_recognition_context_process_frame(context_, description_, frame.data());
        kv_recognition_context_end_frame_sequence(context_);
        std::string texts;
        KvOpaqueBarcodeArray* found = kv_barcode_scanner_session_get_all_recognized_codes(session);
        for (uint32_t i = 0; i < kv_barcode_array_get_size(found); ++i) {
            const KvByteArray data = kv_barcode_get_data(kv_barcode_array_get_item_at(found, i));
            // Codes without data are skipped. The text is copied by its given size, one code per
            // line, before the array is released.
            if (data.data != nullptr)
                texts += std::string(reinterpret_cast<const char*>(data.data), data.size) + "\n";
        }
        kv_barcode_array_release(found);
        return texts;
    }

private:
    int frames_;
    KvOpaqueRecognitionContext* context_;
    KvOpaqueBarcodeScannerSettings* settings_;
    KvOpaqueBarcodeScanner* scanner_;
    KvOpaqueImageDescription* description_;
};

// Counts for one cell of the report: frames drawn, and how many of them each reader got right.
struct Tally {
    int total = 0;
    int kv = 0;
    int zbar = 0;
    int zxing = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int perCell = 4;
    int frames = 1;
    float minModule = 2.0f;
    float maxModule = 4.0f;
    bool others = true;
    // Folder for the frames that the scanning interface misses; while it is empty, none are kept.
    std::string failures;
    std::vector<std::pair<std::string, int>> properties;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Moves i on to the option's value, so the loop does not take it for an option. At the end
        // of the arguments it gives an empty string, which std::stoi and std::stof refuse by
        // throwing.
        const auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (option == "--per-cell")
            perCell = std::stoi(next());
        else if (option == "--frames")
            frames = std::stoi(next());
        else if (option == "--min-module")
            minModule = std::stof(next());
        else if (option == "--max-module")
            maxModule = std::stof(next());
        else if (option == "--keep-failures")
            failures = next();
        else if (option == "--no-others")
            others = false;
        else if (option == "--property") {
            const std::string pair = next();
            // Splits at the first '=': "name=5" gives "name" and 5.
            const size_t equals = pair.find('=');
            properties.emplace_back(pair.substr(0, equals), std::stoi(pair.substr(equals + 1)));
        } else {
            std::cerr << "unknown option " << option << "\n";
            return 2;
        }
    }
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "kvanglesweep";
    std::filesystem::create_directories(directory);
    Scanner scanner(properties, frames);
    // The fixed seed makes runs with the same arguments draw the same frames, so results can be
    // compared. One more or one fewer random draw anywhere changes every frame after it.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Thirteen steps of 15 degrees, from 0 to 180 with both ends included.
    constexpr int kAngles = 13;
    std::vector<std::array<Tally, kAngles>> tallies(std::size(kCodes));
    std::array<Tally, 3> byBackground{};
    for (size_t c = 0; c < std::size(kCodes); ++c) {
        const Code& code = kCodes[c];
        // The modules depend only on the code, so zint runs once per code and not for every frame.
        const std::vector<bool> modules = modulesOf(code);
        for (int a = 0; a < kAngles; ++a) {
            // Three backgrounds in turn, so each gets perCell frames at every angle; the default
            // of 4 makes 12 frames.
            for (int sample = 0; sample < perCell * 3; ++sample) {
                const Background background = static_cast<Background>(sample % 3);
                const float module = minModule + unit(random) * (maxModule - minModule);
                const float length = static_cast<float>(modules.size()) * module;
                // Keeps short codes tall enough: 67 modules of 2 pixels are 134 long, and 0.35 of
                // that is 46.9, raised to 50.
                const float height = std::max(50.0f, 0.35f * length);
                const float angle = static_cast<float>(a) * 15.0f * kPi / 180.0f;
                // Half the width and height of the upright box around the turned code, with 10
                // modules of quiet zone. At 0 degrees, 95 modules of 2 pixels give halfX = 95 + 20
                // = 115, so cx falls between 115 and 1165.
                const float halfX = (std::abs(std::cos(angle)) * length + std::abs(std::sin(angle)) * height) / 2.0f + 10.0f * module;
                const float halfY = (std::abs(std::sin(angle)) * length + std::abs(std::cos(angle)) * height) / 2.0f + 10.0f * module;
                // A code too long for the frame is centred and may be cut at the edges; others are
                // placed where they fit whole.
                const float cx = halfX >= kWidth / 2.0f ? kWidth / 2.0f : halfX + unit(random) * (kWidth - 2.0f * halfX);
                const float cy = halfY >= kHeight / 2.0f ? kHeight / 2.0f : halfY + unit(random) * (kHeight - 2.0f * halfY);
                std::vector<uint8_t> frame(static_cast<size_t>(kWidth) * kHeight);
                fillBackground(frame, background, random);
                drawCode(frame, modules, module, angle, cx, cy, height);
                // Comes after drawing, so the noise covers the bars as well as the background.
                if (background == Noisy)
                    addNoise(frame, random);
                // Each frame counts twice, once under its code and angle and once under its
                // background.
                Tally& tally = tallies[c][static_cast<size_t>(a)];
                Tally& overall = byBackground[static_cast<size_t>(background)];
                ++tally.total;
                ++overall.total;
                const bool kv = scanner.read(frame).find(code.core) != std::string::npos;
                tally.kv += kv;
                overall.kv += kv;
                if (!kv && !failures.empty()) {
                    // Code index, angle, sample and the first four characters of the module size,
                    // such as "0_45_3_2.53.png".
                    const std::string name = failures + "/" + std::to_string(c) + "_" + std::to_string(a * 15) + "_" +
                                             std::to_string(sample) + "_" + std::to_string(module).substr(0, 4) + ".png";
                    KbImageGray8U image(frame.data(), kWidth, kHeight, false);
                    kbWriteGrayPng(image, name);
                }
                if (!others)
                    continue;
                // One file serves all frames: run() returns only after the reader has ended, so
                // the next frame can overwrite it.
                const std::string path = (directory / "frame.png").string();
                KbImageGray8U image(frame.data(), kWidth, kHeight, false);
                kbWriteGrayPng(image, path);
                const bool zbar = run("zbarimg --raw -q '" + path + "' 2> /dev/null").find(code.core) != std::string::npos;
                const bool zxing = run("ZXingReader -1 '" + path + "' 2> /dev/null").find(code.core) != std::string::npos;
                tally.zbar += zbar;
                tally.zxing += zxing;
                overall.zbar += zbar;
                overall.zxing += zxing;
            }
        }
    }
    // Rounds to the nearest whole percent: 2 of 3 gives (200 + 1) / 3 = 67. A total of 0, as with
    // --per-cell 0, gives 0 instead of a division by zero.
    const auto share = [](int part, int total) { return total == 0 ? 0 : (100 * part + total / 2) / total; };
    // With --no-others the second and third share stay 0, because those readers were never run.
    std::printf("share read in %% (kv / zbarimg / ZXingReader), %d frames per angle, modules %.1f..%.1f px\n",
                perCell * 3, minModule, maxModule);
    std::printf("%-9s", "angle");
    for (int a = 0; a < kAngles; ++a)
        std::printf(" %11d", a * 15);
    std::printf("\n");
    for (size_t c = 0; c < std::size(kCodes); ++c) {
        std::printf("%-9s", kCodes[c].name);
        for (const Tally& t : tallies[c])
            std::printf(" %3d/%3d/%3d", share(t.kv, t.total), share(t.zbar, t.total), share(t.zxing, t.total));
        std::printf("\n");
    }
    // The same frames summed over all codes and angles: by default 8 * 13 * 4 = 416 for each
    // background.
    for (int b = 0; b < 3; ++b) {
        const Tally& t = byBackground[static_cast<size_t>(b)];
        std::printf("%-9s %3d/%3d/%3d of %d\n", kBackgroundNames[b], share(t.kv, t.total), share(t.zbar, t.total),
                    share(t.zxing, t.total), t.total);
    }
    return 0;
}
