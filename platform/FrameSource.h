#pragma once

#include "platform/PixelBuffer.h"
#include "platform/PlatformError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::platform {

// Camera frames read ahead from files, handed out in turn and from the start again
// after the last. Pictures become frames of the camera's size: centred, cut where
// larger, bordered in black (and neutral chroma) where smaller, never scaled, so a
// code keeps its modules.
class FrameSource {
public:
    // Every .png and .pgm (binary, 8-bit) file of the folder, in name order. Null,
    // with the reason, for a folder without pictures or a picture that cannot be read.
    static std::shared_ptr<FrameSource> fromFolder(const std::string& folder, PlatformError* error = nullptr);
    // The one picture of a .png or .pgm file. Null, with the reason, when it cannot be read.
    static std::shared_ptr<FrameSource> fromPicture(const std::string& path, PlatformError* error = nullptr);
    // Frames in bi-planar 4:2:0 layout one after another, without padding (luma rows
    // of width bytes, chroma rows of the width rounded up to even). Null for a file
    // that does not hold a whole number of frames (at least one).
    static std::shared_ptr<FrameSource> fromRawNv12(const std::string& path, uint32_t width, uint32_t height,
                                                    PlatformError* error = nullptr);

    size_t frameCount() const { return frames_.size(); }
    // Frame index modulo the count, as a buffer of the given size; null for an empty size.
    std::shared_ptr<PixelBuffer> frame(size_t index, uint32_t width, uint32_t height) const;

private:
    struct Frame {
        uint32_t width;
        uint32_t height;
        std::vector<uint8_t> luma;
        // Cb, Cr pairs, (width + 1) / 2 of them in each of (height + 1) / 2 rows.
        std::vector<uint8_t> chroma;
    };

    static std::optional<Frame> readPicture(const std::string& path);

    explicit FrameSource(std::vector<Frame> frames) : frames_(std::move(frames)) {}

    std::vector<Frame> frames_;
};

} // namespace korvane::platform
