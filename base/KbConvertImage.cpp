/*
 * Converts pixels between image kinds by choosing one small loop for each supported pair of source
 * and destination kind. run() settles the trivial and refused cases first, then switches on a
 * number built from both kinds. The helpers either copy whole rows, address raw samples through
 * sampleAt(), or read through getRGB() and KbGrayPixels where the source layout is not simply
 * interleaved or a grey value is needed. They check nothing themselves and rely on run() having
 * compared the sizes. extractGrayRegion() stands apart from this and works on a part of an image.
 */
#include "base/KbConvertImage.h"

#include "base/KbPixelMath.h"
#include "base/KbGrayPixels.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using T = KbImageType;

// Folds a pair of kinds into one integer, so that source 3 and destination 1 give 1003. It must be
// constexpr to serve in case labels, and pairs stay distinct only while kind values lie between 0
// and 999.
constexpr int key(T source, T destination) { return int(source) + 1000 * int(destination); }

// The cast comes before the addition, so the offset counts samples, not bytes. With 3 channels and
// a pixel offset of 10 it moves 30 samples, which is 120 bytes for float. Sample must therefore
// match the image's real channel type.
template <typename Sample>
const Sample* sampleAt(const KbIImage& image, int x, int y) {
    return reinterpret_cast<const Sample*>(image.data()) + image.channels() * image.pixelOffset(x, y);
}

template <typename Sample>
Sample* sampleAt(KbIImage& image, int x, int y) {
    return reinterpret_cast<Sample*>(image.data()) + image.channels() * image.pixelOffset(x, y);
}

// Bounds come from the source alone; the destination has to be at least as large.
template <typename Function>
void forEachPixel(const KbIImage& source, Function function) {
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            function(x, y);
}

float toUnit(int byte) { return std::min(1.0f, byte / 255.0f); }

void copyRows(const KbIImage& source, KbIImage& destination) {
    // The source's pixel size also steps through the destination, so both need the same bytes per
    // pixel. Strides count pixels: with 3 bytes per pixel and a stride of 8, row 2 starts at byte
    // 48. Only width pixels are copied, leaving the padding at the row ends alone.
    const size_t pixelBytes = size_t(source.channels()) * source.bytesPerChannel();
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(destination.data() + y * pixelBytes * destination.stride(),
                    source.data() + y * pixelBytes * source.stride(), source.width() * pixelBytes);
}

void copyGray(const KbIImage& source, KbIImage& destination) {
    const KbGrayPixels in(source);
    forEachPixel(source, [&](int x, int y) { *sampleAt<uint8_t>(destination, x, y) = in(x, y); });
}

void copyRgba(const KbIImage& source, KbIImage& destination) {
    forEachPixel(source, [&](int x, int y) {
        int r, g, b, a;
        source.getRGB(x, y, r, g, b, a);
        destination.setRGB(x, y, r, g, b, a);
    });
}

// Floats inside 0..1 scale by 255; any sample outside stretches the whole
// range found onto 0..255 instead.
void floatToGray(const KbIImage& source, KbIImage& destination) {
    // lowest() is needed because min() is the smallest positive float and would miss negative
    // maxima.
    float minimum = std::numeric_limits<float>::max();
    float maximum = std::numeric_limits<float>::lowest();
    forEachPixel(source, [&](int x, int y) {
        const float value = *sampleAt<float>(source, x, y);
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    });
    // The choice holds for the whole image, so it needs a full pass before anything is written.
    // For samples from -1 to 3, the value 1 becomes (1 + 1) / 4 * 255 = 127.5 before the
    // conversion to a byte.
    const bool stretch = minimum < 0.0f || maximum > 1.0f;
    forEachPixel(source, [&](int x, int y) {
        const float value = *sampleAt<float>(source, x, y);
        const float scaled = stretch ? (value - minimum) / (maximum - minimum) * 255.0f : value * 255.0f;
        *sampleAt<uint8_t>(destination, x, y) = kbClampToByte(kbTruncateToInt(scaled));
    });
}

void bytesToUnitFloats(const KbIImage& source, KbIImage& destination) {
    // The channel count is taken from the source, which lets one loop serve both grey and RGB; the
    // destination must have as many channels.
    const int channels = source.channels();
    forEachPixel(source, [&](int x, int y) {
        const uint8_t* in = sampleAt<uint8_t>(source, x, y);
        float* out = sampleAt<float>(destination, x, y);
        for (int c = 0; c < channels; ++c)
            out[c] = toUnit(in[c]);
    });
}

void rgbToGrayFloat(const KbIImage& source, KbIImage& destination) {
    forEachPixel(source, [&](int x, int y) {
        int r, g, b, a;
        source.getRGB(x, y, r, g, b, a);
        // The weights add up to 0.9999, so white gives slightly less than 1, and pure red gives
        // 0.2989.
        const float luminance = ((0.2989f * r + 0.587f * g) + 0.114f * b) / 255.0f;
        *sampleAt<float>(destination, x, y) = std::clamp(luminance, 0.0f, 1.0f);
    });
}

// Alpha is read but dropped, since the destination has three channels.
void rgbToRgbFloat(const KbIImage& source, KbIImage& destination) {
    forEachPixel(source, [&](int x, int y) {
        int r, g, b, a;
        source.getRGB(x, y, r, g, b, a);
        float* out = sampleAt<float>(destination, x, y);
        out[0] = std::clamp(r / 255.0f, 0.0f, 1.0f);
        out[1] = std::clamp(g / 255.0f, 0.0f, 1.0f);
        out[2] = std::clamp(b / 255.0f, 0.0f, 1.0f);
    });
}

void rgbViaPixels(const KbIImage& source, KbIImage& destination) {
    forEachPixel(source, [&](int x, int y) {
        int r, g, b, a;
        source.getRGB(x, y, r, g, b, a);
        uint8_t* out = sampleAt<uint8_t>(destination, x, y);
        out[0] = uint8_t(r);
        out[1] = uint8_t(g);
        out[2] = uint8_t(b);
    });
}

// Writes the bytes selected from each source pixel; a negative index writes 255.
template <size_t N>
void shuffleBytes(const KbIImage& source, KbIImage& destination, const int (&order)[N]) {
    forEachPixel(source, [&](int x, int y) {
        const uint8_t* in = sampleAt<uint8_t>(source, x, y);
        uint8_t* out = sampleAt<uint8_t>(destination, x, y);
        // With the order {-1, 0, 1, 2} the source bytes 10, 20, 30 become 255, 10, 20, 30, an
        // opaque ARGB pixel.
        for (size_t i = 0; i < N; ++i)
            out[i] = order[i] < 0 ? 255 : in[order[i]];
    });
}

void floatRgbToBytes(const KbIImage& source, KbIImage& destination) {
    forEachPixel(source, [&](int x, int y) {
        const float* in = sampleAt<float>(source, x, y);
        uint8_t* out = sampleAt<uint8_t>(destination, x, y);
        // Unlike floatToGray(), values outside 0..1 are not stretched but clamped: 1.2 scales to
        // 306 and is stored as 255.
        for (int c = 0; c < 3; ++c)
            out[c] = kbClampToByte(kbTruncateToInt(in[c] * 255.0f));
    });
}

void floatToSignedGray(const KbIImage& source, KbIImage& destination) {
    forEachPixel(source, [&](int x, int y) {
        // Values are taken as they are, without scaling by 255, so 200.0 ends as 127 and -300.0 as
        // -128.
        const int value = kbRoundToInt(*sampleAt<float>(source, x, y));
        *sampleAt<int8_t>(destination, x, y) = static_cast<int8_t>(std::clamp(value, -128, 127));
    });
}

bool copySameKind(const KbIImage& source, KbIImage& destination) {
    const T type = source.type();
    // This range test depends on the order of the enumerators in KbImageType. Kinds outside it are
    // refused even though source and destination agree.
    if (type < T::Gray8U || type > T::RGBA8U)
        return false;
    copyRows(source, destination);
    return true;
}

}  // namespace

bool KbConvertImage::hasValidInput() const {
    return source_->width() == destination_->width() && source_->height() == destination_->height();
}

bool KbConvertImage::run() {
    // An image converted to itself is already done, and this succeeds for any kind, even one
    // copySameKind() would refuse.
    if (source_ == destination_)
        return true;
    if (!hasValidInput())
        return false;
    const KbIImage& source = *source_;
    KbIImage& destination = *destination_;
    // Equal kinds must be handled before the switch, which has no case for them and would return
    // false.
    if (source.type() == destination.type())
        return copySameKind(source, destination);

    switch (key(source.type(), destination.type())) {
    case key(T::Gray32F, T::Gray8U):
        floatToGray(source, destination);
        break;
    case key(T::RGB8U, T::Gray8U):
    case key(T::RGBA8U, T::Gray8U):
    case key(T::Yuv420Planar, T::Gray8U):
    case key(T::Yuyv422, T::Gray8U):
    case key(T::Uyvy422, T::Gray8U):
    case key(T::ARGB8U, T::Gray8U):
    case key(T::Gray8S, T::Gray8U):
    case key(T::PlaneList, T::Gray8U):
        copyGray(source, destination);
        break;
    case key(T::YCbCr420BiPlanar, T::Gray8U):
    case key(T::YCrCb420BiPlanar, T::Gray8U):
        // In these layouts the luma plane comes first, at full resolution, and already is the grey
        // image, so the chroma is never read.
        copyRows(source, destination);
        break;
    case key(T::Gray8U, T::Gray32F):
    case key(T::RGB8U, T::RGB32F):
        bytesToUnitFloats(source, destination);
        break;
    case key(T::RGB8U, T::Gray32F):
    case key(T::RGBA8U, T::Gray32F):
    case key(T::YCbCr420BiPlanar, T::Gray32F):
    case key(T::YCrCb420BiPlanar, T::Gray32F):
        rgbToGrayFloat(source, destination);
        break;
    case key(T::Gray8U, T::RGB8U):
        shuffleBytes(source, destination, {0, 0, 0});
        break;
    case key(T::RGB32F, T::RGB8U):
        floatRgbToBytes(source, destination);
        break;
    case key(T::RGBA8U, T::RGB8U):
        shuffleBytes(source, destination, {0, 1, 2});
        break;
    case key(T::YCbCr420BiPlanar, T::RGB8U):
    case key(T::YCrCb420BiPlanar, T::RGB8U):
    case key(T::Yuv420Planar, T::RGB8U):
    case key(T::Yuyv422, T::RGB8U):
    case key(T::Uyvy422, T::RGB8U):
    case key(T::PlaneList, T::RGB8U):
        rgbViaPixels(source, destination);
        break;
    case key(T::ARGB8U, T::RGB8U):
        shuffleBytes(source, destination, {1, 2, 3});
        break;
    case key(T::Gray8U, T::RGB32F):
    case key(T::RGBA8U, T::RGB32F):
        rgbToRgbFloat(source, destination);
        break;
    case key(T::RGB8U, T::RGBA8U):
        shuffleBytes(source, destination, {0, 1, 2, -1});
        break;
    case key(T::ARGB8U, T::RGBA8U):
        // Going through getRGB() and setRGB() carries the source's alpha along, where the shuffles
        // to RGBA and ARGB above and below write 255.
        copyRgba(source, destination);
        break;
    case key(T::Gray8U, T::ARGB8U):
        shuffleBytes(source, destination, {-1, 0, 0, 0});
        break;
    case key(T::RGB8U, T::ARGB8U):
        shuffleBytes(source, destination, {-1, 0, 1, 2});
        break;
    case key(T::Gray32F, T::Gray8S):
        floatToSignedGray(source, destination);
        break;
    default:
        return false;
    }
    return true;
}

// The region's top left corner lands at pixel (0, 0) of the destination. Callers must keep the
// region inside the source, since neither path clips it.
void KbConvertImage::extractGrayRegion(const KbIImage& source, const KbRectangle<int>& region,
                                       KbIImage& destination) {
    // Between plain grey images a row is one copy.
    if (kbIsPlainGray(source) && kbIsPlainGray(destination)) {
        // A negative width would turn into a huge size_t, hence the max with 0; a negative height
        // simply skips the loop.
        for (int y = 0; y < region.height; ++y)
            std::memcpy(destination.data() + destination.pixelOffset(0, y),
                        source.data() + source.pixelOffset(region.x, region.y + y), size_t(std::max(region.width, 0)));
        return;
    }
    const KbGrayPixels in(source);
    for (int y = 0; y < region.height; ++y)
        for (int x = 0; x < region.width; ++x)
            *sampleAt<uint8_t>(destination, x, y) = in(region.x + x, region.y + y);
}
