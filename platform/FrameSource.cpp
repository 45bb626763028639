/*
 * Loads pictures into memory as a luma plane and a plane of interleaved chroma pairs, and copies
 * them into bi-planar pixel buffers of a requested size. The factories read a folder, one picture
 * or a raw file completely before a FrameSource is made; on failure they return null and fill in
 * the error if the caller passed one. PNG and PGM pictures are grey and get neutral chroma, while
 * raw files bring their own. frame() centres the chosen picture without scaling, cuts what does
 * not fit, and starts again from the first picture when the index runs past the last.
 */
#include "platform/FrameSource.h"

#include "base/KbFileSystem.h"
#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>

namespace korvane::platform {

namespace {

constexpr const char* errorDomain = "korvane.platform.frames";

bool fail(PlatformError* error, long code, std::string message) {
    if (error)
        *error = {errorDomain, code, std::move(message)};
    return false;
}

// Compares from the back and lowers only the text, so the ending must be given in lower case:
// "A.PNG" matches ".png". The cast is needed because tolower is undefined for negative values
// other than EOF.
bool endsWith(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size())
        return false;
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool isPicture(const std::string& name) {
    return endsWith(name, ".png") || endsWith(name, ".pgm");
}

// Each block of two by two pixels shares one pair of chroma bytes. An odd last column still gets a
// pair: a width of 5 gives 3 pairs, 6 bytes.
size_t chromaRowBytes(uint32_t width) {
    return size_t{(width + 1) / 2} * 2;
}

// Rounded up like the columns, so a height of 5 has 3 chroma rows.
size_t chromaRows(uint32_t height) {
    return (height + 1) / 2;
}

// Skips white space and '#' comments between the fields of a PGM header.
void skipSeparators(std::istream& in) {
    // Peeking leaves the first character of the next field in the stream for the caller to read.
    for (int c = in.peek(); c != EOF; c = in.peek()) {
        if (c == '#')
            in.ignore(1 << 20, '\n');
        else if (std::isspace(c))
            in.get();
        else
            return;
    }
}

std::optional<unsigned long> headerNumber(std::istream& in) {
    skipSeparators(in);
    unsigned long value = 0;
    if (!(in >> value))
        return std::nullopt;
    return value;
}

struct Gray {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Reads the binary form of PGM only, with one byte per sample; a maximum above 255 would mean two
// bytes and is refused.
std::optional<Gray> readPgm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '5')
        return std::nullopt;
    const auto width = headerNumber(in);
    const auto height = headerNumber(in);
    const auto maximum = headerNumber(in);
    // The product is taken in floating point so that huge header values cannot wrap round to a
    // small one, and it is checked before memory is set aside for the pixels.
    if (!width || !height || !maximum || *width == 0 || *height == 0 || *maximum == 0 || *maximum > 255 ||
        static_cast<long double>(*width) * *height > kMaximumPngPixels)
        return std::nullopt;
    // Exactly one white-space byte ends the header.
    if (!std::isspace(in.get()))
        return std::nullopt;
    Gray gray{static_cast<uint32_t>(*width), static_cast<uint32_t>(*height), {}};
    gray.pixels.resize(size_t{gray.width} * gray.height);
    if (!in.read(reinterpret_cast<char*>(gray.pixels.data()), static_cast<std::streamsize>(gray.pixels.size())))
        return std::nullopt;
    // Stretches the samples to the full range, rounding to nearest: with a maximum of 100, 50
    // becomes (12750 + 50) / 100 = 128. A sample above the maximum, such as 120, would give 306
    // and is held at 255.
    if (*maximum != 255)
        for (uint8_t& pixel : gray.pixels)
            pixel = static_cast<uint8_t>(std::min<unsigned long>(255, (pixel * 255UL + *maximum / 2) / *maximum));
    return gray;
}

std::optional<Gray> readPng(const std::string& path) {
    const auto image = kbReadGrayPng(path);
    if (!image)
        return std::nullopt;
    Gray gray{static_cast<uint32_t>(image->width()), static_cast<uint32_t>(image->height()), {}};
    // The pixels are stored row after row without padding, as frame() expects when it multiplies
    // by the width.
    gray.pixels.reserve(size_t{gray.width} * gray.height);
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            gray.pixels.push_back(image->getPixel(x, y));
    return gray;
}

} // namespace

std::shared_ptr<FrameSource> FrameSource::fromFolder(const std::string& folder, PlatformError* error) {
    std::vector<std::string> names;
    if (!kbListDirectory(folder, names)) {
        fail(error, 1, "The folder " + folder + " cannot be read.");
        return nullptr;
    }
    // Sorting makes the order of frames independent of the file system. Names compare character by
    // character, so "10.png" comes before "9.png".
    std::sort(names.begin(), names.end());
    std::vector<Frame> frames;
    for (const std::string& name : names) {
        if (!isPicture(name))
            continue;
        const std::string path = kbJoinPath(folder, name);
        auto frame = readPicture(path);
        // One unreadable picture fails the whole folder, whereas files with other endings are
        // skipped.
        if (!frame) {
            fail(error, 2, "The picture " + path + " cannot be read.");
            return nullptr;
        }
        frames.push_back(std::move(*frame));
    }
    if (frames.empty()) {
        fail(error, 3, "The folder " + folder + " holds no PNG or PGM pictures.");
        return nullptr;
    }
    return std::shared_ptr<FrameSource>(new FrameSource(std::move(frames)));
}

std::shared_ptr<FrameSource> FrameSource::fromPicture(const std::string& path, PlatformError* error) {
    // A name with neither ending is refused without opening the file.
    auto frame = isPicture(path) ? readPicture(path) : std::nullopt;
    if (!frame) {
        fail(error, 2, "The picture " + path + " cannot be read.");
        return nullptr;
    }
    std::vector<Frame> frames;
    frames.push_back(std::move(*frame));
    return std::shared_ptr<FrameSource>(new FrameSource(std::move(frames)));
}

// Anything not ending in ".png" is read as PGM, so callers check isPicture() first.
std::optional<FrameSource::Frame> FrameSource::readPicture(const std::string& path) {
    auto gray = endsWith(path, ".png") ? readPng(path) : readPgm(path);
    if (!gray)
        return std::nullopt;
    // 128 is the neutral value of both chroma components, so the picture shows as pure grey.
    std::vector<uint8_t> chroma(chromaRowBytes(gray->width) * chromaRows(gray->height), 128);
    return Frame{gray->width, gray->height, std::move(gray->pixels), std::move(chroma)};
}

// The file has no header: each frame is its luma followed directly by its chroma, and frames lie
// back to back. At 4 by 2 a frame takes 8 + 4 = 12 bytes, so a file of 36 bytes holds three.
std::shared_ptr<FrameSource> FrameSource::fromRawNv12(const std::string& path, uint32_t width, uint32_t height,
                                                      PlatformError* error) {
    const size_t lumaSize = size_t{width} * height;
    const size_t chromaSize = chromaRowBytes(width) * chromaRows(height);
    if (width == 0 || height == 0 || lumaSize > size_t(kMaximumPngPixels)) {
        fail(error, 4, "A raw frame needs a size of at least one pixel and at most the largest picture.");
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frameSize = lumaSize + chromaSize;
    // The iterators read from the stream's buffer and leave its state alone, so this tells whether
    // the file could be opened.
    if (!in.good() && !in.eof()) {
        fail(error, 1, "The file " + path + " cannot be read.");
        return nullptr;
    }
    if (bytes.empty() || bytes.size() % frameSize != 0) {
        fail(error, 5, "The file " + path + " does not hold whole frames of that size.");
        return nullptr;
    }
    std::vector<Frame> frames;
    for (size_t start = 0; start < bytes.size(); start += frameSize) {
        const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(start);
        frames.push_back({width, height, {at, at + static_cast<std::ptrdiff_t>(lumaSize)},
                          {at + static_cast<std::ptrdiff_t>(lumaSize), at + static_cast<std::ptrdiff_t>(frameSize)}});
    }
    return std::shared_ptr<FrameSource>(new FrameSource(std::move(frames)));
}

std::shared_ptr<PixelBuffer> FrameSource::frame(size_t index, uint32_t width, uint32_t height) const {
    auto buffer = PixelBuffer::createBiPlanar(width, height);
    if (!buffer || frames_.empty())
        return buffer;
    // The index wraps round: with three frames, index 4 gives the second one.
    const Frame& source = frames_[index % frames_.size()];
    uint8_t* luma = buffer->planeAddress(0);
    uint8_t* chroma = buffer->planeAddress(1);
    const size_t lumaStride = buffer->planeBytesPerRow(0);
    const size_t chromaStride = buffer->planeBytesPerRow(1);
    // Parts of the frame outside the picture keep this neutral chroma, so they carry no tint.
    std::fill(chroma, chroma + chromaStride * buffer->planeHeight(1), uint8_t{128});

    // Offsets of the picture in the frame, kept even so chroma pairs stay aligned;
    // negative where the picture is cut.
    const long long left = (static_cast<long long>(width) - source.width) / 4 * 2;
    // A picture 480 high in a frame of 720 starts at 240 / 4 * 2 = 120; one of 720 in a frame of
    // 480 starts at -120, so its rows 120 to 599 show. A difference of 6 gives 2, not 3. The cast
    // comes before the subtraction because an unsigned result would wrap.
    const long long top = (static_cast<long long>(height) - source.height) / 4 * 2;
    for (uint32_t y = 0; y < height; ++y) {
        const long long sy = static_cast<long long>(y) - top;
        if (sy < 0 || sy >= source.height)
            continue;
        for (uint32_t x = 0; x < width; ++x) {
            const long long sx = static_cast<long long>(x) - left;
            if (sx >= 0 && sx < source.width)
                luma[y * lumaStride + x] = source.luma[static_cast<size_t>(sy) * source.width + sx];
        }
    }
    const size_t sourceChromaStride = chromaRowBytes(source.width);
    for (size_t y = 0; y < buffer->planeHeight(1); ++y) {
        // The offset is even, so half of it is a whole number of chroma rows.
        const long long sy = static_cast<long long>(y) - top / 2;
        if (sy < 0 || sy >= static_cast<long long>(chromaRows(source.height)))
            continue;
        for (size_t x = 0; x < chromaRowBytes(width); ++x) {
            // The offset in pixels is also the offset in chroma bytes, as two pixels across share
            // two bytes. Being even, it never swaps the two components of a pair.
            const long long sx = static_cast<long long>(x) - left;
            if (sx >= 0 && sx < static_cast<long long>(sourceChromaStride))
                chroma[y * chromaStride + x] = source.chroma[static_cast<size_t>(sy) * sourceChromaStride + sx];
        }
    }
    return buffer;
}

} // namespace korvane::platform
