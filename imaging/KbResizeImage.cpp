/*
 * Resamples by first working out, for each destination column and row, which source sample or pair
 * of samples it takes, then filling the destination from these two tables. run() settles the empty
 * cases, then sends colour, YUV and Gray8U sources with a Gray8U destination to nearestToGray() in
 * mode 0 and bilinearToGray() in mode 2. The remaining pairs go to general(), which works channel
 * by channel. Columns and rows are independent, so the position arithmetic is done once per column
 * and row, not per pixel.
 */
#include "imaging/KbResizeImage.h"

#include "base/KbPixelMath.h"
#include "imaging/KbChannelView.h"
#include "base/KbGrayPixels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A type not listed here goes to general(), which demands equal channel counts and sample sizes;
// Gray8U is added by run() itself.
bool isColourOrYuv(KbImageType type) {
    switch (type) {
    case KbImageType::RGB8U:
    case KbImageType::RGBA8U:
    case KbImageType::YCbCr420BiPlanar:
    case KbImageType::YCrCb420BiPlanar:
    case KbImageType::Yuyv422:
    case KbImageType::Uyvy422:
        return true;
    default:
        return false;
    }
}

// The ratio is formed before the multiplication: 640 to 160 gives exactly 4 per index, while 10 to
// 3 gives a rounded ratio whose multiples may fall just beside a whole number. The destination
// size must not be 0.
float sourcePosition(int sourceSize, int destinationSize, int index) {
    return (static_cast<float>(sourceSize) / static_cast<float>(destinationSize)) * static_cast<float>(index);
}

// The source index of every destination index in a nearest mode.
std::vector<int> nearestIndices(int sourceSize, int destinationSize, int mode) {
    std::vector<int> indices(static_cast<size_t>(destinationSize));
    for (int j = 0; j < destinationSize; ++j) {
        const float position = sourcePosition(sourceSize, destinationSize, j);
        const float chosen = mode == KbResizeImage::NearestRounded ? std::round(position) : std::floor(position);
        // The limit matters when enlarging: from 4 to 8 samples, index 7 has position 3.5, which
        // rounds to 4, one past the last sample, and is brought back to 3.
        indices[size_t(j)] = std::min(kbTruncateToInt(chosen), sourceSize - 1);
    }
    return indices;
}

// The two source samples around one destination index: the one at or before
// the position and its neighbour after it, or before it at the last sample,
// where sign turns the weights round.
struct BilinearTap {
    int first;
    int second;
    float position;
    float sign;
};

std::vector<BilinearTap> bilinearTaps(int sourceSize, int destinationSize) {
    std::vector<BilinearTap> taps(static_cast<size_t>(destinationSize));
    for (int j = 0; j < destinationSize; ++j) {
        const float position = sourcePosition(sourceSize, destinationSize, j);
        const int first = std::min(kbTruncateToInt(std::floor(position)), sourceSize - 1);
        // From 4 to 8 samples, index 3 gives position 1.5 between samples 1 and 2. Index 7 gives
        // first 3, second 2, position 3 and sign -1, so the weights are -1 and 0, and the division
        // by sign in interpolate() leaves sample 3 unchanged. A single sample gets second -1, with
        // weight 0.
        const bool forward = first + 1 < sourceSize;
        taps[size_t(j)] = {first, forward ? first + 1 : first - 1,
                           std::min(position, static_cast<float>(sourceSize - 1)), forward ? 1.0f : -1.0f};
    }
    return taps;
}

// The interpolated value rounded and clamped to 0..255. A neighbour outside
// the source (one sample wide or high) has weight 0 and is not read.
template <typename Sample>
int interpolate(const BilinearTap& tx, const BilinearTap& ty, int width, int height, const Sample& sample) {
    const auto at = [&](int x, int y) {
        return x >= 0 && x < width && y >= 0 && y < height ? static_cast<float>(sample(x, y)) : 0.0f;
    };
    // Along each axis the weights second - position and position - first add up to second - first,
    // which is sign, so the division makes the four products sum to 1. Halfway between samples 10,
    // 20, 30 and 40 each weighs 0.25 and the value is 25.
    const float value = (at(tx.first, ty.first) * (tx.second - tx.position) * (ty.second - ty.position) +
                         at(tx.second, ty.first) * (tx.position - tx.first) * (ty.second - ty.position) +
                         at(tx.first, ty.second) * (tx.second - tx.position) * (ty.position - ty.first) +
                         at(tx.second, ty.second) * (tx.position - tx.first) * (ty.position - ty.first)) /
                        (tx.sign * ty.sign);
    return kbClampToByte(kbRoundToInt(value));
}

// Whether every destination index takes the source index four times its own, as a
// quarter-size copy of a frame does.
bool takesEveryFourth(const std::vector<int>& indices) {
    // A true result also means that 4 * j stays inside the source row, because nearestIndices()
    // has limited the indices to it; copyEveryFourth() relies on that.
    for (size_t j = 0; j < indices.size(); ++j)
        if (indices[j] != 4 * static_cast<int>(j))
            return false;
    return true;
}

// out[j] = in[4 * j] for j < width, where the row in holds inWidth bytes.
void copyEveryFourth(const unsigned char* in, int inWidth, unsigned char* out, int width) {
    int j = 0;
#if defined(__SSE2__)
    // Sixteen at a time: the low byte of each 32-bit lane, packed twice.
    const __m128i lowByte = _mm_set1_epi32(0xff);
    const auto lows = [&](int at) {
        return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at)), lowByte);
    };
    // The four loads read the 64 bytes from 4 * j on, so the second condition keeps them inside
    // the row. For a width of 20 from 80 bytes, one round does 16 pixels and the plain loop below
    // does the last 4.
    for (; j + 16 <= width && 4 * j + 64 <= inWidth; j += 16) {
        // The masked lanes hold 0..255, so neither saturating pack alters a value, and the
        // argument order keeps the pixels in sequence.
        const __m128i first = _mm_packs_epi32(lows(4 * j), lows(4 * j + 16));
        const __m128i second = _mm_packs_epi32(lows(4 * j + 32), lows(4 * j + 48));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(first, second));
    }
#endif
    for (; j < width; ++j)
        out[j] = in[4 * j];
}

template <typename T>
void nearestChannels(const KbIImage& source, KbIImage& destination, int mode) {
    const std::vector<int> columns = nearestIndices(source.width(), destination.width(), mode);
    const std::vector<int> rows = nearestIndices(source.height(), destination.height(), mode);
    for (int channel = 0; channel < destination.channels(); ++channel) {
        const KbChannelView<const T> in(source, channel);
        const KbChannelView<T> out(destination, channel);
        for (int i = 0; i < destination.height(); ++i)
            for (int j = 0; j < destination.width(); ++j)
                out(j, i) = in(columns[size_t(j)], rows[size_t(i)]);
    }
}

template <typename T>
void bilinearChannels(const KbIImage& source, KbIImage& destination) {
    const std::vector<BilinearTap> columns = bilinearTaps(source.width(), destination.width());
    const std::vector<BilinearTap> rows = bilinearTaps(source.height(), destination.height());
    for (int channel = 0; channel < destination.channels(); ++channel) {
        const KbChannelView<const T> in(source, channel);
        const KbChannelView<T> out(destination, channel);
        // interpolate() returns 0..255, which fits either sample type; float samples therefore
        // come out as whole numbers.
        for (int i = 0; i < destination.height(); ++i)
            for (int j = 0; j < destination.width(); ++j)
                out(j, i) = static_cast<T>(
                    interpolate(columns[size_t(j)], rows[size_t(i)], source.width(), source.height(), in));
    }
}

}  // namespace

// Judges by types, mode and sample size only; run() does not call it and makes its own checks,
// including those of dimensions and pixel data.
bool KbResizeImage::hasValidInput() const {
    if (source_ == nullptr || destination_ == nullptr)
        return false;
    const KbImageType sourceType = source_->type();
    const KbImageType destinationType = destination_->type();
    const bool grayable = source_->isGray() || sourceType == KbImageType::RGB8U ||
                          sourceType == KbImageType::RGBA8U || sourceType == KbImageType::Yuyv422;
    if (grayable && destinationType == KbImageType::Gray8U && (mode_ == NearestRounded || mode_ == Bilinear))
        return true;
    return sourceType == destinationType &&
           (source_->bytesPerChannel() == 1 || source_->bytesPerChannel() == 4);
}

bool KbResizeImage::run() {
    if (source_ == nullptr || destination_ == nullptr || mode_ < NearestRounded || mode_ > Bilinear)
        return false;
    // Tested before the source, so an empty destination succeeds even when the source is empty
    // too.
    if (destination_->width() <= 0 || destination_->height() <= 0)
        return true;
    if (source_->width() <= 0 || source_->height() <= 0)
        return false;
    const KbImageType sourceType = source_->type();
    const KbImageType destinationType = destination_->type();
    // Gray sources take the same road: row pointers cost less than a channel view per sample.
    const bool grayable = isColourOrYuv(sourceType) || sourceType == KbImageType::Gray8U;
    // The floored mode has no gray path: it goes to general(), which refuses a source whose
    // channel count differs from the destination's.
    if (grayable && destinationType == KbImageType::Gray8U && mode_ != NearestFloored)
        return mode_ == NearestRounded ? nearestToGray() : bilinearToGray();
    return general();
}

bool KbResizeImage::nearestToGray() {
    if (!kbIsPlainGray(*destination_))
        return false;
    const std::vector<int> columns = nearestIndices(source_->width(), destination_->width(), mode_);
    const std::vector<int> rows = nearestIndices(source_->height(), destination_->height(), mode_);
    if (kbIsPlainGray(*source_)) {
        // Only the columns need the pattern, since the row pointer is looked up whatever the
        // vertical ratio is. The answer holds for every row, so it is found once.
        const bool everyFourth = takesEveryFourth(columns);
        for (int i = 0; i < destination_->height(); ++i) {
            const unsigned char* in = kbGrayRow(*source_, rows[size_t(i)]);
            unsigned char* out = kbGrayRow(*destination_, i);
            if (everyFourth) {
                copyEveryFourth(in, source_->width(), out, destination_->width());
                continue;
            }
            for (int j = 0; j < destination_->width(); ++j)
                out[j] = in[columns[size_t(j)]];
        }
        return true;
    }
    const KbGrayPixels in(*source_);
    for (int i = 0; i < destination_->height(); ++i) {
        unsigned char* out = kbGrayRow(*destination_, i);
        for (int j = 0; j < destination_->width(); ++j)
            out[j] = in(columns[size_t(j)], rows[size_t(i)]);
    }
    return true;
}

bool KbResizeImage::bilinearToGray() {
    if (!kbIsPlainGray(*destination_))
        return false;
    const std::vector<BilinearTap> columns = bilinearTaps(source_->width(), destination_->width());
    const std::vector<BilinearTap> rows = bilinearTaps(source_->height(), destination_->height());
    // Intensities are taken at the source samples and then interpolated, instead of interpolating
    // the colours first.
    const KbGrayPixels in(*source_);
    for (int i = 0; i < destination_->height(); ++i) {
        unsigned char* out = kbGrayRow(*destination_, i);
        for (int j = 0; j < destination_->width(); ++j)
            out[j] = static_cast<unsigned char>(
                interpolate(columns[size_t(j)], rows[size_t(i)], source_->width(), source_->height(), in));
    }
    return true;
}

// Samples are addressed in the pixel data directly, so both images must be
// interleaved with the same channels and sample size.
bool KbResizeImage::general() {
    const bool interleaved = !kbIsMultiPlaneType(source_->type()) && !kbIsMultiPlaneType(destination_->type());
    const int sampleSize = source_->bytesPerChannel();
    if (!interleaved || source_->data() == nullptr || destination_->data() == nullptr ||
        source_->channels() != destination_->channels() || sampleSize != destination_->bytesPerChannel())
        return false;
    if (sampleSize == 1) {
        if (mode_ == Bilinear)
            bilinearChannels<unsigned char>(*source_, *destination_);
        else
            nearestChannels<unsigned char>(*source_, *destination_, mode_);
        return true;
    }
    // Four-byte samples are read as float. Sizes other than 1 and 4 are refused below, with
    // nothing written.
    if (sampleSize == 4) {
        if (mode_ == Bilinear)
            bilinearChannels<float>(*source_, *destination_);
        else
            nearestChannels<float>(*source_, *destination_, mode_);
        return true;
    }
    return false;
}
