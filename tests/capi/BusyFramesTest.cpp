#include "FrameReading.h"
#include "ScanningFixture.h"

#include "korvane/kv_interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Frames without a code, or with one among much else, read as a picture is: every
// symbology with every symbol count, the whole frame searched. A wrong text is worse
// than none.
namespace {

struct Gray {
    int width;
    int height;
    std::vector<uint8_t> pixels;

    uint8_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    void fill(int left, int top, int w, int h, uint8_t value) {
        for (int y = std::max(top, 0); y < std::min(top + h, height); ++y)
            for (int x = std::max(left, 0); x < std::min(left + w, width); ++x)
                at(x, y) = value;
    }
};

// Threads of a woven mesh: dark threads `period` pixels apart, slanting by `tilt`
// pixels a row, of slightly uneven widths, crossed every few rows by light threads that pass over every other
// one, under soft shading, noise and a little horizontal blur.
Gray wovenMesh(int period, float duty, int crossing, float tilt, uint32_t seed) {
    Gray mesh{640, 480, std::vector<uint8_t>(640 * 480)};
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> spread(0.8f, 1.2f);
    std::normal_distribution<float> noise(0, 6);
    std::vector<float> widths(size_t(mesh.width / period + 4));
    for (float& width : widths)
        width = duty * float(period) * spread(random);
    std::vector<int> row(size_t(mesh.width));
    for (int y = 0; y < mesh.height; ++y) {
        for (int x = 0; x < mesh.width; ++x) {
            const float u = float(x) + tilt * float(y) + float(period);
            const int thread = int(u) / period;
            float value = std::fmod(u, float(period)) < widths[size_t(thread)] ? 60 : 190;
            if ((y / crossing) % 2 == thread % 2 && float(y % crossing) < 0.6f * float(crossing))
                value = 170;
            value += 30 * std::sin(float(x) / 90 + float(y) / 70) + noise(random);
            row[size_t(x)] = std::clamp(int(value), 0, 255);
        }
        for (int x = 0; x < mesh.width; ++x)
            mesh.at(x, y) = uint8_t((row[size_t(std::max(x - 1, 0))] + 2 * row[size_t(x)] +
                                     row[size_t(std::min(x + 1, mesh.width - 1))]) / 4);
    }
    return mesh;
}

// One module per entry, dark true, with the encoder's quiet zones.
std::vector<bool> ean8Modules(const char* text) {
    std::vector<bool> modules;
    KvOpaqueBarcodeEncoder* encoder = kv_barcode_encoder_new_with_symbology(KV_SYMBOLOGY_EAN8, 0);
    kv_barcode_encoder_set_margin(encoder, 0, 0, 0, 0);
    kv_barcode_encoder_set_height(encoder, 1);
    const KvEncodedImage image = kv_barcode_encoder_create_image(encoder, text);
    kv_barcode_encoder_release(encoder);
    if (image.data == nullptr)
        return modules;
    for (uint32_t x = 0; x < kv_image_description_get_width(image.description); ++x)
        modules.push_back(image.data[x] < 128);
    kv_free(image.data);
    kv_image_description_release(image.description);
    return modules;
}

// A product's side as a phone photographs it: shading, lines of small print in several
// sizes, blocks of colour, patches of dots, and an EAN-8 on a light label, slightly
// blurred and noisy.
Gray productPhoto(const std::vector<bool>& ean8, int modulePixels, uint32_t seed) {
    Gray photo{1600, 1200, std::vector<uint8_t>(1600 * 1200)};
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return int(random() % uint32_t(n)); };
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x)
            photo.at(x, y) = uint8_t(180 + 20 * std::sin(float(x) / 150) * std::cos(float(y) / 170) -
                                     0.02f * float(x) + 0.01f * float(y));
    const int sizes[] = {6, 8, 10, 14, 20, 28};
    const uint8_t inks[] = {20, 40, 60, 90};
    for (int line = 0; line < 60; ++line) {
        const int left = below(photo.width), top = below(photo.height), size = sizes[below(6)];
        const uint8_t ink = inks[below(4)];
        for (int letter = 0, count = 5 + below(36); letter < count; ++letter) {
            const int x = left + letter * size * 7 / 10;
            for (int stroke = 0, strokes = 1 + below(3); stroke < strokes; ++stroke) {
                if (below(2) == 0)
                    photo.fill(x + below(size / 2), top, std::max(1, size / 6), size, ink);
                else
                    photo.fill(x, top + below(size), size / 2, std::max(1, size / 6), ink);
            }
        }
    }
    const uint8_t shades[] = {30, 80, 120, 230};
    for (int block = 0; block < 15; ++block)
        photo.fill(below(photo.width), below(photo.height), 20 + below(180), 20 + below(180), shades[below(4)]);
    for (int patch = 0; patch < 6; ++patch) {
        const int left = below(photo.width), top = below(photo.height), n = 5 + below(15), pitch = 3 + below(4);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (below(2) == 0)
                    photo.fill(left + i * pitch, top + j * pitch, pitch, pitch, 30);
    }
    const int codeWidth = int(ean8.size()) * modulePixels;
    const int left = 100 + below(photo.width - 200 - codeWidth), top = 100 + below(photo.height - 400);
    photo.fill(left - 20, top - 20, codeWidth + 40, 55 * modulePixels + 40, 235);
    for (size_t module = 0; module < ean8.size(); ++module)
        if (ean8[module])
            photo.fill(left + int(module) * modulePixels, top, modulePixels, 55 * modulePixels, 25);
    std::uniform_int_distribution<int> noise(-6, 6);
    Gray blurred = photo;
    for (int y = 1; y + 1 < photo.height; ++y)
        for (int x = 1; x + 1 < photo.width; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += photo.at(x + dx, y + dy);
            blurred.at(x, y) = uint8_t(std::clamp(sum / 9 + noise(random), 0, 255));
        }
    return blurred;
}

class BusyFrames : public ScanningFixture, public ::testing::Test {
protected:
    BusyFrames() {
        KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
        for (uint32_t i = 0; i < KV_ALL_SYMBOLOGIES_COUNT; ++i) {
            const KvSymbology symbology = KV_ALL_SYMBOLOGIES[i];
            KvSymbologyDescription description;
            if (kv_symbology_description_get(symbology, &description) == 0)
                continue;
            if (description.is_available != 0) {
                kv_barcode_scanner_settings_set_symbology_enabled(settings, symbology, 1);
                const KvStepwiseRange16 counts = description.active_symbol_count_range;
                std::vector<uint16_t> every;
                for (uint32_t n = counts.minimum; counts.step != 0 && n <= counts.maximum; n += counts.step)
                    every.push_back(uint16_t(n));
                if (!every.empty())
                    kv_symbology_settings_set_active_symbol_counts(
                        kv_barcode_scanner_settings_get_symbology_settings(settings, symbology), every.data(),
                        uint16_t(every.size()));
            }
            kv_symbology_description_free(&description);
        }
        const KvRectangleF whole = kv_rectangle_f_make(0, 0, 1, 1);
        kv_barcode_scanner_settings_set_search_area(settings, whole);
        kv_barcode_scanner_settings_set_code_location_area_1d(settings, whole);
        kv_barcode_scanner_settings_set_code_location_area_2d(settings, whole);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings);
        kv_barcode_scanner_settings_release(settings);
        kv_barcode_scanner_wait_for_setup_completed(scanner_);
    }
    ~BusyFrames() override { kv_barcode_scanner_release(scanner_); }

    std::vector<RecognizedCode> read(const Gray& frame) {
        return readFrame(context_, scanner_, gray(uint32_t(frame.width), uint32_t(frame.height)), frame.pixels.data());
    }

    KvOpaqueBarcodeScanner* scanner_ = nullptr;
};

std::string texts(const std::vector<RecognizedCode>& codes) {
    std::string all;
    for (const RecognizedCode& code : codes)
        all += " \"" + code.text + "\"";
    return all;
}

// Regular threads pass a two-width symbology's patterns again and again, and their
// rows repeat: MSI Plessey's single check digit let such a texture through.
TEST_F(BusyFrames, AWovenMeshGivesNoCode) {
    struct Mesh {
        int period;
        float duty;
        int crossing;
        float tilt;
    };
    // The first gave MSI Plessey "8383".
    const Mesh meshes[] = {{8, 0.65f, 8, -0.02f}, {9, 0.65f, 12, 0.02f}, {12, 0.3f, 6, 0}};
    for (const Mesh& m : meshes) {
        const std::vector<RecognizedCode> codes = read(wovenMesh(m.period, m.duty, m.crossing, m.tilt, 1));
        EXPECT_TRUE(codes.empty()) << "period " << m.period << " crossing " << m.crossing << ":" << texts(codes);
    }
}

// Print beside a code offers L-shaped edges, bars and dot patches to every 2D finder:
// a grid sampled there passed the Data Matrix error correction now and then.
TEST_F(BusyFrames, AProductPhotoGivesItsEan8AndNothingElse) {
    const std::vector<bool> ean8 = ean8Modules("96385074");
    ASSERT_FALSE(ean8.empty());
    for (const uint32_t seed : {1u, 2u}) {
        const std::vector<RecognizedCode> codes = read(productPhoto(ean8, 3 + int(seed), seed));
        EXPECT_FALSE(codes.empty()) << "seed " << seed;
        for (const RecognizedCode& code : codes)
            EXPECT_EQ(code.text, "96385074") << "seed " << seed;
    }
}

}  // namespace
