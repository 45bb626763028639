#pragma once

#include "platform/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane::platform {

// Pixels of red, green, blue and alpha bytes (straight alpha), rows top to bottom
// without padding. The drawing target of the canvas and the picture of image views.
class Image {
public:
    // Null for an empty size or more pixels than a PNG may hold here.
    static std::shared_ptr<Image> create(uint32_t width, uint32_t height, Color fill = Color::clear());

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    uint8_t* pixel(uint32_t x, uint32_t y) { return &pixels_[(size_t{y} * width_ + x) * 4]; }
    const uint8_t* pixel(uint32_t x, uint32_t y) const { return &pixels_[(size_t{y} * width_ + x) * 4]; }
    Color colorAt(uint32_t x, uint32_t y) const;
    const std::vector<uint8_t>& bytes() const { return pixels_; }

    // The shape of the image in one colour: every pixel takes the colour, its alpha
    // scaled by the pixel's own (how template images are tinted).
    std::shared_ptr<Image> tinted(const Color& color) const;

private:
    Image(uint32_t width, uint32_t height) : width_(width), height_(height), pixels_(size_t{width} * height * 4) {}

    uint32_t width_;
    uint32_t height_;
    std::vector<uint8_t> pixels_;
};

// Reads any PNG as RGBA; null when the file cannot be read or is too large.
std::shared_ptr<Image> readPngImage(const std::string& path);
// False when the file cannot be written.
bool writePngImage(const Image& image, const std::string& path);
// Baseline JPEG of the colour channels (alpha is dropped) at a quality in [0, 1];
// empty when encoding fails.
std::vector<uint8_t> encodeJpeg(const Image& image, double quality);

} // namespace korvane::platform
