/*
 * Subtracts input samples on either side of each output pixel and stores the vertical and
 * horizontal results in two images. The type of the outputs selects the sample type, the border
 * and the kernel, which run hands to fill; fill walks the output grid, maps each pixel and its
 * neighbours to input positions and writes the kernel's pair. Plain gray input with signed outputs
 * of the same size skips fill for a direct row loop. Every refusal comes before the first write,
 * so a false result leaves the outputs as they were.
 */
#include "imaging/KbComputeGradients.h"

#include "base/KbGrayPixels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

// Sample positions of the output's neighbours in the input.
struct Neighbours {
    int before;
    int at;
    int after;
};

// Positions truncate towards zero: shrinking 640 columns to 320 gives scale 2, so k = 5 samples 8,
// 10 and 12. For k = 0 the position before is negative; only the central kernels read it, and
// their border excludes k = 0.
Neighbours neighbours(int k, float scale) {
    const auto position = [scale](int index) { return static_cast<int>(static_cast<float>(index) * scale); };
    return {position(k - 1), position(k), position(k + 1)};
}

std::array<int, 3> rgbAt(const KbIImage& image, int x, int y) {
    int r = 0, g = 0, b = 0, a = 0;
    image.getRGB(x, y, r, g, b, a);
    return {r, g, b};
}

int largestAbsoluteDifference(const std::array<int, 3>& to, const std::array<int, 3>& from) {
    int largest = 0;
    for (size_t c = 0; c < to.size(); ++c)
        largest = std::max(largest, std::abs(to[c] - from[c]));
    return largest;
}

// Green first; red or blue replace it only when strictly larger in magnitude.
int strongestDifference(const std::array<int, 3>& to, const std::array<int, 3>& from) {
    const int red = to[0] - from[0];
    const int green = to[1] - from[1];
    const int blue = to[2] - from[2];
    // The winner keeps its sign: differences of red -60, green 40 and blue 60 give -60, because
    // blue only ties with red.
    int strongest = std::abs(red) > std::abs(green) ? red : green;
    if (std::abs(blue) > std::abs(strongest))
        strongest = blue;
    return strongest;
}

// Adding 256 keeps the shifted value positive for differences of -255..255, so the shift rounds
// down for either sign: -255 gives -128, -1 gives -1, 1 gives 0 and 255 gives 127. The result thus
// fits int8_t without clamping.
int8_t halvedDown(int difference) { return static_cast<int8_t>(((difference + 256) >> 1) - 128); }

// The signed central differences of a plain gray image into outputs of its own
// size, row by row without the scaled sampling: the localizer's case every frame.
void signedDifferencesOfSameSize(const KbIImage& in, KbIImage& vertical, KbIImage& horizontal) {
    const int width = in.width();
    const int height = in.height();
    const auto row = [](KbIImage& image, int y) {
        return reinterpret_cast<int8_t*>(image.data()) + image.pixelOffset(0, y);
    };
    for (int y = 0; y < height; ++y) {
        int8_t* verticalRow = row(vertical, y);
        int8_t* horizontalRow = row(horizontal, y);
        // The first and last rows lack a neighbour above or below, and under three columns there
        // is no inner pixel. Leaving here also keeps the width - 1 index below from going negative
        // when the width is 0.
        if (y == 0 || y == height - 1 || width < 3) {
            std::fill_n(verticalRow, width, int8_t{0});
            std::fill_n(horizontalRow, width, int8_t{0});
            continue;
        }
        const unsigned char* above = kbGrayRow(in, y - 1);
        const unsigned char* here = kbGrayRow(in, y);
        const unsigned char* below = kbGrayRow(in, y + 1);
        verticalRow[0] = horizontalRow[0] = 0;
        verticalRow[width - 1] = horizontalRow[width - 1] = 0;
        for (int x = 1; x < width - 1; ++x) {
            verticalRow[x] = halvedDown(below[x] - above[x]);
            horizontalRow[x] = halvedDown(here[x + 1] - here[x - 1]);
        }
    }
}

} // namespace

// Calls kernel(x, y) with the input's neighbours of every output pixel off the border
// and stores its {vertical, horizontal} pair; border pixels get 0.
template <typename Sample, typename Kernel>
void KbComputeGradients::fill(Border border, Kernel kernel) {
    const int width = gradientY_->width();
    const int height = gradientY_->height();
    const float scaleX = static_cast<float>(input_->width()) / static_cast<float>(width);
    const float scaleY = static_cast<float>(input_->height()) / static_cast<float>(height);
    const int first = border == Border::FirstAndLast ? 1 : 0;
    auto* vertical = reinterpret_cast<Sample*>(gradientY_->data());
    auto* horizontal = reinterpret_cast<Sample*>(gradientX_->data());
    for (int i = 0; i < height; ++i) {
        // The pointers are typed, so the stride counts samples, not bytes. Each output uses its
        // own stride, since their row padding may differ.
        Sample* verticalRow = vertical + static_cast<ptrdiff_t>(i) * gradientY_->stride();
        Sample* horizontalRow = horizontal + static_cast<ptrdiff_t>(i) * gradientX_->stride();
        const bool borderRow = i < first || i >= height - 1;
        const Neighbours y = neighbours(i, scaleY);
        for (int j = 0; j < width; ++j) {
            // Border pixels are written rather than skipped, so nothing from an earlier use of the
            // images remains. Stopping before the last row and column also keeps the k + 1 sample
            // inside the input.
            if (borderRow || j < first || j >= width - 1) {
                verticalRow[j] = Sample{};
                horizontalRow[j] = Sample{};
                continue;
            }
            // Kernels return the vertical difference first; swapping the order would exchange the
            // two output images.
            const auto [v, h] = kernel(neighbours(j, scaleX), y);
            verticalRow[j] = v;
            horizontalRow[j] = h;
        }
    }
}

bool KbComputeGradients::run() {
    // The kernels index both outputs by the vertical output's size and read
    // the input at scaled positions, so any other geometry writes or reads
    // outside the images.
    if (!hasValidInput() || gradientX_->type() != gradientY_->type())
        return false;
    const KbIImage& in = *input_;
    // Gray levels straight from the pixel data where the input is gray, not
    // through a virtual call per sample.
    const KbGrayPixels gray(in);
    switch (gradientY_->type()) {
    case KbImageType::Gray8U:
        if (colorGradients_) {
            fill<uint8_t>(Border::Last, [&in](Neighbours x, Neighbours y) {
                const auto here = rgbAt(in, x.at, y.at);
                return std::array<uint8_t, 2>{
                    static_cast<uint8_t>(largestAbsoluteDifference(rgbAt(in, x.at, y.after), here)),
                    static_cast<uint8_t>(largestAbsoluteDifference(rgbAt(in, x.after, y.at), here))};
            });
        } else {
            fill<uint8_t>(Border::Last, [&gray](Neighbours x, Neighbours y) {
                const int here = gray(x.at, y.at);
                return std::array<uint8_t, 2>{static_cast<uint8_t>(std::abs(gray(x.at, y.after) - here)),
                                              static_cast<uint8_t>(std::abs(gray(x.after, y.at) - here))};
            });
        }
        return true;
    case KbImageType::Gray8S:
        if (colorGradients_)
            return false;
        // At equal sizes the scale is 1 and fill would sample k - 1, k and k + 1, the same pixels
        // this shortcut reads directly.
        if (kbIsPlainGray(in) && gradientY_->width() == in.width() && gradientY_->height() == in.height()) {
            signedDifferencesOfSameSize(in, *gradientY_, *gradientX_);
            return true;
        }
        fill<int8_t>(Border::FirstAndLast, [&gray](Neighbours x, Neighbours y) {
            return std::array<int8_t, 2>{halvedDown(gray(x.at, y.after) - gray(x.at, y.before)),
                                         halvedDown(gray(x.after, y.at) - gray(x.before, y.at))};
        });
        return true;
    case KbImageType::Gray32F:
        // Float outputs keep the half that the signed kernel rounds away: a difference of -5 gives
        // -2.5 here but -3 there.
        if (colorGradients_) {
            fill<float>(Border::FirstAndLast, [&in](Neighbours x, Neighbours y) {
                return std::array<float, 2>{
                    strongestDifference(rgbAt(in, x.at, y.after), rgbAt(in, x.at, y.before)) * 0.5f,
                    strongestDifference(rgbAt(in, x.after, y.at), rgbAt(in, x.before, y.at)) * 0.5f};
            });
        } else {
            fill<float>(Border::FirstAndLast, [&gray](Neighbours x, Neighbours y) {
                return std::array<float, 2>{static_cast<float>(gray(x.at, y.after) - gray(x.at, y.before)) * 0.5f,
                                            static_cast<float>(gray(x.after, y.at) - gray(x.before, y.at)) * 0.5f};
            });
        }
        return true;
    default:
        return false;
    }
}
