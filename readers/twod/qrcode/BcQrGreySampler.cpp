#include "readers/twod/qrcode/BcQrGreySampler.h"

#include "base/KbHomography.h"
#include "readers/twod/BcIImageBinarizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A finder with its separator, its top-left module at (left, top).
int finderColour(int x, int y, int left, int top) {
    const int ring = std::max(std::abs(x - left - 3), std::abs(y - top - 3));
    if (ring > 4)
        return -1;
    return ring == 2 || ring == 4 ? 0 : 1;
}

// Bilinear grey at a picture point given in pixel edges; -1 outside the picture.
float greyAt(const BcGrayPixels& grey, const KbIImage& image, KbVector2<float> p) {
    const float fx = p.x - 0.5f;
    const float fy = p.y - 0.5f;
    if (!(fx >= 0 && fy >= 0 && fx < float(image.width() - 1) && fy < float(image.height() - 1)))
        return -1;
    const int x = int(fx);
    const int y = int(fy);
    const float ax = fx - float(x);
    const float ay = fy - float(y);
    const float top = float(grey(x, y)) * (1 - ax) + float(grey(x + 1, y)) * ax;
    const float bottom = float(grey(x, y + 1)) * (1 - ax) + float(grey(x + 1, y + 1)) * ax;
    return top * (1 - ay) + bottom * ay;
}

} // namespace

int bcQrFunctionModuleColour(int dimension, bool microQr, int x, int y) {
    if (x < 0 || y < 0 || x >= dimension || y >= dimension)
        return -1;
    int finder = finderColour(x, y, 0, 0);
    if (!microQr)
        finder = std::max({finder, finderColour(x, y, dimension - 7, 0), finderColour(x, y, 0, dimension - 7)});
    if (finder >= 0)
        return finder;
    const int timingLine = microQr ? 0 : 6;
    if (y == timingLine || x == timingLine)
        return (x + y) % 2 == 0 ? 1 : 0;
    return -1;
}

namespace {

// The module centres of a grid spanned by four picture corners, sampled in grey.
class GreyGrid {
public:
    GreyGrid(const BcGreyView& view, int dimension, bool microQr)
        : view_(view), grey_(*view.image), dimension_(dimension), samples_(size_t(dimension) * size_t(dimension)),
          colours_(samples_.size()) {
        for (int y = 0; y < dimension; ++y)
            for (int x = 0; x < dimension; ++x)
                colours_[index(x, y)] = bcQrFunctionModuleColour(dimension, microQr, x, y);
    }

    // Samples every module; false where a centre falls outside the picture.
    bool sample(const KbVector2<float> (&corners)[4]) {
        const auto h = kbSquareToQuadrilateral(corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x,
                                               corners[2].y, corners[3].x, corners[3].y);
        if (!h)
            return false;
        float sums[2] = {0, 0};
        int counts[2] = {0, 0};
        for (int y = 0; y < dimension_; ++y) {
            for (int x = 0; x < dimension_; ++x) {
                KbVector2<float> p{(float(x) + 0.5f) / float(dimension_), (float(y) + 0.5f) / float(dimension_)};
                h->mapPoint(p);
                const float g = greyAt(grey_, *view_.image, p);
                if (g < 0)
                    return false;
                samples_[index(x, y)] = g;
                const int colour = colours_[index(x, y)];
                if (colour >= 0) {
                    sums[colour] += g;
                    ++counts[colour];
                }
            }
        }
        if (counts[0] == 0 || counts[1] == 0)
            return false;
        threshold_ = (sums[0] / float(counts[0]) + sums[1] / float(counts[1])) / 2;
        return true;
    }

    // How clearly the samples fall on their sides of the threshold: grids that meet the
    // module centres score higher than those that straddle module edges, and function
    // modules on the wrong side count against.
    float score() const {
        float total = 0;
        for (size_t i = 0; i < samples_.size(); ++i) {
            const float d = samples_[i] - threshold_;
            total += colours_[i] < 0 ? std::abs(d) : colours_[i] == 1 ? -d : d;
        }
        return total;
    }

    zxing::Ref<zxing::BitMatrix> bits() const {
        zxing::Ref<zxing::BitMatrix> sampled(new zxing::BitMatrix(dimension_, dimension_));
        for (int y = 0; y < dimension_; ++y)
            for (int x = 0; x < dimension_; ++x)
                if (samples_[index(x, y)] < threshold_)
                    sampled->set(x, y);
        return sampled;
    }

private:
    size_t index(int x, int y) const { return size_t(y) * size_t(dimension_) + size_t(x); }

    const BcGreyView& view_;
    BcGrayPixels grey_;
    int dimension_;
    std::vector<float> samples_;
    std::vector<int> colours_;
    float threshold_ = 0;
};

// Corner moves tried, in modules, halved from round to round.
constexpr float firstMove = 0.4f;
constexpr int refineRounds = 3;

} // namespace

std::optional<zxing::Ref<zxing::BitMatrix>> bcSampleQrFromGrey(const BcGreyView& view,
                                                               const zxing::DetectorResult& detected, bool microQr) {
    const auto points = detected.getPoints();
    const zxing::Ref<zxing::BitMatrix> bits = detected.getBits();
    if (view.image == nullptr || points.size() != 4 || bits.empty())
        return std::nullopt;
    const int dimension = bits->getWidth();
    KbVector2<float> corners[4];
    for (int k = 0; k < 4; ++k)
        corners[k] = KbVector2<float>{points[k]->getX(), points[k]->getY()} * view.scale + view.origin;
    GreyGrid grid(view, dimension, microQr);
    if (!grid.sample(corners))
        return std::nullopt;
    // The detector's corners come from a binarization that may have shifted module edges by
    // a fraction of a module: each corner moves where the grid meets the module centres best.
    float best = grid.score();
    const float module = std::sqrt(kbSquaredLength(corners[2] - corners[0])) / (float(dimension) * std::sqrt(2.0f));
    float move = firstMove * module;
    for (int round = 0; round < refineRounds; ++round, move /= 2) {
        for (auto& corner : corners) {
            const KbVector2<float> start = corner;
            KbVector2<float> bestCorner = start;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0)
                        continue;
                    corner = start + KbVector2<float>{float(dx) * move, float(dy) * move};
                    if (grid.sample(corners) && grid.score() > best) {
                        best = grid.score();
                        bestCorner = corner;
                    }
                }
            }
            corner = bestCorner;
        }
    }
    if (!grid.sample(corners))
        return std::nullopt;
    return grid.bits();
}
