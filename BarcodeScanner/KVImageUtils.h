#pragma once

#include "platform/Color.h"
#include "platform/Image.h"
#include "platform/SampleBuffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Pictures from camera frames and recoloured images. Any thread.
class KVImageUtils {
public:
    static constexpr double kJpegQuality = 0.75;

    KVImageUtils() = delete;

    // A JPEG of a bi-planar YUV 4:2:0 frame; nothing without pixels or when encoding fails.
    static std::optional<std::vector<uint8_t>> imageFromSampleBuffer(const korvane::platform::SampleBuffer& buffer);
    // The image the system utilities find for the screen (the application's bundle first,
    // then the kit's); null when there is none or it cannot be read.
    static std::shared_ptr<korvane::platform::Image> imageFromResource(const std::string& name,
                                                                       const std::string& type);
    // The image in the colour, keeping its shading and its transparency.
    static std::shared_ptr<korvane::platform::Image> tintedImage(const korvane::platform::Image& image,
                                                                 const korvane::platform::Color& color);
};
