#include "imaging/KbComputeGradientsOptimal.h"

#include "base/KbGrayPixels.h"
#include "imaging/KbRoundHalfAway.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// Products of the prefilter's outer and middle taps with the derivative's tap.
constexpr float kCornerWeight = 0.09776455f;
constexpr float kEdgeWeight = 0.2297579f;
// 127 / (256 * 0.425287): a full step maps to 126.5, rounded to 127.
constexpr float kScale = 1.1664916f;

int8_t toSigned(float value) {
    const int rounded = kbRoundHalfAway(value * kScale);
    return static_cast<int8_t>(std::clamp(rounded, -128, 127));
}

// One output row from the rows above, at and below it; restrict lets the
// compiler vectorise, as the outputs never overlap the input rows.
void differentiateRow(const unsigned char* __restrict above, const unsigned char* __restrict here,
                      const unsigned char* __restrict below, int width, int8_t* __restrict horizontal,
                      int8_t* __restrict vertical) {
    horizontal[0] = vertical[0] = 0;
    horizontal[width - 1] = vertical[width - 1] = 0;
    for (int x = 1; x < width - 1; ++x) {
        const float dx = kCornerWeight * static_cast<float>(above[x + 1] - above[x - 1]) +
                         kEdgeWeight * static_cast<float>(here[x + 1] - here[x - 1]) +
                         kCornerWeight * static_cast<float>(below[x + 1] - below[x - 1]);
        const float dy = kCornerWeight * static_cast<float>(below[x - 1] - above[x - 1]) +
                         kEdgeWeight * static_cast<float>(below[x] - above[x]) +
                         kCornerWeight * static_cast<float>(below[x + 1] - above[x + 1]);
        horizontal[x] = toSigned(dx);
        vertical[x] = toSigned(dy);
    }
}

int8_t* signedRow(KbIImage& image, int y) { return reinterpret_cast<int8_t*>(image.data()) + image.pixelOffset(0, y); }

}  // namespace

bool KbComputeGradientsOptimal::run() {
    const int width = input_->width();
    const int height = input_->height();
    if (width < 3 || height < 3 || !outputsAreSignedOfInputSize())
        return false;

    // Three input rows in flight, reused as the window slides down.
    const KbGrayPixels gray(*input_);
    std::vector<unsigned char> buffer(static_cast<size_t>(width) * 3);
    std::array<unsigned char*, 3> rows = {buffer.data(), buffer.data() + width, buffer.data() + 2 * width};
    gray.copyRow(0, rows[0]);
    gray.copyRow(1, rows[1]);

    std::fill_n(signedRow(*gradientX_, 0), width, int8_t{0});
    std::fill_n(signedRow(*gradientY_, 0), width, int8_t{0});
    for (int y = 1; y < height - 1; ++y) {
        gray.copyRow(y + 1, rows[2]);
        differentiateRow(rows[0], rows[1], rows[2], width, signedRow(*gradientX_, y), signedRow(*gradientY_, y));
        std::rotate(rows.begin(), rows.begin() + 1, rows.end());
    }
    std::fill_n(signedRow(*gradientX_, height - 1), width, int8_t{0});
    std::fill_n(signedRow(*gradientY_, height - 1), width, int8_t{0});
    return true;
}
