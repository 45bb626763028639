#pragma once

#include "base/KbImageType.h"
#include "base/KbRectangle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Frees an image's buffer with the delete[] of the type it was allocated as.
struct KbImageBufferDeleter {
    void (*free)(void*) = nullptr;
    void operator()(void* p) const { free(p); }
};

// A rectangle of pixels of one kind. Sample c of pixel (x, y) of the
// interleaved kinds lies at element c + channels * (x + y * stride) of data;
// the multi-plane kinds address their samples through planes, and keep data
// and stride on the luminance so that gray readers can use them directly when
// isGray() holds.
//
// An image either owns its buffer (freed once, when the image dies or is
// assigned over) or wraps a caller's buffer, which it never frees. Pixel
// operations check no coordinates: callers stay inside the image.
class KbIImage {
public:
    virtual ~KbIImage() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    int bytesPerChannel() const { return bytesPerChannel_; }
    // Pixels, not bytes, from one row to the next.
    int stride() const { return stride_; }
    // Pixels, not bytes, from data to pixel (x, y); in the pointer's width, as
    // the rows of a large frame lie further apart than an int counts.
    ptrdiff_t pixelOffset(int x, int y) const { return x + static_cast<ptrdiff_t>(y) * stride_; }
    KbImageType type() const { return type_; }
    unsigned char* data() { return data_; }
    const unsigned char* data() const { return data_; }
    bool ownsData() const { return owned_ != nullptr; }
    int64_t byteSize() const { return byteSize_; }

    virtual uint8_t getPixel(int x, int y) const = 0;
    virtual void setPixel(int x, int y, uint8_t value) = 0;
    virtual void getRGB(int x, int y, int& r, int& g, int& b, int& a) const = 0;
    virtual void setRGB(int x, int y, int r, int g, int b, int a) = 0;

    // Writes the image's rows (width samples each, without the row padding)
    // to a new or truncated file; false when there is no data or the file
    // cannot be written.
    virtual bool saveRaw(const std::string& path) const;

    // True when pixel (x, y) is the byte data[(x + y * stride) * channels].
    virtual bool isGray() const { return false; }

    // Compares the first byte of every pixel, each image with its own stride;
    // images of different geometry are unequal.
    bool operator==(const KbIImage& other) const;

    // Zeroes every row's pixels, leaving the row padding alone.
    void clear();

    KbRectangle<int> rect() const { return {0, 0, width_, height_}; }

protected:
    KbIImage() = default;
    KbIImage(int width, int height, int channels, int bytesPerChannel);

    // Copies share a wrapped buffer and deep-copy an owned one. Assignment
    // lives in the kinds, so that an image never takes another kind's pixels.
    KbIImage(const KbIImage& other);
    KbIImage(KbIImage&& other) noexcept;
    KbIImage& operator=(const KbIImage& other);
    KbIImage& operator=(KbIImage&& other) noexcept;

    // Takes over a buffer allocated with new T[].
    template <typename T>
    void adopt(T* data) {
        owned_ = Owned(data, KbImageBufferDeleter{[](void* p) { delete[] static_cast<T*>(p); }});
        data_ = reinterpret_cast<unsigned char*>(data);
    }
    void wrap(void* data) {
        owned_.reset();
        data_ = static_cast<unsigned char*>(data);
    }

    void copyFrom(const KbIImage& other);
    // Everything but the pixels: size, layout and kind.
    void copyShape(const KbIImage& other);
    bool writeRows(const std::string& path) const;
    static bool writeBytes(const std::string& path, const unsigned char* bytes, int64_t size);

    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
    int bytesPerChannel_ = 1;
    int stride_ = 0;
    KbImageType type_ = KbImageType::None;
    unsigned char* data_ = nullptr;
    int64_t byteSize_ = 0;

private:
    using Owned = std::unique_ptr<void, KbImageBufferDeleter>;

    Owned owned_;
};
