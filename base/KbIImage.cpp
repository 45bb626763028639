/*
 * Implements what the image kinds share: buffer ownership, copying and moving, raw output,
 * comparison and clearing. Size and layout travel through copyShape, while the pixels are either
 * wrapped or adopted, and owned_ alone decides whether a buffer is freed. Operations on pixels
 * walk row by row, because the stride may exceed the width.
 */
#include "base/KbIImage.h"

#include <cstring>
#include <fstream>
#include <utility>

// The stride starts equal to the width, for tightly packed rows. Widening the first factor makes
// the whole product 64-bit.
KbIImage::KbIImage(int width, int height, int channels, int bytesPerChannel)
    : width_(width), height_(height), channels_(channels), bytesPerChannel_(bytesPerChannel),
      stride_(width),
      byteSize_(int64_t{width} * height * channels * bytesPerChannel) {}

KbIImage::KbIImage(const KbIImage& other) { copyFrom(other); }

// The source keeps its shape but loses its data pointer, so it no longer refers to a buffer that
// this image now owns.
KbIImage::KbIImage(KbIImage&& other) noexcept
    : width_(other.width_), height_(other.height_), channels_(other.channels_),
      bytesPerChannel_(other.bytesPerChannel_), stride_(other.stride_), type_(other.type_),
      data_(std::exchange(other.data_, nullptr)), byteSize_(other.byteSize_),
      owned_(std::move(other.owned_)) {}

KbIImage& KbIImage::operator=(const KbIImage& other) {
    if (this != &other)
        copyFrom(other);
    return *this;
}

void KbIImage::copyShape(const KbIImage& other) {
    width_ = other.width_;
    height_ = other.height_;
    channels_ = other.channels_;
    bytesPerChannel_ = other.bytesPerChannel_;
    stride_ = other.stride_;
    type_ = other.type_;
    byteSize_ = other.byteSize_;
}

void KbIImage::copyFrom(const KbIImage& other) {
    copyShape(other);
    // A wrapped buffer is shared, so the caller's buffer must outlive the copy as well.
    if (!other.ownsData() || other.data_ == nullptr) {
        wrap(other.data_);
        return;
    }
    // byteSize_ already holds the other image's size, because copyShape ran first.
    auto* copy = new unsigned char[static_cast<size_t>(byteSize_)];
    std::memcpy(copy, other.data_, static_cast<size_t>(byteSize_));
    adopt(copy);
}

KbIImage& KbIImage::operator=(KbIImage&& other) noexcept {
    if (this == &other)
        return *this;
    copyShape(other);
    // Taking over the other's ownership also frees the buffer this image owned before.
    owned_ = std::move(other.owned_);
    data_ = std::exchange(other.data_, nullptr);
    return *this;
}

bool KbIImage::saveRaw(const std::string& path) const { return writeRows(path); }

bool KbIImage::writeRows(const std::string& path) const {
    if (data_ == nullptr)
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    // The stride counts pixels, so offsets need the bytes per pixel: with 3 one-byte channels and
    // a stride of 640, row 2 starts at byte 2 * 640 * 3 = 3840.
    const int64_t pixelBytes = int64_t{channels_} * bytesPerChannel_;
    for (int y = 0; y < height_; ++y)
        file.write(reinterpret_cast<const char*>(data_ + y * int64_t{stride_} * pixelBytes),
                   static_cast<std::streamsize>(width_ * pixelBytes));
    return static_cast<bool>(file);
}

bool KbIImage::writeBytes(const std::string& path, const unsigned char* bytes, int64_t size) {
    if (bytes == nullptr)
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

bool KbIImage::operator==(const KbIImage& other) const {
    if (width_ != other.width_ || height_ != other.height_ || channels_ != other.channels_ ||
        bytesPerChannel_ != other.bytesPerChannel_)
        return false;
    if (width_ <= 0 || height_ <= 0)
        return true;
    // Two images without data are equal; one with and one without are not.
    if (data_ == nullptr || other.data_ == nullptr)
        return data_ == other.data_;
    const int64_t pixelBytes = int64_t{channels_} * bytesPerChannel_;
    for (int y = 0; y < height_; ++y) {
        const unsigned char* row = data_ + y * int64_t{stride_} * pixelBytes;
        const unsigned char* otherRow = other.data_ + y * int64_t{other.stride_} * pixelBytes;
        for (int x = 0; x < width_; ++x)
            if (row[x * pixelBytes] != otherRow[x * pixelBytes])
                return false;
    }
    return true;
}

void KbIImage::clear() {
    if (data_ == nullptr)
        return;
    const int64_t pixelBytes = int64_t{channels_} * bytesPerChannel_;
    for (int y = 0; y < height_; ++y)
        std::memset(data_ + y * int64_t{stride_} * pixelBytes, 0,
                    static_cast<size_t>(width_ * pixelBytes));
}
